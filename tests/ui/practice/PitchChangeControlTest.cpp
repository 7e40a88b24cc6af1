// The control bar's pitch read-out and its semitone buttons.
#include "PracticeFixture.h"
#include "PracticeGui.h"

#include "practice/PitchChangeControl.h"

namespace
{
    struct PitchReadout : practicegui::Gui, practicefixture::Models
    {
    };
}

TEST_F (PitchReadout, ShowsTheShiftAndStepsBySemitonesWithinRange)
{
    PitchChangeControl control (dsp.tree);
    control.setSize (100, 32);
    // Semitones and cents are joined by a dot and each keeps its own sign, hence "-1.-20". The
    // octave appears in brackets only when it is not zero.
    const std::tuple<int, int, int, const char*> readings[] = {
        { 0, 0, 0, "0.0" }, { 0, 2, 35, "2.35" }, { 0, -1, -20, "-1.-20" }, { 1, 0, 0, "[1] 0.0" },
    };
    for (const auto& [o, s, c, text] : readings)
    {
        dsp.setPitchShift (o, s, c);
        EXPECT_EQ (control.pitchText.getText(), text);
    }

    dsp.setPitchShift (0, 0, 0);
    for (int i = 0; i < 10; ++i)
        control.decButton.triggerClick();
    // The ten clicks are only posted, so none has counted until the loop runs.
    runFor (30);
    EXPECT_EQ (dsp.semitones.get(), -10);
    EXPECT_EQ (dsp.octaves.get(), 0);   // nothing wraps into octaves
    // From -10, thirty steps would reach 20; the 21st arrives at 11 and the other nine change
    // nothing.
    for (int i = 0; i < 30; ++i)
        control.step (+1);
    EXPECT_EQ (dsp.semitones.get(), 11);   // the pitch panel's limit
    EXPECT_EQ (control.pitchText.getText(), "11.0");
    practicegui::Gui::writePng (control, "pitch-readout");
}
