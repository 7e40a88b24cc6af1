// The control bar's pitch read-out ("[octaves] semitones.cents") with two
// arrow buttons that move the pitch by a semitone.
#pragma once

#include <JuceHeader.h>

class PitchChangeControl : public juce::Component, public juce::ValueTree::Listener
{
public:
    explicit PitchChangeControl (juce::ValueTree& dspTree);
    ~PitchChangeControl() override;

    void updateDisplay();
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { updateDisplay(); }

    // One semitone up or down, within the pitch panel's range of ±11.
    void step (int direction);

    juce::ValueTree dspTree;
    juce::TextEditor pitchText;
    juce::DrawableButton decButton { "Dec", juce::DrawableButton::ImageOnButtonBackground };
    juce::DrawableButton incButton { "Inc", juce::DrawableButton::ImageOnButtonBackground };
    juce::CachedValue<int> semitones, cents, octaves;

    static constexpr int maxSemitones = 11;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchChangeControl)
};
