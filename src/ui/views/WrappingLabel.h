// A label that can wrap its text by characters (not words) over as many
// lines as its height allows; the stem rows show their names with it.
#pragma once

#include <JuceHeader.h>

class WrappingLabel : public juce::Label
{
public:
    using juce::Label::Label;

    void setWrapText (bool wrap);
    void paint (juce::Graphics&) override;

    // The text broken into lines no wider than width in font, by characters.
    static juce::String wrapByCharacters (const juce::String& text, const juce::Font& font, int width);

    bool wrapText = false;
};
