// The "Tools" page of the bottom panel: speed, volumes, metronome, loops, trainers, pitch.
// STAND-IN: draws its name until its owner builds it.
#pragma once

#include <JuceHeader.h>

class DspDataModel;
class MetronomeDataModel;
class TransportModel;
class PhraseTrainerDataModel;
class KeyTrainerDataModel;
class ChordsDataModel;

class ToolsPanel : public juce::Component
{
public:
    ToolsPanel (DspDataModel&, MetronomeDataModel&, TransportModel&, PhraseTrainerDataModel&, KeyTrainerDataModel&, ChordsDataModel&)
    {
        setName ("ToolsPanel");
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (findColour (juce::Label::textColourId).withAlpha (0.5f));
        g.drawRect (getLocalBounds());
        g.drawFittedText ("ToolsPanel", getLocalBounds(), juce::Justification::centred, 1);
    }

    float scale = 1.0f;
};
