// The interface of the objects that turn a waveform summary into a filled
// outline of its peaks.
#pragma once

#include "rt/AudioMinMaxSupplier.h"

#include <JuceHeader.h>

class WaveformRenderer
{
public:
    virtual ~WaveformRenderer() = default;

    // The next draw reads the summary again (new samples arrived).
    virtual void invalidate() = 0;

    // Fills the outline of one channel over [startTime, endTime] across area
    // with g's current fill; verticalZoom 1 puts full scale at 127/256 of the
    // height above the centre.
    virtual void drawChannel (juce::Graphics& g, const juce::Rectangle<int>& area, int channel, double startTime,
                              double endTime, float verticalZoom) = 0;

    // The same for two channels combined into one outline.
    virtual void drawChannelPair (juce::Graphics& g, const juce::Rectangle<int>& area, int channelA, int channelB,
                                  double startTime, double endTime, float verticalZoom) = 0;

    // The audio itself, for exact peaks when a pixel covers less than a cell; may be null.
    virtual void setExactSource (AudioMinMaxSupplier<float>* source) = 0;
};
