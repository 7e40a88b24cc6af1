// The horizontal scroll bar under the waveform view: its thumb is the visible
// range inside the song's total range; moving the thumb scrolls the view.
#pragma once

#include "document/ViewAreaDataModel.h"

#include <JuceHeader.h>

class WaveformViewScrollbar : public juce::ScrollBar,
                              public juce::ScrollBar::Listener,
                              public ViewAreaDataModel::Listener
{
public:
    explicit WaveformViewScrollbar (ViewAreaDataModel& viewArea);
    ~WaveformViewScrollbar() override;

    void totalRangeChanged (juce::Range<double>& range) override;
    void visibleRangeChanged (juce::Range<double>& range) override;
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;

private:
    ViewAreaDataModel& viewArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformViewScrollbar)
};
