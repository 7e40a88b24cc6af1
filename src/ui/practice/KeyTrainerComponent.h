// The "Key Trainer" group of the tools panel: on/off, the key sequence, the
// settings dialog, and Reset / Prev Key / Next Key.
#pragma once

#include <JuceHeader.h>

#include "document/TransportModel.h"
#include "look/SvgButton.h"
#include "music/KeyTrainerDataModel.h"
#include "practice/TrainerSteps.h"

class KeyTrainerComponent : public juce::Component,
                            public TransportModel::Listener,
                            public KeyTrainerDataModel::Listener
{
public:
    // steps: what the Reset, Prev Key and Next Key buttons ask for.
    KeyTrainerComponent (KeyTrainerDataModel& keyTrainer, TransportModel& transportModel, TrainerSteps& steps);
    ~KeyTrainerComponent() override;

    void loopingChanged (bool on) override;
    void keyTrainerEnabledChanged (bool on) override;
    void keyTrainerPropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void songKeyChanged (const juce::String& key) override;

    // Opens the settings dialog; nothing without a song key.
    void showDialog();
    // What OK in the settings dialog hands back.
    void applySettings (int result, int keyRepeats, int sequenceRepeats, const juce::String& sequence, int presetId);

    TransportModel& transport;
    KeyTrainerDataModel& model;
    juce::GroupComponent group { "new group", "Key Trainer" };
    std::unique_ptr<SvgButton> powerButton;
    juce::Label sequenceLabel;
    juce::TextButton setupButton { "Outlined" }, resetButton { "Outlined" }, prevKeyButton { "Outlined" },
        nextKeyButton { "Outlined" };

private:
    TrainerSteps& steps;

    void updateEnablement();
    void setStepButtonsEnabled (bool on);
    void updateStepButtonStyle();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyTrainerComponent)
};
