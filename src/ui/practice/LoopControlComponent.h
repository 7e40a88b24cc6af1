// The "Loop Control" group of the tools panel: how many times the loop plays
// and what happens after it (stop, or move the loop), plus the loop-adjust page.
#pragma once

#include <JuceHeader.h>

#include "document/TransportModel.h"
#include "music/PhraseTrainerDataModel.h"
#include "views/LoopAdjustmentComponent.h"
#include "practice/SliderWithOnlyTextField.h"

class LoopControlComponent : public juce::Component,
                             public TransportModel::Listener,
                             public PhraseTrainerDataModel::Listener,
                             public juce::Button::Listener
{
public:
    // commandManager (may be null) drives the arrow buttons of the adjust page.
    LoopControlComponent (PhraseTrainerDataModel& phrase, TransportModel& transportModel,
                          juce::ApplicationCommandManager* commandManager = nullptr);
    ~LoopControlComponent() override;

    void buttonClicked (juce::Button* button) override;
    void loopModeChanged (LoopMode mode) override;

    // The toggle that sets this "loopMode" value, or null.
    juce::ToggleButton* toggleForMode (int mode);

    TransportModel& transport;
    PhraseTrainerDataModel& phraseTrainer;
    juce::GroupComponent loopGroup { "group", "Loop Control" };
    juce::Label repeatLabel { {}, "Num times:" };
    SliderWithOnlyTextField repeatField { "numTimes", 0.0, 20.0 };
    juce::TextButton clearButton { "Outlined" };
    juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
    juce::GroupComponent endGroup { "group", "At end move loop:" };
    juce::OwnedArray<juce::ToggleButton> endToggles;
    SliderWithOnlyTextField beatsField { "numBeats", 1.0, 20.0 };
    SliderWithOnlyTextField percentField { "percent", 10.0, 100.0 };
    std::unique_ptr<LoopAdjustmentComponent> adjustment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoopControlComponent)
};
