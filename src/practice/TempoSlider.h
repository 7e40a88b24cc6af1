// The speed slider of the control bar.
// STAND-IN: the practice tools replace this with the real slider.
#pragma once

#include "look/LookRoles.h"
#include <JuceHeader.h>

class TempoSlider : public juce::Slider,
                    public LookRole::TempoSlider
{
public:
    TempoSlider() : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxAbove) {}
};
