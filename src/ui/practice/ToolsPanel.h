// The "Tools" page of the bottom panel: speed and pitch, loop control, phrase
// and key trainers, metronome and volumes in one row that scrolls sideways,
// and the practice controller that ties them to the transport.
#pragma once

#include <JuceHeader.h>

#include "look/SliderOscSender.h"
#include "look/VolumeFader.h"

#include "practice/KeyTrainerComponent.h"
#include "practice/LoopControlComponent.h"
#include "practice/MetronomeComponent.h"
#include "practice/PhraseTrainerComponent.h"
#include "practice/PitchModifyComponent.h"
#include "practice/PlayroomController.h"
#include "practice/TempoSlider.h"
#include "practice/TrainerSteps.h"

class BeatsDataModel;
class DspDataModel;
class MetronomeDataModel;
class TransportModel;
class PhraseTrainerDataModel;
class KeyTrainerDataModel;
class ChordsDataModel;
class PianoBarDataModel;

class ToolsPanel : public juce::Component,
                   private TrainerSteps
{
public:
    // bars: the song's, whose tempo the phrase trainer's percentages are of;
    // pianoBar: whose volume the "keybd" fader sets.
    ToolsPanel (PracticeHost& host, DspDataModel& dsp, MetronomeDataModel& metronome, TransportModel& transport,
                PhraseTrainerDataModel& phraseTrainer, KeyTrainerDataModel& keyTrainer, ChordsDataModel& chords,
                BeatsDataModel& bars, PianoBarDataModel& pianoBar);
    ~ToolsPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    float scale = 1.0f;
    juce::Viewport viewport;
    juce::Component strip;
    juce::GroupComponent speedGroup { "group", "Speed" };
    std::unique_ptr<TempoSlider> tempoSlider;
    std::unique_ptr<PitchModifyComponent> pitchPanel;
    juce::GroupComponent volumeGroup { "grp", "Volume" };
    VolumeFader songFader { "songVolume" }, metronomeFader { "metroVolume" }, keyboardFader { "keybdVolume" };
    SliderOscSender panSlider { "pan" };
    juce::Label songLabel { {}, "song" }, metronomeLabel { {}, "metro" }, keyboardLabel { {}, "keybd" },
        panLabel { {}, "pan:" };
    std::unique_ptr<MetronomeComponent> metronomePanel;
    std::unique_ptr<LoopControlComponent> loopPanel;
    std::unique_ptr<PhraseTrainerComponent> phrasePanel;
    std::unique_ptr<KeyTrainerComponent> keyPanel;
    // Created after the panels; their step buttons and the trainer step
    // commands reach it here.
    std::unique_ptr<PlayroomController> playroomController;

private:
    // TrainerSteps: the trainer panels' buttons, passed on to the controller
    // (made in the constructor right after the panels, before any click).
    void resetPhraseTrainerRun() override;
    void resetKeyTrainerRun() override;
    void stepTrainer (int direction) override;
};
