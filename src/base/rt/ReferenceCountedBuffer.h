// Decoded audio of one file or stem, shared between the loader that fills it,
// the sources that play it and the views that draw it.
#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <memory>
#include <vector>

class ReferenceCountedBuffer : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ReferenceCountedBuffer>;

    // Owning form: channels x length samples, nothing loaded yet.
    ReferenceCountedBuffer (const juce::String& name, int numChannels, int numSamples, double sampleRate);

    // Referring form over planar stereo data (channel 0, then channel 1);
    // fully loaded.
    ReferenceCountedBuffer (const juce::String& name, std::shared_ptr<std::vector<float>> planarStereo,
                            int numSamples, double sampleRate);

    int getNumChannels() const noexcept { return buffer.getNumChannels(); }
    int getLength() const noexcept { return buffer.getNumSamples(); }
    int getNumSamplesLoaded() const noexcept { return numSamplesLoaded.load (std::memory_order_acquire); }
    bool isFullyLoaded() const noexcept { return getNumSamplesLoaded() >= getLength(); }

    juce::String name;
    double sampleRate = 44100.0;
    std::atomic<int> numSamplesLoaded { 0 };
    float* externalChannels[2] { nullptr, nullptr };
    std::shared_ptr<std::vector<float>> externalData;
    juce::AudioBuffer<float> buffer;

    JUCE_DECLARE_NON_COPYABLE (ReferenceCountedBuffer)
};
