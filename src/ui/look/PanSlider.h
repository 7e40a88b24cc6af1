// The horizontal balance slider of the mixer strips.
#pragma once

#include <JuceHeader.h>

class PanSlider : public juce::Slider
{
public:
    PanSlider() = default;

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;

    juce::Colour trackColour { 0xff3d3d3d };
    juce::Colour fillColour { 0xffff7a18 };
    juce::Colour thumbColour { 0xff2e2e2e };
};
