/*
 * Checks that the DSP model keeps octaves, semitones, cents and the pitch ratio in agreement,
 * whichever of them is written. Tests write through the model's methods and values or straight
 * into its ValueTree, then read the values back. A recorder registered as a listener logs property
 * names in the order they are reported, so the notification tests clear it after a set-up write
 * and look only at what follows.
 */
#include "document/DspDataModel.h"
#include "core/Identifiers.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
    struct Recorder : DspDataModel::Listener
    {
        juce::Array<juce::Identifier> changes;
        void dspDataChanged (juce::ValueTree&, const juce::Identifier& p) override { changes.add (p); }
    };

    struct Fixture
    {
        // Runs after both members are built, so the recorder already exists when its address is
        // registered.
        Fixture() { model.listeners.add (&recorder); }
        DspDataModel model { juce::ValueTree (IDs::DspData) };
        Recorder recorder;
    };

    // Computes in double and narrows to float once, since the tests compare with EXPECT_EQ and
    // need the very same float. For 0, 2, -40 the exponent is 160 / 1200, giving about 1.0968.
    float ratioFor (int octaves, int semitones, int cents)
    {
        return (float) std::pow (2.0, (1200.0 * octaves + 100.0 * semitones + cents) / 1200.0);
    }
}

TEST (DspDataModel, SetPitchShiftFoldsCentsOnceAndDerivesTheRatio)
{
    struct Case { int oct, semi, cents, expOct, expSemi, expCents; };
    // The fold moves at most one semitone, and only beyond 50 cents either way: 60 becomes one
    // more semitone and -40, while -180 stops at -80 instead of going on to 20. Exactly 50 stays
    // put, and the octave is left alone.
    const Case cases[] = {
        { 0, 1, 60, 0, 2, -40 },
        { 0, 0, -180, 0, -1, -80 },
        { 0, 0, 180, 0, 1, 80 },
        { 1, -3, 50, 1, -3, 50 },
        { 0, 0, -51, 0, -1, 49 },
    };
    for (const auto& c : cases)
    {
        Fixture f;
        f.model.setPitchShift (c.oct, c.semi, c.cents);
        EXPECT_EQ (f.model.octaves.get(), c.expOct);
        EXPECT_EQ (f.model.semitones.get(), c.expSemi);
        EXPECT_EQ (f.model.cents.get(), c.expCents);
        EXPECT_EQ (f.model.pitchScale.get(), ratioFor (c.expOct, c.expSemi, c.expCents)) << c.cents;
    }
}

TEST (DspDataModel, RatioWrittenFromOutsideGivesTheTransposition)
{
    struct Case { float ratio; int oct, semi, cents; };
    // Doubling goes into the octaves, but halving comes back as -12 semitones with octave 0.
    const Case cases[] = {
        { 2.0f, 1, 0, 0 },
        { 0.5f, 0, -12, 0 },
        { 1.0f, 0, 0, 0 },
        { 4.0f, 2, 0, 0 },
    };
    for (const auto& c : cases)
    {
        Fixture f;
        // Starting from 3 semitones makes the 1.0 row a real change and leaves old values that the
        // derivation has to replace.
        f.model.setPitchShift (0, 3, 0);
        f.model.tree.setProperty (IDs::pitch_scale, c.ratio, nullptr);
        EXPECT_EQ (f.model.octaves.get(), c.oct) << c.ratio;
        EXPECT_EQ (f.model.semitones.get(), c.semi) << c.ratio;
        EXPECT_EQ (f.model.cents.get(), c.cents) << c.ratio;
    }
}

// Every transposition the model itself stores must come back unchanged when
// derived from its ratio; truncating the cents broke about a fifth of them.
TEST (DspDataModel, DerivedTranspositionRoundTripsEveryStoredRatio)
{
    int mismatches = 0;
    for (int semi = -24; semi <= 24; ++semi)
        for (int cents = -50; cents <= 50; ++cents)
        {
            const float ratio = ratioFor (0, semi, cents);
            const auto t = DspDataModel::transpositionForRatio (ratio);
            // Only the sum is compared, because 50 cents above one semitone and 50 below the next
            // give the same ratio.
            const int total = 1200 * t.octaves + 100 * t.semitones + t.cents;
            if (total != 100 * semi + cents)
                ++mismatches;
        }
    EXPECT_EQ (mismatches, 0);
}

TEST (DspDataModel, WritingACentValueGoesThroughTheFold)
{
    Fixture f;
    f.model.tree.setProperty (IDs::tuning_cents, 70, nullptr);
    EXPECT_EQ (f.model.cents.get(), -30);
    EXPECT_EQ (f.model.semitones.get(), 1);
    EXPECT_EQ (f.model.pitchScale.get(), ratioFor (0, 1, -30));
}

TEST (DspDataModel, UnchangedValueNotifiesNobodyAndEveryChangeNotifiesOnce)
{
    Fixture f;
    f.model.cents = 0;   // first write puts the property in the tree
    f.recorder.changes.clear();
    f.model.cents = 0;
    EXPECT_TRUE (f.recorder.changes.isEmpty());

    f.model.speed = 0.75f;
    f.model.isoEQ = 0.5f;
    ASSERT_EQ (f.recorder.changes.size(), 2);
    EXPECT_EQ (f.recorder.changes[0], IDs::speed);
    EXPECT_EQ (f.recorder.changes[1], IDs::isoEQ);
}

TEST (DspDataModel, PitchShiftNotifiesEachChangedPropertyInOrder)
{
    Fixture f;
    f.model.setPitchShift (0, 0, 0);   // every property now in the tree
    f.recorder.changes.clear();
    f.model.setPitchShift (0, 2, 10);
    // Octaves stay at 0 and so are absent; the ratio comes last and once, after both parts it
    // depends on.
    const juce::Array<juce::Identifier> expected { IDs::tuning_cents, IDs::tuning_semitones, IDs::pitch_scale };
    EXPECT_EQ (f.recorder.changes, expected);
}

TEST (DspDataModel, LoadFromSongUsesDefaultsAndKeepsTheSongsTransposition)
{
    Fixture f;
    EXPECT_DOUBLE_EQ (f.model.centreFrequencyHz.get(), 0.0);

    juce::ValueTree song (IDs::DspData);
    song.setProperty (IDs::pitch_scale, ratioFor (0, -2, 15), nullptr);
    song.setProperty (IDs::tuning_semitones, -2, nullptr);
    song.setProperty (IDs::tuning_cents, 15, nullptr);
    // A text value must still be read as a number.
    song.setProperty (IDs::speed, "0.8", nullptr);
    f.model.LoadFromSong (song);

    EXPECT_DOUBLE_EQ (f.model.centreFrequencyHz.get(), 440.0);
    EXPECT_FLOAT_EQ (f.model.speed.get(), 0.8f);
    EXPECT_EQ (f.model.semitones.get(), -2);
    EXPECT_EQ (f.model.cents.get(), 15);
    EXPECT_EQ (f.model.octaves.get(), 0);
    // The song brought four properties; loading adds the rest.
    EXPECT_EQ (f.model.tree.getNumProperties(), 12);
}
