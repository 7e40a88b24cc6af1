/*
 * Sets up sample storage in one of two ways: allocated here with the loaded count at 0, or
 * pointing into shared planar data that `externalData` keeps alive.
 */
#include "rt/ReferenceCountedBuffer.h"

ReferenceCountedBuffer::ReferenceCountedBuffer (const juce::String& n, int numChannels, int numSamples, double rate)
    : name (n), sampleRate (rate), buffer (juce::jmax (0, numChannels), juce::jmax (0, numSamples))
{
}

ReferenceCountedBuffer::ReferenceCountedBuffer (const juce::String& n, std::shared_ptr<std::vector<float>> planarStereo,
                                                int numSamples, double rate)
    : name (n), sampleRate (rate), externalData (std::move (planarStereo))
{
    numSamples = juce::jmax (0, numSamples);
    // Two channels of 1000 samples need at least 2000 floats, with the second starting at index
    // 1000; anything shorter leaves an empty stereo buffer.
    if (externalData == nullptr || externalData->size() < (size_t) numSamples * 2)
    {
        // Refuse to point past the data we were given.
        externalData.reset();
        numSamples = 0;
        buffer.setSize (2, 0);
        return;
    }
    externalChannels[0] = externalData->data();
    externalChannels[1] = externalData->data() + numSamples;
    buffer.setDataToReferTo (externalChannels, 2, numSamples);
    numSamplesLoaded.store (numSamples, std::memory_order_release);
}
