/*
 * Checks how bar lines are chosen from the beats on which chords change, and how the result is
 * written into a song. Helpers build evenly spaced beats and a tree of chord markers; the tests
 * pass these to the code under test and compare meter, phase and bar beats. Chord starts are first
 * snapped to beat indices, then the beats each chord lasts are added up by position in the bar,
 * and the meter with the most uneven totals wins. The last test runs the same choice through the
 * data models, the store and an undo manager.
 */
#include "beats/BarsFromChordChanges.h"

#include "core/DataModelStore.h"
#include "core/Identifiers.h"
#include "music/BeatsDataModel.h"
#include "music/TimeSignatureDataModel.h"

#include <gtest/gtest.h>

namespace
{
    std::vector<double> beatsEvery (double period, int count, double first = 0.5)
    {
        std::vector<double> b;
        for (int i = 0; i < count; ++i)
            b.push_back (first + i * period);
        return b;
    }

    // Each marker has the same text, so the results depend on the start times alone.
    juce::ValueTree chordsAt (const std::vector<double>& starts)
    {
        juce::ValueTree chords ("Chords");
        for (double s : starts)
        {
            juce::ValueTree m ("Marker");
            m.setProperty ("startTime", s, nullptr);
            m.setProperty ("markerText", "C", nullptr);
            chords.appendChild (m, nullptr);
        }
        return chords;
    }

    // Chord starts on the given beat indices of beats.
    juce::ValueTree chordsOnBeats (const std::vector<double>& beats, const std::vector<int>& indices, double jitter = 0.0)
    {
        std::vector<double> starts;
        for (int i : indices)
            starts.push_back (beats[(size_t) i] + jitter);
        return chordsAt (starts);
    }
}

TEST (BarsFromChordChanges, ChordBeatIndices)
{
    const std::vector<double> beats { 1.0, 2.0, 3.0 };
    // Before the first beat, nearest beat, halfway goes to the earlier beat, after the last.
    const auto indices = BarsFromChordChanges::chordBeatIndices (beats, chordsAt ({ 0.2, 1.4, 1.5, 1.6, 2.9, 7.0 }));
    EXPECT_EQ (indices, (std::vector<int> { 0, 0, 0, 1, 2, 2 }));
    EXPECT_EQ (BarsFromChordChanges::chordBeatIndices ({ 4.0 }, chordsAt ({ 1.0, 9.0 })), (std::vector<int> { 0, 0 }));
    EXPECT_EQ (BarsFromChordChanges::chordBeatIndices ({}, chordsAt ({ 1.0, 9.0 })), (std::vector<int> { -1, -1 }));
    // A marker without a start time counts as 0.
    juce::ValueTree bare ("Chords");
    bare.appendChild (juce::ValueTree ("Marker"), nullptr);
    EXPECT_EQ (BarsFromChordChanges::chordBeatIndices (beats, bare), (std::vector<int> { 0 }));
}

TEST (BarsFromChordChanges, MeterAndPhaseFromChordChanges)
{
    // 24 beats from 0.5 s to 12.0 s.
    const auto beats = beatsEvery (0.5, 24);
    struct Case
    {
        const char* what;
        std::vector<int> meters;
        std::vector<int> chordBeats; // empty: no chords
        int meter, phase;
    };
    // Worked case, changes every 3 beats from beat 1: in meter 3 the seven gaps all land on
    // position 1, h = [0, 21, 0] with variance 147. In meter 4 they spread to h = [6, 6, 3, 6]
    // with variance 2.25, so meter 3 wins with phase 1. The last chord has no successor and adds
    // no length.
    const Case cases[] = {
        { "no chords: bars every fourth beat", { 4 }, {}, 4, 0 },
        { "no chords, two meters: the first", { 3, 4 }, {}, 3, 0 },
        { "changes every 3 beats from beat 1", { 3, 4 }, { 1, 4, 7, 10, 13, 16, 19, 22 }, 3, 1 },
        { "changes every 4 beats from beat 2", { 3, 4 }, { 2, 6, 10, 14, 18, 22 }, 4, 2 },
        { "a chord on beat 0 adds nothing", { 4 }, { 0, 1, 5, 9, 13 }, 4, 1 },
        { "two bars of 4 from beat 3, one 2-beat chord", { 3, 4 }, { 3, 11, 13, 19 }, 4, 3 },
        // 3: h = [2, 2, 0] (var 4/3); 4: h = [0, 2, 0, 2] (var 4/3): equal, the first wins.
        { "equal scores: the earlier meter", { 3, 4 }, { 1, 3, 5 }, 3, 0 },
    };
    for (const auto& c : cases)
    {
        // The jitter of 0.04 s is well under half a beat (0.25 s), so each chord still snaps to
        // its intended beat although the times differ.
        const auto chords = chordsOnBeats (beats, c.chordBeats, 0.04);
        const auto bars = BarsFromChordChanges::choose (beats, c.meters, c.chordBeats.empty() ? nullptr : &chords);
        EXPECT_EQ (bars.meter, c.meter) << c.what;
        EXPECT_EQ (bars.phase, c.phase) << c.what;
        ASSERT_FALSE (bars.barBeats.empty()) << c.what;
        EXPECT_EQ (bars.barBeats.front(), c.phase) << c.what;
        EXPECT_EQ (bars.barBeats[1] - bars.barBeats[0], c.meter) << c.what;
        EXPECT_LT (bars.barBeats.back(), 24) << c.what;
        // No bar is missing at the end: for meter 3 and phase 1 the last bar is on beat 22, and 22
        // + 3 is past the 24 beats.
        EXPECT_GE (bars.barBeats.back() + c.meter, 24) << c.what;
    }
}

