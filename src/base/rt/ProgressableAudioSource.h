// A positionable source whose samples may still be arriving while it plays.
#pragma once

#include <JuceHeader.h>

class ProgressableAudioSource : public juce::PositionableAudioSource
{
public:
    virtual juce::int64 getLoadedLength() const = 0;
    virtual bool isFullyLoaded() const { return getLoadedLength() == getTotalLength(); }
    virtual double getSampleRate() const = 0;
    virtual int getNumChannels() const = 0;
    virtual float getLengthInSeconds() const
    {
        const auto rate = getSampleRate();
        return rate > 0 ? (float) ((double) getTotalLength() / rate) : 0.0f;
    }
};
