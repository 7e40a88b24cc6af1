/*
 * Builds four combo boxes from the metronome model's current settings and writes each choice
 * straight back to it. The model isn't listened to, so the boxes show the state at construction
 * plus what is picked here. The work lies in mapping between combo item IDs, which must not be 0,
 * and the model's own numbers.
 */
#include "practice/MetronomeOptionsComponent.h"

#include "rt/MetronomeAudioSource.h"
#include "look/AppLookAndFeel.h"
#include "music/MetronomeDataModel.h"

MetronomeOptionsComponent::MetronomeOptionsComponent (MetronomeDataModel& metronomeModel)
    : metronome (metronomeModel)
{
    setSize (220, 192);

    subdivisionsCombo.reset (makeComboBox());
    // The item ID is the number of clicks per beat, so it can be stored unchanged; "triplets" is 3
    // although it is listed last.
    for (const auto& [text, id] : { std::pair<const char*, int> { "none", 1 }, { "8ths", 2 }, { "16ths", 4 }, { "triplets", 3 } })
        subdivisionsCombo->addItem (text, id);
    subdivisionsCombo->setSelectedId (metronome.subdivisions, juce::dontSendNotification);
    subdivisionsCombo->setBounds (108, 14, 90, 20);
    addAndMakeVisible (*subdivisionsCombo);
    setupAttachedLabel (*labels.add (new juce::Label ({}, "Subdivisions:")), subdivisionsCombo.get(), true);
    subdivisionsCombo->onChange = [this]
    {
        // An ID of 0 means nothing is selected and must not reach the model.
        if (const int n = subdivisionsCombo->getSelectedId(); n > 0)
            metronome.setSubdivisions (n);
    };

    group.setBounds (10, 46, 200, 108);
    addAndMakeVisible (group);
    const std::tuple<std::unique_ptr<juce::ComboBox>*, const char*, int> sounds[] = {
        { &beatOneCombo, "Beat 1:", 1 }, { &otherBeatsCombo, "Other Beats:", 2 }, { &subdivisionSoundCombo, "Subdivisions:", 3 },
    };
    int y = 30;
    for (auto& [combo, text, position] : sounds)
    {
        combo->reset (makeComboBox());
        auto& box = **combo;
        box.addItem ("None", 1);
        for (size_t i = 0; i < MetronomeAudioSource::clickSounds.size(); ++i)
            box.addItem (MetronomeAudioSource::clickSounds[i].name, (int) i + 2);
        // Item IDs are one above the model's sound number: "None" is ID 1 and sound 0, the first
        // click sound is ID 2 and sound 1. The onChange handler subtracts the 1 again.
        box.setSelectedId (metronome.sounds[(size_t) position] + 1, juce::dontSendNotification);
        box.setBounds (98, y, 90, 20);
        group.addAndMakeVisible (box);
        setupAttachedLabel (*labels.add (new juce::Label ({}, text)), &box, true);
        // Plain copies for the lambda, which outlives this loop's variables.
        const int pos = position;
        auto* raw = &box;
        box.onChange = [this, raw, pos]
        {
            if (const int id = raw->getSelectedId(); id > 0)
                metronome.setBeatSound (pos, id - 1);
        };
        y += 24;
    }
}

MetronomeOptionsComponent::~MetronomeOptionsComponent() = default;

// The caller takes ownership; the constructor puts each box into a unique_ptr member.
juce::ComboBox* MetronomeOptionsComponent::makeComboBox()
{
    auto* box = new juce::ComboBox ("cb");
    box->setEditableText (false);
    box->setJustificationType (juce::Justification::centredLeft);
    box->setTextWhenNothingSelected ({});
    box->setTextWhenNoChoicesAvailable ("(no choices)");
    return box;
}
