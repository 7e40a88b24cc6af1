// The "Phrase Trainer" group of the tools panel: start, end and step tempo in
// BPM and in percent of the song tempo, repeats per tempo, on/off and steps.
#pragma once

#include <JuceHeader.h>

#include "document/TransportModel.h"
#include "look/NumericTextEditor.h"
#include "look/SvgButton.h"
#include "music/BeatsDataModel.h"
#include "music/PhraseTrainerDataModel.h"
#include "practice/TrainerSteps.h"

// The small green on/off button in the top-right corner of a trainer or
// metronome group; added to parent, owned by the caller.
std::unique_ptr<SvgButton> createPowerButton (const juce::String& tooltip, juce::Component& parent);

class PhraseTrainerComponent : public juce::Component,
                               public TransportModel::Listener,
                               public PhraseTrainerDataModel::Listener,
                               public BeatsDataModel::Listener,
                               public juce::Label::Listener
{
public:
    // steps: what the Reset, Prev Tempo and Next Tempo buttons ask for.
    PhraseTrainerComponent (BeatsDataModel& bars, PhraseTrainerDataModel& phrase, TransportModel& transportModel,
                            TrainerSteps& steps);
    ~PhraseTrainerComponent() override;

    void loopingChanged (bool on) override;
    void phraseTrainerEnabledChanged (bool on) override;
    void phraseTrainerPropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void phraseTrainerLoaded (PhraseTrainerDataModel& model) override;
    void avgBpmChanged (float tempo) override;
    // After a typed value the label holds the raw text; show the model's value again.
    void labelTextChanged (juce::Label*) override { refresh(); }
    void editorShown (juce::Label*, juce::TextEditor&) override {}
    void editorHidden (juce::Label* label, juce::TextEditor&) override;

    // A value for one of the eight fields, as if typed or dragged there.
    void apply (NumericTextEditor* field, float value);
    void refresh();

    // The number of tempos a run plays from start to end by increment.
    static int tempoLevels (float start, float end, float increment);

    BeatsDataModel& barsModel;
    TransportModel& transport;
    PhraseTrainerDataModel& phraseTrainer;
    double songBpm = 0.0;

    juce::GroupComponent group { "new group", "Phrase Trainer" };
    std::unique_ptr<SvgButton> powerButton;
    juce::Label startLabel { {}, "Start tempo:" }, endLabel { {}, "End tempo:" },
        repeatLabel { {}, "Repeat at tempo:" }, incLabel { {}, "Inc tempo:" };
    NumericTextEditor startBpm { "startBpm", {}, 3, 2000, 10, 250, 1 };
    NumericTextEditor startPct { "startPct", "%", 4, 2000, 10, 250, 1 };
    NumericTextEditor endBpm { "endBpm", {}, 3, 2000, 10, 250, 1 };
    NumericTextEditor endPct { "endPct", "%", 4, 2000, 10, 250, 1 };
    NumericTextEditor inc { "inc", {}, 3, 500, 0.5, 20, 1 };
    NumericTextEditor incPct { "incPct", "%", 4, 2000, 1, 50, 1 };
    NumericTextEditor incLoops { "incLoops", " Lps", 3, 100, 1, 20, 1 };
    NumericTextEditor numRep { "numRep", {}, 3, 500, 0, 20, 1 };
    juce::TextButton prevButton { "Outlined" }, nextButton { "Outlined" }, clearButton { "Outlined" },
        resetButton { "Outlined" };

private:
    TrainerSteps& steps;

    bool hasSongTempo() const { return songBpm > 0.0 && std::isfinite (songBpm); }
    void setPercentText (NumericTextEditor& field, double bpm);
    void setStepButtonsEnabled (bool on);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhraseTrainerComponent)
};
