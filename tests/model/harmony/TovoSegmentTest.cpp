#include "harmony/TovoSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <map>
#include <random>

namespace
{
    using Names = std::vector<std::string>;

    // Beat chroma of a form such as "IVCVCO": every letter is a part of its own fixed
    // random sequence of beats (a repeat plays the same sequence), plus a little noise.
    FeatureMatrix formChroma (const std::string& form, const std::map<char, int>& partBeats, double beatSeconds = 0.5)
    {
        std::mt19937 rng (7);
        std::uniform_int_distribution<int> pitch (0, 11);
        std::uniform_real_distribution<float> noise (0.0f, 0.15f);
        std::map<char, std::vector<std::array<int, 3>>> parts;
        int rows = 0;
        for (char c : form)
        {
            rows += partBeats.at (c);
            if (parts.count (c) == 0)
                for (int b = 0; b < (partBeats.at (c) + 3) / 4; ++b)
                {
                    const int root = pitch (rng);
                    const std::array<int, 3> chord { root, (root + 3 + b % 2) % 12, (root + 7) % 12 };
                    for (int i = 0; i < 4; ++i) // four beats a chord
                        parts[c].push_back (chord);
                }
        }
        FeatureMatrix m (rows, 12);
        int r = 0;
        for (char c : form)
            for (int beat = 0; beat < partBeats.at (c); ++beat, ++r)
            {
                for (int k = 0; k < 12; ++k)
                    m.at (r, k) = noise (rng);
                for (int pc : parts[c][(size_t) beat])
                    m.at (r, pc) += 1.0f;
                m.frameTimes.push_back (0.25 + r * beatSeconds);
            }
        return m;
    }

    FeatureMatrix formChroma (const std::string& form, int beatsPerPart, double beatSeconds = 0.5)
    {
        std::map<char, int> partBeats;
        for (char c : form)
            partBeats[c] = beatsPerPart;
        return formChroma (form, partBeats, beatSeconds);
    }
}

