/*
 * Edits the playback pitch and the chord transposition from one panel. The three pitch sliders are
 * bound straight to properties of the DSP tree, while the transpose slider and the toggle go
 * through the chords model. The model answers through transposeChanged, which refreshes both
 * controls and, where needed, corrects the semitones property. The tree and the model are held by
 * reference, so both must outlive the panel.
 */
#include "practice/PitchModifyComponent.h"

#include "harmony/AutoPitch.h"
#include "core/Identifiers.h"
#include "look/AppLookAndFeel.h"

#include <cmath>

PitchModifyComponent::PitchModifyComponent (juce::ValueTree& tree, ChordsDataModel& chordsModel, int)
    : dspTree (tree), chords (chordsModel)
{
    group.setTextLabelPosition (juce::Justification::centred);
    addAndMakeVisible (group);

    struct SliderSpec
    {
        juce::Slider* slider;
        juce::Label* label;
        double minimum, maximum;
        const char* tooltip;
    };
    // The cents range holds exactly 100 whole values, one semitone's worth, so a shift has a
    // single spelling: 3 semitones and 50 cents is entered as 4 semitones and -50 cents.
    const SliderSpec specs[] = {
        { &semitonesSlider, &semitonesLabel, -11, 11,
          "Modify the original pitch by a number of semitones.\nFor example, if song is in key of Eb, setting semitones to 1 will make it play in key of E" },
        { &centsSlider, &centsLabel, -50, 49, "Modify the original pitch by a number of cents." },
        { &octavesSlider, &octavesLabel, -3, 3,
          "Modify the original pitch by an octave.\nThis my be useful when transcribing low bass parts." },
        { &chordTransposeSlider, &transposeLabel, -11, 11,
          "Additionally transpose chords by this number of semitones. This does not affect pitch.\nFor example, if you are playing an Eb sax, you may want to transpose chords by 3 semitones.\nThis can also be used to adjust chords when playing with a 'capo'." },
    };
    for (const auto& s : specs)
    {
        s.slider->setSliderStyle (juce::Slider::IncDecButtons);
        s.slider->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 30, 20);
        s.slider->setRange (s.minimum, s.maximum, 1.0);
        s.slider->setTooltip (s.tooltip);
        addAndMakeVisible (*s.slider);
        setupAttachedLabel (*s.label, s.slider, true);
    }
    // referTo makes a two-way link: moving the slider writes the property, and a write elsewhere,
    // such as from autoPitch, moves the slider. No undo manager takes part.
    semitonesSlider.getValueObject().referTo (dspTree.getPropertyAsValue (IDs::tuning_semitones, nullptr));
    centsSlider.getValueObject().referTo (dspTree.getPropertyAsValue (IDs::tuning_cents, nullptr));
    octavesSlider.getValueObject().referTo (dspTree.getPropertyAsValue (IDs::tuning_octaves, nullptr));
    chordTransposeSlider.setValue (chords.userTranspose.get(), juce::dontSendNotification);
    chordTransposeSlider.onValueChange = [this]
    { chords.setUserTranspose (juce::roundToInt (chordTransposeSlider.getValue())); };

    // makeToggleButton returns a raw pointer that the caller must own. Adding the button as a
    // child does not take ownership, so the unique_ptr is what deletes it.
    pitchTransposesToggle.reset (makeToggleButton ("Pitch Transposes"));
    pitchTransposesToggle->setTooltip ("Automatically tranpose all chords in the Chord Track as pitch is changed by semitones");
    // The model's value, default included: an unset property means "follows" there.
    pitchTransposesToggle->setToggleState (chords.pitchChangesTranspose.get(), juce::dontSendNotification);
    pitchTransposesToggle->onClick = [this] { chords.setPitchChangesTranspose (pitchTransposesToggle->getToggleState()); };

    autoPitchButton.setButtonText ("Auto Pitch");
    autoPitchButton.setWantsKeyboardFocus (false);
    autoPitchButton.setTooltip ("Adjust the pitch of the song to bring it to 440Hz.");
    autoPitchButton.onClick = [this] { autoPitch(); };
    addAndMakeVisible (autoPitchButton);

    chords.addListener (this);
    // setSize calls resized, which uses pitchTransposesToggle, so it has to come after the toggle
    // is made.
    setSize (270, 118);
}

