// The metronome options: clicks per beat and the click sound of the first
// beat, the other beats and the subdivisions; every change acts at once.
#pragma once

#include <JuceHeader.h>

class MetronomeDataModel;

class MetronomeOptionsComponent : public juce::Component
{
public:
    explicit MetronomeOptionsComponent (MetronomeDataModel& metronomeModel);
    ~MetronomeOptionsComponent() override;

    juce::ComboBox* makeComboBox();

    juce::GroupComponent group { "grp", "Sounds" };
    juce::OwnedArray<juce::Label> labels;
    std::unique_ptr<juce::ComboBox> subdivisionsCombo, beatOneCombo, otherBeatsCombo, subdivisionSoundCombo;
    MetronomeDataModel& metronome;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetronomeOptionsComponent)
};
