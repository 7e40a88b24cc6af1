// A small button drawing a rounded triangle turned to any direction, with an
// optional label beside it (playlist tool bar, loop adjustment arrows).
#pragma once

#include <JuceHeader.h>

class ArrowButton2 : public juce::Button
{
public:
    // direction: a fraction of a clockwise turn, 0 up, 0.25 right, 0.5 down, 0.75 left.
    ArrowButton2 (const juce::String& tooltip, const juce::String& label, float direction);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    juce::Path path;
    int inset = 6;
    juce::String label;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArrowButton2)
};
