// A button that draws a white SVG image in a colour of its choice, with an
// optional second colour when toggled on and a grey form when disabled.
#pragma once

#include <JuceHeader.h>

class SvgButton : public juce::Button
{
public:
    SvgButton (std::unique_ptr<juce::Drawable> image, juce::Colour normalColour, juce::Colour onColour,
               const juce::String& tooltip, juce::Colour backgroundColour);
    ~SvgButton() override;

    void paintButton (juce::Graphics&, bool highlighted, bool pressed) override;

    juce::Colour backgroundColour;
    int imageMargin = 0;
    std::unique_ptr<juce::Drawable> normalImage;
    juce::Colour normalColour { 0xffffffff };
    std::unique_ptr<juce::Drawable> onImage;
    juce::Colour onColour;
    std::unique_ptr<juce::Drawable> disabledImage;
    juce::Colour disabledColour { 0xff808080 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SvgButton)
};

// Makes an SvgButton from SVG data, coloured with the look-and-feel's button text colour.
void createSvgButton (std::unique_ptr<SvgButton>& out, const void* svgData, size_t numBytes);
