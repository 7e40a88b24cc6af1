// The base of the application's named sliders: a slider that keeps the name
// of the control it stands for.
#pragma once

#include <JuceHeader.h>

class SliderOscSender : public juce::Slider
{
public:
    explicit SliderOscSender (juce::String controlName);

    juce::String controlName;
};