PitchModifyComponent::~PitchModifyComponent()
{
    chords.removeListener (this);
}

juce::ToggleButton* PitchModifyComponent::makeToggleButton (const juce::String& text)
{
    auto* t = new juce::ToggleButton (text);
    t->setName ("tgl");
    t->setWantsKeyboardFocus (false);
    addAndMakeVisible (t);
    return t;
}

void PitchModifyComponent::resized()
{
    const int w = getWidth();
    group.setBounds (0, 0, w, 120);
    semitonesSlider.setBounds (82, 30, 60, 20);
    centsSlider.setBounds (82, 58, 60, 20);
    octavesSlider.setBounds (82, 86, 60, 20);

    // The right column takes what is left beside the sliders: at w = 270, c is 116, the gap g is
    // 10, columnWidth is 106 and columnX is 152. When c falls below 10 the gap takes all of it, so
    // columnWidth stops at 0 and is never negative.
    const int c = juce::jmax (w - 24, 0) - 130;
    const int g = juce::jmin (c, 10);
    const int columnWidth = c - g, columnX = 142 + g;
    pitchTransposesToggle->setBounds (columnX, 30, columnWidth, 20);
    const int t = juce::jmin (columnWidth, 70);
    chordTransposeSlider.setBounds (columnX + t, 58, columnWidth - t, 20);
    autoPitchButton.setBounds (columnX, 88, columnWidth, 22);
}

void PitchModifyComponent::transposeChanged (int pitchTranspose, int userTranspose, int, bool pitchChangesTranspose)
{
    // A pitch transposition that the playback shift does not give (a key
    // change that moves the pitch, or its undo) moves the semitones by the
    // difference, so playback sounds in that key. The cents stay: writing
    // the rounded transposition itself (1 semitone less 50 cents rounds to
    // 0) would change a pitch the user set.
    const int semitones = (int) dspTree.getProperty (IDs::tuning_semitones, 0);
    const int cents = (int) dspTree.getProperty (IDs::tuning_cents, 0);
    // With 3 semitones stored, a heard value of 2 and a pitchTranspose of 4, the new value is 3 +
    // 4 - 2 = 5, so the offset that the cents cause is kept. Equal values write nothing, so a
    // notification that only reports the current shift leaves the property alone.
    const int heard = ChordsDataModel::transposeOfShift (semitones, cents);
    if (pitchTranspose != heard)
        dspTree.setProperty (IDs::tuning_semitones, juce::jlimit (-11, 11, semitones + pitchTranspose - heard), nullptr);
    // Without dontSendNotification this refresh would run onValueChange and send the model's own
    // value back to it.
    chordTransposeSlider.setValue (userTranspose, juce::dontSendNotification);
    pitchTransposesToggle->setToggleState (pitchChangesTranspose, juce::dontSendNotification);
}

void PitchModifyComponent::autoPitch()
{
    const float f = chords.estimatedTuning.get();
    // Without a tuning estimate there is nothing to correct: leave the pitch as it is.
    if (! std::isfinite (f) || f <= 0.0f)
        return;
    // The correction replaces the user's shift and is not added to it: 1 octave and 2 semitones
    // both go back to 0. The three writes notify separately, so listeners can see a state in
    // between.
    const int cents = AutoPitch::correctionCents (f);
    // Octaves and semitones go first so the cents land on a cleared shift.
    dspTree.setProperty (IDs::tuning_octaves, 0, nullptr);
    dspTree.setProperty (IDs::tuning_semitones, 0, nullptr);
    dspTree.setProperty (IDs::tuning_cents, cents, nullptr);
}
