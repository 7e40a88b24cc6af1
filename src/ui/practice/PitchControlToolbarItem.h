// The control bar's pitch read-out with its semitone buttons as a tool bar item.
#pragma once

#include "practice/PitchChangeControl.h"
#include <JuceHeader.h>

class DspDataModel;

class PitchControlToolbarItem : public juce::ToolbarItemComponent
{
public:
    PitchControlToolbarItem (DspDataModel& dsp, const juce::String& label);

    bool getToolbarItemSizes (int toolbarDepth, bool isVertical, int& preferred, int& min, int& max) override;
    void paintButtonArea (juce::Graphics&, int, int, bool, bool) override {}
    void contentAreaChanged (const juce::Rectangle<int>& area) override;

    juce::ValueTree dspTree;
    PitchChangeControl control;
};
