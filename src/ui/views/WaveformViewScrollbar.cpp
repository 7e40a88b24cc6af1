/*
 * Ties a horizontal scroll bar to the view area both ways: range changes in the model move the
 * thumb, and a moved thumb sets the model's visible start.
 */
#include "views/WaveformViewScrollbar.h"

WaveformViewScrollbar::WaveformViewScrollbar (ViewAreaDataModel& va)
    : juce::ScrollBar (false), viewArea (va)
{
    addListener (this);
    // The starting ranges go in silently, so building the bar does not scroll the view.
    setRangeLimits (viewArea.totalRange.get(), juce::dontSendNotification);
    setCurrentRange (viewArea.visibleRange.get(), juce::dontSendNotification);
    setAutoHide (false);
    viewArea.listeners.add (this);
}

WaveformViewScrollbar::~WaveformViewScrollbar()
{
    viewArea.listeners.remove (this);
    removeListener (this);
}

void WaveformViewScrollbar::totalRangeChanged (juce::Range<double>& range)
{
    setRangeLimits (range, juce::sendNotificationAsync);
}

void WaveformViewScrollbar::visibleRangeChanged (juce::Range<double>& range)
{
    setCurrentRange (range, juce::sendNotificationAsync);
}

void WaveformViewScrollbar::scrollBarMoved (juce::ScrollBar*, double newRangeStart)
{
    viewArea.SetVisibleStart (newRangeStart);
}
