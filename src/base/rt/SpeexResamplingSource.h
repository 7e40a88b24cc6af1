// An audio source that converts another source's sample rate with the
// speexdsp resampler (quality 4).
#pragma once

#include <JuceHeader.h>

// Declared here so that users of this header do not need the speexdsp one.
struct SpeexResamplerState_;

class SpeexResamplingSource : public juce::AudioSource
{
public:
    SpeexResamplingSource (juce::AudioSource* input, bool deleteInputWhenDeleted,
                           int numChannels, int inputRate, int outputRate);
    ~SpeexResamplingSource() override;

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

    double getRatio() const { return ratio; }

    static constexpr int quality = 4;

private:
    void createResampler();
    void destroyResampler();
    int halfFilterLength() const;

    // Deletes the input source only if the constructor was told to.
    juce::OptionalScopedPointer<juce::AudioSource> input;
    double ratio = 1.0;
    int numChannels = 2;
    int inputRate = 44100;
    int outputRate = 44100;
    juce::AudioBuffer<float> buffer;
    // Input read but not yet used, held at the front of buffer between calls.
    int samplesInBuffer = 0;
    // Owned here. Null after releaseResources() or a failed creation, and then blocks come out
    // silent until prepareToPlay() makes one.
    SpeexResamplerState_* resampler = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpeexResamplingSource)
};
