// One rendered stretch of the waveform view's virtual strip of song pixels.
#pragma once

#include <JuceHeader.h>

struct WaveformTile
{
    int index = -1;      // tile number, -1 when it holds nothing
    int firstPixel = 0;  // song pixels [firstPixel, endPixel)
    int endPixel = 0;
    double startTime = 0.0; // seconds of the first and end pixel when assigned
    double endTime = 0.0;
    juce::Image image;
    juce::int64 lastUse = 0; // milliseconds since the epoch
    bool rendered = false;

    void free() noexcept
    {
        index = -1;
        rendered = false;
        startTime = endTime = 0.0;
        firstPixel = endPixel = 0;
    }
};
