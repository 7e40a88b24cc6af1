// The chord simplification options dialog: level and show-bass choice.
// STAND-IN: the dialog is not built yet; it answers at once with the answer
// set in nextAnswer (cancelled, with the values it was given, unless set).
#pragma once

#include <JuceHeader.h>

#include <optional>

class SimplifyChordOptions
{
public:
    struct Answer
    {
        int result = 0;
        int level = 2;
        bool showBass = true;
    };
    static inline std::optional<Answer> nextAnswer;

    static void ShowDialog (int level, bool showBass, std::function<void (int result, int level, bool showBass)> onDone)
    {
        Answer answer { 0, level, showBass };
        if (nextAnswer.has_value())
            answer = *nextAnswer;
        nextAnswer.reset();
        if (onDone)
            onDone (answer.result, answer.level, answer.showBass);
    }
};
