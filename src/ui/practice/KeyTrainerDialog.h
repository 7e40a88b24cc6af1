// The key trainer's settings dialog: a preset or typed key sequence and the
// repeat counts per key and per sequence.
#pragma once

#include <JuceHeader.h>

#include "look/NumericTextEditor.h"

class KeyTrainerDataModel;

class KeyTrainerDialog : public juce::Component, public juce::ComboBox::Listener
{
public:
    KeyTrainerDialog (KeyTrainerDataModel& model, int keyRepeats, int sequenceRepeats, const juce::String& sequence,
                      int presetId, int);
    ~KeyTrainerDialog() override;

    void comboBoxChanged (juce::ComboBox* box) override;

    // The OK check: false keeps the dialog open (an invalid key list, after an alert).
    bool canClose (bool ok);

    // Opens the dialog modally over the main window; callback gets (result
    // 1 for OK, key repeats, sequence repeats, sequence text, preset id).
    static void ShowDialog (KeyTrainerDataModel& model, juce::String title, int keyRepeats, int sequenceRepeats,
                            juce::String sequence, int presetId, int,
                            std::function<void (int, int, int, juce::String, int)> callback);

    KeyTrainerDataModel& model;
    int presetId = 0;
    juce::Label sequenceRepeatsLabel { {}, "Sequence repeats:" }, keyRepeatsLabel { {}, "Key repeats:" },
        sequenceLabel { {}, "Key Sequence:" };
    NumericTextEditor keyRepeatsField { "keyReps", {}, 3, 500, 0, 20, 1 };
    NumericTextEditor sequenceRepeatsField { "seqReps", {}, 1, 500, 0, 20, 1 };
    juce::ComboBox sequenceCombo;
    juce::TextButton clearKeyRepeats { "Outlined" }, clearSequenceRepeats { "Outlined" };

private:
    // The combo box's own text field, where the list is typed.
    juce::Label* sequenceField() const;
    void openSequenceForTyping();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyTrainerDialog)
};
