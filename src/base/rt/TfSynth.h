// The piano bar's sampler synthesiser with its voices and the format manager
// its sample sounds are read through.
#pragma once

#include "rt/SynthBase.h"

class TfSynth : public SynthBase
{
public:
    TfSynth (juce::MidiKeyboardState* keyboard, juce::AudioFormatManager* formats, int numVoices = 24);
    ~TfSynth() override;

    juce::AudioFormatManager* formatManager = nullptr;
    juce::String soundSetName;
};