TEST (TovoSegment, NamesFollowTheRule)
{
    struct Case { std::vector<int> clusters; Names names; };
    const Case cases[] = {
        { { 0 }, { "Intro" } },
        { { 0, 1 }, { "Intro", "Outro" } },
        { { 3, 3 }, { "Verse", "Verse" } },
        { { 0, 1, 0 }, { "Verse", "A", "Verse" } },               // Break needs Chorus first
        { { 0, 1, 0, 1, 2, 0 }, { "Verse", "Chorus", "Verse", "Chorus", "Break", "Verse" } },
        { { 5, 0, 1, 0, 1, 2, 2, 3 }, { "Intro", "Verse", "Chorus", "Verse", "Chorus", "A", "A", "Outro" } },
        { { 0, 1, 1, 2, 2, 2 }, { "Intro", "Verse", "Verse", "Chorus", "Chorus", "Chorus" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (TovoSegment::nameSegments (c.clusters), c.names);

    EXPECT_EQ (TovoSegment::letterName (0), "A");
    EXPECT_EQ (TovoSegment::letterName (25), "Z");
    EXPECT_EQ (TovoSegment::letterName (26), "AA");
    EXPECT_EQ (TovoSegment::letterName (52), "AAA");
}

TEST (TovoSegment, TooFewBeatsGiveNothing)
{
    TovoSegment s;
    s.computeSegments (formChroma ("A", 14), [] (int) { return false; }, 7.0);
    EXPECT_TRUE (s.boundaries.empty());
    EXPECT_TRUE (s.labels.empty());
    EXPECT_TRUE (s.boundaryTimes.empty());
    EXPECT_EQ (s.duration, 7.0);
}

TEST (TovoSegment, RepeatedPartsShareANameAndBoundariesFallNearTheChanges)
{
    struct Case { const char* form; Names names; };
    const Case cases[] = {
        { "IVCVCBCO", { "Intro", "Verse", "Chorus", "Verse", "Chorus", "Break", "Chorus", "Outro" } },
        { "VCVCBC", { "Verse", "Chorus", "Verse", "Chorus", "Break", "Chorus" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.form);
        const auto m = formChroma (c.form, 32);
        const auto duration = 0.25 + m.rows * 0.5;
        TovoSegment s;
        std::vector<int> reports;
        s.computeSegments (m, [&] (int p) { reports.push_back (p); return false; }, duration);
        EXPECT_EQ (reports, (std::vector<int> { 10, 20, 30, 40, 70, 80, 90 }));
        EXPECT_EQ (s.labels, c.names) << ::testing::PrintToString (s.boundaries);
        ASSERT_EQ (s.boundaries.size(), c.names.size() + 1);
        // The Gaussian across time (about 14 beats wide) limits how sharp a single
        // change is found, but the boundaries are not late or early on the whole.
        double bias = 0.0;
        for (size_t b = 1; b + 1 < s.boundaries.size(); ++b)
        {
            EXPECT_NEAR (s.boundaries[b], 32 * (int) b, 5);
            bias += s.boundaries[b] - 32 * (int) b;
        }
        EXPECT_LE (std::abs (bias / (double) (s.boundaries.size() - 2)), 1.0);
        EXPECT_EQ (s.boundaries.back(), m.rows - 1);
        ASSERT_EQ (s.boundaryTimes.size(), s.boundaries.size());
        EXPECT_FLOAT_EQ (s.boundaryTimes.front(), 0.25f);
        EXPECT_FLOAT_EQ (s.boundaryTimes[1], 0.25f + 0.5f * (float) s.boundaries[1]);
        EXPECT_FLOAT_EQ (s.boundaryTimes.back(), (float) duration);
    }
}

TEST (TovoSegment, StoppingKeepsWhatTheFinishedStepsMade)
{
    const auto m = formChroma ("VCVCBC", 32);
    TovoSegment full;
    full.computeSegments (m, [] (int) { return false; }, 96.5);
    ASSERT_EQ (full.labels.size(), 6u);
    // With the window of 3 the peaks are the boundaries: a stop after the peak
    // picking leaves the final boundaries.
    const std::vector<int> unshifted = full.boundaries;

    for (int stopAt : { 10, 20, 30, 40, 70, 80, 90 })
    {
        SCOPED_TRACE (stopAt);
        TovoSegment s;
        s.computeSegments (m, [&] (int p) { return p == stopAt; }, 96.5);
        EXPECT_EQ (s.boundaries, stopAt < 40 ? std::vector<int>() : unshifted);
        EXPECT_TRUE (s.labels.empty());
        EXPECT_TRUE (s.boundaryTimes.empty());
    }
}

TEST (TovoSegment, ABABFindsTheRepeatOfThePairAndNamesBothHalvesAlike)
{
    // Each part plays its chords once through, so every beat of the first A-B recurs at
    // one lag in the second: to structure features the pair is the repeated unit and
    // A -> B is no change (an exactly periodic A-B-A-B has one lag everywhere and
    // nothing to find). Intro and outro make the lag change where the pair repeats.
    const auto m = formChroma ("IABABO", { { 'I', 16 }, { 'A', 32 }, { 'B', 32 }, { 'O', 16 } });
    TovoSegment s;
    s.computeSegments (m, [] (int) { return false; }, 0.25 + m.rows * 0.5);

    EXPECT_EQ (s.labels, (Names { "Intro", "Verse", "Verse", "Outro" }));
    const std::vector<int> changes { 16, 80, 144 };
    ASSERT_EQ (s.boundaries.size(), changes.size() + 2) << ::testing::PrintToString (s.boundaries);
    for (size_t b = 0; b < changes.size(); ++b)
        EXPECT_NEAR (s.boundaries[b + 1], changes[b], 3) << "the Gaussian across time scatters a change by a few beats";
    EXPECT_EQ (s.boundaries.back(), m.rows - 1);
}
