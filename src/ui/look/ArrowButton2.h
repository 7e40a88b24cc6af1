// A small button drawing a rotated triangle, with an optional label beside it.
#pragma once

#include <JuceHeader.h>

class ArrowButton2 : public juce::Button
{
public:
    // direction: a fraction of a clockwise turn from pointing up (0.25 right, 0.75 left).
    ArrowButton2 (const juce::String& tooltip, const juce::String& label, float direction);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    juce::Path arrow;
    int inset = 6;
    juce::String label;
};
