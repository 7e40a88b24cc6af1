// An audio source that renders a sampler synthesiser from the on-screen
// keyboard, a MIDI input and queued chords.
#pragma once

#include <JuceHeader.h>
#include <atomic>

class SynthBase : public juce::AudioSource
{
public:
    SynthBase() = default;
    ~SynthBase() override = default;

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

    std::atomic<float> masterGain { 1.0f };
    std::atomic<float> volume { 1.0f };
    int sampleRate = 44100;
    juce::MidiMessageCollector midiCollector;
    juce::MidiKeyboardState* keyboardState = nullptr;
    juce::Synthesiser synth;

private:
    juce::MidiBuffer incoming;
};
