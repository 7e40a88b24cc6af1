// A whole-number slider shown only as its editable text field, changed by
// typing or by dragging up and down on it.
#pragma once

#include <JuceHeader.h>

class SliderWithOnlyTextField : public juce::Slider
{
public:
    SliderWithOnlyTextField (const juce::String& name, double minimum, double maximum);
};
