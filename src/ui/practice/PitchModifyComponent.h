// The "Pitch" group of the tools panel: semitones, cents and octaves of the
// playback pitch, the chord transposition for instruments, and Auto Pitch.
#pragma once

#include <JuceHeader.h>

#include "music/ChordsDataModel.h"

class PitchModifyComponent : public juce::Component, public ChordsDataModel::Listener
{
public:
    PitchModifyComponent (juce::ValueTree& dspTree, ChordsDataModel& chords, int);
    ~PitchModifyComponent() override;

    void resized() override;
    void keyChanged (const juce::String&, int, const juce::String&) override {}
    void transposeChanged (int pitchTranspose, int userTranspose, int octaveTranspose, bool pitchChangesTranspose) override;

    // Shifts playback so the song's estimated tuning lands on A = 440 Hz.
    void autoPitch();

    juce::ToggleButton* makeToggleButton (const juce::String& text);

    juce::ValueTree& dspTree;
    ChordsDataModel& chords;
    juce::GroupComponent group { "new group", "Pitch" };
    juce::Slider semitonesSlider, centsSlider, octavesSlider, chordTransposeSlider;
    std::unique_ptr<juce::ToggleButton> pitchTransposesToggle;
    juce::TextButton autoPitchButton { "Outlined" };
    juce::Label semitonesLabel { {}, "semitones:" }, centsLabel { {}, "cents:" }, octavesLabel { {}, "octaves:" },
        transposeLabel { {}, "Ins trans:" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchModifyComponent)
};
