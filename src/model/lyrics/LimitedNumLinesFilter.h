// Input filter for a text field that may hold at most a given number of lines:
// a line break that would start one line too many becomes a blank.
#pragma once

#include <JuceHeader.h>

class LimitedNumLinesFilter : public juce::TextEditor::InputFilter
{
public:
    explicit LimitedNumLinesFilter (int lineLimit) : maxLines (lineLimit) {}

    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override;

    // The filtering itself, on the field's whole present text.
    static juce::String limitLines (const juce::String& presentText, const juce::String& newInput, int lineLimit);

    int maxLines = 1;
};
