// One channel of a decoded buffer as a mono source, so that a file with many
// channels can play as stems.
#pragma once

#include "rt/AudioMinMaxSupplier.h"
#include "rt/ReferenceCountedBuffer.h"

// Holds a counted reference to the buffer, so several of these can play different channels of one
// decoded file, each at its own position.
class AudioBufferChannelAsAudioSource : public juce::PositionableAudioSource,
                                        public AudioMinMaxSupplier<float>
{
public:
    AudioBufferChannelAsAudioSource (int channel, ReferenceCountedBuffer::Ptr buffer);

    // Preparing rewinds to the start, so a seek has to come after it.
    void prepareToPlay (int, double) override { position = 0; }
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

    void setNextReadPosition (juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override { return position; }
    // Without a buffer the length is 0, which also keeps seeks at 0.
    juce::int64 getTotalLength() const override { return buffer != nullptr ? buffer->getLength() : 0; }
    bool isLooping() const override { return false; }
    void setLooping (bool) override {}

    int64_t getNumSamples() const override { return getTotalLength(); }
    std::pair<float, float> getMinMax (int channel, int startSample, int numSamples) const override;

    int getChannel() const noexcept { return channel; }
    const ReferenceCountedBuffer::Ptr& getBuffer() const noexcept { return buffer; }

private:
    // An index outside the buffer's channels plays as silence.
    int channel = 0;
    ReferenceCountedBuffer::Ptr buffer;
    // In samples from the buffer's start; atomic so that a seek can come from another thread than
    // the audio callback.
    std::atomic<int> position { 0 };
};
