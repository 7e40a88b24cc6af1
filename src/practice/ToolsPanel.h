// The "Tools" page of the bottom panel: speed, volumes, metronome, loops, trainers, pitch.
// STAND-IN: draws its name until its owner builds it.
#pragma once

#include <JuceHeader.h>

#include "practice/PlayroomController.h"

class DspDataModel;
class MetronomeDataModel;
class TransportModel;
class PhraseTrainerDataModel;
class KeyTrainerDataModel;
class ChordsDataModel;

class ToolsPanel : public juce::Component
{
public:
    ToolsPanel (DspDataModel&, MetronomeDataModel&, TransportModel& transport, PhraseTrainerDataModel& phraseTrainer,
                KeyTrainerDataModel& keyTrainer, ChordsDataModel&)
        : playroomController (std::make_unique<PlayroomController> (phraseTrainer, keyTrainer, transport))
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
    // Created after the panels; the trainer step commands reach it here.
    std::unique_ptr<PlayroomController> playroomController;
};
