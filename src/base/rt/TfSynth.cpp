/*
 * Fills the synthesiser with its voices and starts it at 44100 Hz, a rate that prepareToPlay()
 * later replaces.
 */
#include "rt/TfSynth.h"
#include "rt/TovoSamplerVoice.h"

TfSynth::TfSynth (juce::MidiKeyboardState* keyboard, juce::AudioFormatManager* formats, int numVoices)
    : formatManager (formats)
{
    keyboardState = keyboard;
    for (int i = 0; i < numVoices; ++i)
        synth.addVoice (new TovoSamplerVoice());
    synth.setCurrentPlaybackSampleRate (44100.0);
    midiCollector.reset (44100.0);
}

TfSynth::~TfSynth() = default;
