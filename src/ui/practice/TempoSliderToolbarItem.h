// The control bar's speed slider as a tool bar item, on the playback speed.
#pragma once

#include "practice/TempoSlider.h"
#include <JuceHeader.h>

class DspDataModel;

class TempoSliderToolbarItem : public juce::ToolbarItemComponent
{
public:
    TempoSliderToolbarItem (DspDataModel& dsp, const juce::String& label);

    bool getToolbarItemSizes (int toolbarDepth, bool isVertical, int& preferred, int& min, int& max) override;
    void paintButtonArea (juce::Graphics&, int, int, bool, bool) override {}
    void contentAreaChanged (const juce::Rectangle<int>& area) override;

    juce::Value speed;
    std::unique_ptr<TempoSlider> slider;
};
