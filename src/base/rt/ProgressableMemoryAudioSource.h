// The decoded song as a playable source; plays while the buffer is still
// filling, giving silence past the loaded part.
#pragma once

#include "rt/AudioMinMaxSupplier.h"
#include "rt/ProgressableAudioSource.h"
#include "rt/ReferenceCountedBuffer.h"

#include <atomic>

class ProgressableMemoryAudioSource : public ProgressableAudioSource,
                                      public AudioMinMaxSupplier<float>
{
public:
    // A rate of 0 takes the buffer's rate.
    ProgressableMemoryAudioSource (ReferenceCountedBuffer::Ptr buffer, double sampleRate);

    void prepareToPlay (int, double) override {}
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

    void setNextReadPosition (juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override { return false; }
    void setLooping (bool) override {}

    juce::int64 getLoadedLength() const override { return getTotalLength(); }
    double getSampleRate() const override { return sampleRate; }
    int getNumChannels() const override;

    int64_t getNumSamples() const override { return getLoadedLength(); }
    std::pair<float, float> getMinMax (int channel, int startSample, int numSamples) const override;

    const ReferenceCountedBuffer::Ptr& getBuffer() const noexcept { return buffer; }

private:
    ReferenceCountedBuffer::Ptr buffer;
    // The audio thread reads blocks while the message thread seeks: no lock
    // it could wait on, and a seek made during a block is kept.
    std::atomic<int> position { 0 };
    double sampleRate = 0.0;
};

// Min/max of a channel range of a decoded buffer, cut at the loaded part.
std::pair<float, float> minMaxOfBuffer (const ReferenceCountedBuffer* buffer, int channel, int startSample, int numSamples);

// The decoded channels a song source or a channel source plays from (a null
// buffer for any other source), for reading them without moving the source.
struct HeldChannels
{
    ReferenceCountedBuffer::Ptr buffer;
    int firstChannel = 0;
    int numChannels = 0;
    double sampleRate = 0.0;
};
HeldChannels heldChannelsOf (juce::PositionableAudioSource* source);
