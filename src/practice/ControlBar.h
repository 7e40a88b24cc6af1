// The main tool bar.
// STAND-IN: the practice tools replace this with the real control bar.
#pragma once

#include <JuceHeader.h>

class ControlBar : public juce::Component
{
};
