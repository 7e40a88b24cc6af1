// The "Tools" page of the bottom panel: speed, volumes, metronome, loops, trainers, pitch.
// STAND-IN: holds the pitch, loop, phrase and key trainer panels with the
// practice controller in a scrolling row; the tempo slider, metronome panel
// and volume group are still to come.
#pragma once

#include <JuceHeader.h>

#include "practice/KeyTrainerComponent.h"
#include "practice/LoopControlComponent.h"
#include "practice/PhraseTrainerComponent.h"
#include "practice/PitchModifyComponent.h"
#include "practice/PlayroomController.h"
#include "practice/TempoSlider.h"

class DspDataModel;
class MetronomeDataModel;
class TransportModel;
class PhraseTrainerDataModel;
class KeyTrainerDataModel;
class ChordsDataModel;

class ToolsPanel : public juce::Component
{
public:
    ToolsPanel (DspDataModel& dsp, MetronomeDataModel&, TransportModel& transport, PhraseTrainerDataModel& phraseTrainer,
                KeyTrainerDataModel& keyTrainer, ChordsDataModel& chords);
    ~ToolsPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    float scale = 1.0f;
    juce::Viewport viewport;
    juce::Component strip;
    juce::GroupComponent speedGroup { "group", "Speed" };
    std::unique_ptr<BeatsDataModel> ownBars;   // only when the application has no "Bars" model
    std::unique_ptr<TempoSlider> tempoSlider;
    std::unique_ptr<PitchModifyComponent> pitchPanel;
    std::unique_ptr<LoopControlComponent> loopPanel;
    std::unique_ptr<PhraseTrainerComponent> phrasePanel;
    std::unique_ptr<KeyTrainerComponent> keyPanel;
    // Created after the panels; the trainer step commands reach it here.
    std::unique_ptr<PlayroomController> playroomController;
};
