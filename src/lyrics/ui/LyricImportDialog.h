// The lyric import dialog: lets the user pick or paste lyric text to import.
// STAND-IN: asks for a file through the prompt interface and hands its text
// over; the paste box and preview are not built yet.
#pragma once

#include <JuceHeader.h>

#include "document/core/UserPrompt.h"
#include "lyrics/LyricDataModel.h"

class LyricImportDialog
{
public:
    // Calls onDone with result 1 and the text when the user imports, 0 otherwise.
    static void ShowDialog (LyricDataModel& model, const juce::String& title, const juce::String& formatName,
                            const juce::String& pattern, std::function<void (int result, const juce::String& text)> onDone)
    {
        juce::ignoreUnused (model, formatName);
        const auto file = UserPrompt::get().chooseFileToOpen (title, {}, pattern);
        if (onDone == nullptr)
            return;
        if (file == juce::File() || ! file.existsAsFile())
            onDone (0, {});
        else
            onDone (1, file.loadFileAsString());
    }
};
