// One waveform summary for the views, filled block by block while audio loads.
// (Stand-in: keeps the peak level of each point; the views replace it.)
#pragma once

#include "audio/rt/AudioMinMaxSupplier.h"
#include "views/model/WaveformDisplayData.h"
#include <JuceHeader.h>
#include <memory>

class WaveformDisplay : public juce::ChangeBroadcaster
{
public:
    WaveformDisplay (std::shared_ptr<WaveformDisplayData> data, bool isSmall);

    // Adds samples [startSample, startSample + numSamples) of the buffer after
    // the samples added so far.
    void addBlock (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);

    void setMinMaxSupplier (AudioMinMaxSupplier<float>* supplier) { minMaxSupplier = supplier; }

    std::shared_ptr<WaveformDisplayData> data;
    bool isSmall = false;
    AudioMinMaxSupplier<float>* minMaxSupplier = nullptr;
    void* renderer = nullptr;
};
