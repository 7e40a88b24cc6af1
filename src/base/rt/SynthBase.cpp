/*
 * Gathers the block's MIDI from the collector and the on-screen keyboard, renders the synthesiser
 * with it and then applies both gains.
 */
#include "rt/SynthBase.h"

void SynthBase::prepareToPlay (int samplesPerBlockExpected, double rate)
{
    sampleRate = (int) rate;
    midiCollector.reset (rate);
    synth.setCurrentPlaybackSampleRate (rate);
    incoming.ensureSize (4096);
    juce::ignoreUnused (samplesPerBlockExpected);
}

void SynthBase::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    auto& buffer = *info.buffer;
    if (! buffer.hasBeenCleared())
        buffer.clear (info.startSample, info.numSamples);

    incoming.clear();
    midiCollector.removeNextBlockOfMessages (incoming, info.numSamples);
    if (keyboardState != nullptr)
        keyboardState->processNextMidiBuffer (incoming, 0, info.numSamples, true);
    synth.renderNextBlock (buffer, incoming, 0, info.numSamples);

    // A buffer still marked as cleared holds only silence, so scaling it is skipped.
    if (! buffer.hasBeenCleared())
        buffer.applyGain (masterGain.load() * volume.load());
}
