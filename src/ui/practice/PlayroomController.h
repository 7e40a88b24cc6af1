// The practice controller: on every completed loop pass it counts the pass,
// steps the running trainer (phrase tempo or key) or runs the end action, and
// keeps the two trainers exclusive and their owned controls disabled.
#pragma once

#include "document/TransportModel.h"
#include "music/KeyTrainerDataModel.h"
#include "music/PhraseTrainerDataModel.h"
#include "practice/TrainerSteps.h"

class LoopControlComponent;
class PitchModifyComponent;
class TempoSlider;

class PlayroomController : public TransportModel::Listener,
                           public PhraseTrainerDataModel::Listener,
                           public KeyTrainerDataModel::Listener,
                           public TrainerSteps
{
public:
    // The panels whose controls a running trainer owns; each may be null (a
    // controller run on the models alone), and then its controls are left alone.
    PlayroomController (LoopControlComponent* loopPanel, TempoSlider* tempoSlider, PitchModifyComponent* pitchPanel,
                        PhraseTrainerDataModel& phrase, KeyTrainerDataModel& key, TransportModel& transportModel);
    ~PlayroomController() override;

    // TransportModel::Listener
    void transportTreeChanged (juce::ValueTree&) override;
    void playStateChanged (PlayState state) override;
    void loopRegionChanged (juce::Range<float>& region) override;
    void loopingChanged (bool on) override;
    // One loop pass, or a manual step when pendingStep is -1 or +1.
    void loopPassFinished() override;

    // PhraseTrainerDataModel::Listener
    void phraseTrainerEnabledChanged (bool on) override;
    void phraseTrainerPropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void phraseTrainerLoaded (PhraseTrainerDataModel&) override;

    // KeyTrainerDataModel::Listener
    void keyTrainerEnabledChanged (bool on) override;
    void keyTrainerPropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    // TrainerSteps: the trainer panels' buttons.
    void resetPhraseTrainerRun() override;
    void resetKeyTrainerRun() override;
    void stepTrainer (int direction) override;

    PhraseTrainerDataModel& phraseTrainer;
    KeyTrainerDataModel& keyTrainer;
    TransportModel& transport;
    LoopControlComponent* const loopPanel;
    TempoSlider* const tempoSlider;
    PitchModifyComponent* const pitchPanel;

    int savedTrainer = 0;   // trainer on when looping went off: 0 none, 1 phrase, 2 key
    juce::Range<float> lastLoopRegion;
    bool restartPending = true;
    int pendingStep = 0;

private:
    void rewind();
    void notify();
    void resetLoopCount();
    void resetPhraseTrainer();
    void resetKeyTrainer();
    void resetActiveRun();
    void runEndAction();
    void pauseAtLoopEnd();
    void savedTrainerFromModels();
    void setRepeatControlsEnabled (bool on);
    void planNextPass();

    // Plans the next pass again when a handler returns, however it returns.
    struct PlanAfter
    {
        PlayroomController& owner;
        ~PlanAfter() { owner.planNextPass(); }
    };

    JUCE_DECLARE_NON_COPYABLE (PlayroomController)
};