TEST (BarsFromChordChanges, LongChordsCountAtMostTwoBarsAndFewBeatsGiveNoBars)
{
    // A 20-beat chord on position 1 adds only 8 in meter 4.
    const auto beats = beatsEvery (0.5, 40);
    auto chords = chordsOnBeats (beats, { 1, 21, 22, 26, 30, 34 });
    // h4: [0, 8, 1+4+..] -> beat 21 % 4 = 1 adds 1, 22 % 4 = 2 adds 4, 26 -> 2 adds 4, 30 -> 2 adds 4.
    auto bars = BarsFromChordChanges::choose (beats, { 4 }, &chords);
    EXPECT_EQ (bars.phase, 2); // 12 at position 2 beats 8 + 1 at position 1; uncapped it would be 21
    // Fewer beats than the phase: no bar line.
    auto late = chordsAt ({ 0.5, 1.0, 9.0 });
    // The chord at 9.0 s snaps to the last beat, index 3, so the one at 1.0 s lasts two beats and
    // position 1 wins.
    bars = BarsFromChordChanges::choose ({ 0.5, 1.0, 1.5, 2.0 }, { 4 }, &late);
    EXPECT_EQ (bars.phase, 1);
    // With a single beat all three chords snap to index 0 and last 0 beats, which leaves phase 0
    // and one bar.
    bars = BarsFromChordChanges::choose ({ 0.5 }, { 4 }, &late);
    EXPECT_TRUE (bars.barBeats.size() == 1 && bars.phase == 0);
    // No beats: every chord falls outside, nothing is counted or placed.
    bars = BarsFromChordChanges::choose ({}, { 3, 4 }, &late);
    EXPECT_TRUE (bars.barBeats.empty());
    EXPECT_EQ (bars.meter, 3);
}

TEST (BarsFromChordChanges, WritesMeterAndBarsIntoTheSong)
{
    juce::ValueTree song ("Song"), beatsTree ("Beats"), timeSigs ("TimeSigs");
    song.appendChild (beatsTree, nullptr);
    song.appendChild (timeSigs, nullptr);
    TimeSignatureDataModel signatures;
    // The bars model is constructed with the signatures model, so signatures has to be declared
    // first and outlives it.
    BeatsDataModel bars { signatures };
    bars.setSampleRate (44100.0f);
    beatsTree.setProperty (IDs::audioLength, 20.0, nullptr);
    signatures.restoreTree (timeSigs, nullptr);
    bars.attachToSong (beatsTree);
    DataModelStore store;
    store.Add ("Bars", bars);
    store.Add ("TimeSignatures", signatures);

    const auto beats = beatsEvery (0.5, 30, 1.0);
    const auto chords = chordsOnBeats (beats, { 2, 5, 8, 11, 14, 17, 20, 23, 26 });
    juce::UndoManager um;
    // Chords three beats apart from beat 2 all land on position 2 of meter 3, so that meter is
    // expected although 4 is offered too.
    estimateBarsFromChordChanges (beats, { 3, 4 }, &chords, store, &um);

    EXPECT_EQ (signatures.getTimeSignatureAt (0.0).numerator, 3);
    EXPECT_EQ (signatures.getTimeSignatureAt (0.0).denominator, 4);
    const auto list = bars.bars();
    ASSERT_NE (list, nullptr);
    // The bar lines fall on beats 2, 5, 8, ... (the model may add a pickup bar before them).
    std::vector<float> lines;
    for (const auto& e : *list)
        if (e.time >= 1.99f)
            lines.push_back (e.time);
    // Nine chords give nine bar lines to compare; the last is on beat 2 + 3 * 8 = 26, at 14.0 s.
    ASSERT_GE (lines.size(), 9u);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_NEAR (lines[i], beats[2 + 3 * i], 1e-5) << i;
    // The change must go through the undo manager that was passed in, so that it can be taken
    // back.
    EXPECT_TRUE (um.canUndo());

}
