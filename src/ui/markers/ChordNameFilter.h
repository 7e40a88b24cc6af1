// Restricts what is typed into a chord name field: a text that replaces the
// whole field must start a chord (upper-cased, letters A-G, N, "-" or "?"),
// and the field holds at most ten characters.
#pragma once

#include <JuceHeader.h>

class ChordNameFilter : public juce::TextEditor::InputFilter
{
public:
    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override;

    const juce::String m_allowedFirstCharacters { "ABCDEFGN-?" };
    const int m_maxLength = 10;
};
