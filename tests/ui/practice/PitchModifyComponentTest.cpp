// The pitch panel: its sliders are the playback pitch properties, and Auto
// Pitch brings the song's estimated tuning onto A = 440 Hz.
#include "PracticeFixture.h"
#include "PracticeGui.h"

#include "practice/PitchModifyComponent.h"

namespace
{
    struct PitchPanel : practicegui::Gui, practicefixture::Models
    {
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before any component is built.
        void SetUp() override
        {
            practicegui::Gui::SetUp();
            if (! IsSkipped())
            {
                panel = std::make_unique<PitchModifyComponent> (dsp.tree, chords, 0);
                panel->setBounds (0, 0, 290, 120);
            }
        }
        // Destroyed before the models in the base class, which the panel is built on.
        std::unique_ptr<PitchModifyComponent> panel;
    };
}

TEST_F (PitchPanel, AutoPitchTunesTheSongToA440)
{
    struct Case
    {
        float tuningHz;
        int cents;
    };
    // The shift is 1200 * log2 (440 / tuning), rounded: 445 Hz gives -19.6, so -20. Close to 440
    // nothing is corrected: 440.8 Hz would give -3 but stays at 0, while 441 Hz does get its -4.
    const Case cases[] = {
        { 440.0f, 0 }, { 441.0f, -4 }, { 440.8f, 0 }, { 445.0f, -20 }, { 430.0f, 40 }, { 452.0f, -47 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tuningHz);
        dsp.setPitchShift (1, 3, 10);   // the user's own shift is replaced
        chords.estimatedTuning = c.tuningHz;
        panel->autoPitch();
        EXPECT_EQ (dsp.octaves.get(), 0);
        EXPECT_EQ (dsp.semitones.get(), 0);
        EXPECT_EQ (dsp.cents.get(), c.cents);
        EXPECT_EQ ((int) panel->centsSlider.getValue(), c.cents);
    }

    // No estimate (no analysis yet, or a broken one): the pitch stays as it is.
    for (float none : { 0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        // A shift other than zero, so that a reset to zero would show up as a failure.
        dsp.setPitchShift (0, 2, 5);
        chords.estimatedTuning = none;
        panel->autoPitchButton.triggerClick();
        runFor (10);
        EXPECT_EQ (dsp.semitones.get(), 2);
        EXPECT_EQ (dsp.cents.get(), 5);
    }
}

TEST_F (PitchPanel, SlidersAreThePitchPropertiesWithinTheirRanges)
{
    dsp.setPitchShift (0, 4, 0);
    EXPECT_EQ (panel->semitonesSlider.getValue(), 4.0);
    typeInto (panel->semitonesSlider, "-3");
    EXPECT_EQ (dsp.semitones.get(), -3);
    // Out-of-range entries land on the nearest limit instead of being refused: 40 becomes 11, 50
    // cents becomes 49 and -7 octaves becomes -3.
    typeInto (panel->semitonesSlider, "40");
    EXPECT_EQ (dsp.semitones.get(), 11);
    typeInto (panel->centsSlider, "50");
    EXPECT_EQ (dsp.cents.get(), 49);
    typeInto (panel->octavesSlider, "-7");
    EXPECT_EQ (dsp.octaves.get(), -3);

    // A chord transposition that rounds differently never moves the pitch.
    dsp.setPitchShift (0, 1, -50);
    chords.updateTransposeFromDsp();
    EXPECT_EQ (dsp.semitones.get(), 1);
    EXPECT_EQ (dsp.cents.get(), -50);

    typeInto (panel->chordTransposeSlider, "3");
    EXPECT_EQ (chords.userTranspose.get(), 3);
    // Read first, so the test does not depend on the default setting.
    const bool follows = chords.pitchChangesTranspose.get();
    EXPECT_EQ (panel->pitchTransposesToggle->getToggleState(), follows);
    panel->pitchTransposesToggle->triggerClick();
    runFor (10);
    EXPECT_EQ (chords.pitchChangesTranspose.get(), ! follows);
    // The opposite direction: a change made in the model has to reach the slider.
    chords.setUserTranspose (-2);
    EXPECT_EQ (panel->chordTransposeSlider.getValue(), -2.0);

    practicegui::Gui::writePng (*panel, "pitch");
}
