/*
 * These tests feed short chord progressions to the key estimate and compare the result with a key
 * number, then check the helper that scores a key profile and the in-place median. chordsTree
 * turns a list of labels and lengths into the marker tree that the estimate reads. The median
 * tests work on plain arrays and cover both a full run and one cut off by its pass limit.
 */
#include "music/KeyFromChords.h"
#include "core/Identifiers.h"

#include <gtest/gtest.h>

namespace
{
    struct Chord
    {
        const char* label;
        double length;
    };

    // Lays the chords end to end, each starting where the one before it ended. { "C:maj", 4 }, {
    // "G:maj", 2 } becomes markers at 0..4 and 4..6, so a length is that chord's weight in time.
    juce::ValueTree chordsTree (std::initializer_list<Chord> chords)
    {
        juce::ValueTree tree (IDs::Chords);
        double t = 0.0;
        for (const auto& c : chords)
        {
            juce::ValueTree m (IDs::Marker);
            m.setProperty (IDs::startTime, t, nullptr);
            m.setProperty (IDs::endTime, t + c.length, nullptr);
            m.setProperty (IDs::markerText, c.label, nullptr);
            tree.appendChild (m, nullptr);
            t += c.length;
        }
        return tree;
    }
}

TEST (KeyFromChords, VoteExamples)
{
    // Major keys are numbered 0 to 11 by pitch class and minor keys follow from 12: G major is 7,
    // A minor is 12 + 9 = 21, B minor 12 + 11 = 23, and -1 means no key.
    struct Case { juce::ValueTree chords; int key; };
    const Case cases[] = {
        { chordsTree ({ { "C:maj", 4 }, { "G:maj", 2 } }), 0 },
        { chordsTree ({ { "A:min", 2 }, { "D:min", 2 }, { "E:min", 2 } }), 21 },
        { chordsTree ({ { "A:min", 2 }, { "F:maj", 2 }, { "C:maj", 2 }, { "G:maj", 2 } }), 0 },
        { chordsTree ({ { "G:maj", 2 }, { "D:maj", 2 }, { "E:min", 2 }, { "C:maj", 2 } }), 7 },
        { chordsTree ({ { "A:min", 2 } }), 21 },
        { chordsTree ({ { "C:maj", 2 } }), 0 },
        // Transposed by a whole tone, the same progressions move with it.
        { chordsTree ({ { "D:maj", 4 }, { "A:maj", 2 } }), 2 },
        { chordsTree ({ { "B:min", 2 }, { "E:min", 2 }, { "F#:min", 2 } }), 23 },
        // No chord tone at all: no key (not C minor, which a flat histogram would vote for).
        { chordsTree ({}), -1 },
        { chordsTree ({ { "N", 3 }, { "X", 2 }, { "%", 2 } }), -1 },
        { chordsTree ({ { "C:maj", 0 }, { "N", 2 } }), -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (estimateKeyFromChords (c.chords), c.key) << c.chords.toXmlString();
}

TEST (KeyFromChords, UnknownQualitiesCountAsTheirRootAlone)
{
    // maj7(9) has no tone row, so only its root counts: the same as a bare "1".
    const auto withExtension = estimateKeyFromChords (chordsTree ({ { "A:min", 2 }, { "E:maj7(9)", 6 } }));
    const auto rootOnly = estimateKeyFromChords (chordsTree ({ { "A:min", 2 }, { "E:1", 6 } }));
    const auto fullChord = estimateKeyFromChords (chordsTree ({ { "A:min", 2 }, { "E:maj7", 6 } }));
    EXPECT_EQ (withExtension, rootOnly);
    // Without this difference the equality above would prove little, because the four-note chord
    // could have led to the same key.
    EXPECT_NE (withExtension, fullChord);
}

TEST (KeyFromChords, ScoresClipSmallProducts)
{
    std::array<float, 12> profile {}, histogram {};
    profile[0] = 1.0f;
    // With a single profile value, each score rests on one product: 1 * 4 on pitch class 4 comes
    // out as 2, while 1 * 0.0005 on pitch class 5 is under the limit and counts as nothing.
    histogram[4] = 4.0f;
    histogram[5] = 0.0005f;
    const auto s = correlateKeyProfile (profile, histogram);
    EXPECT_FLOAT_EQ (s[4], 2.0f);  // the profile's first value rotated onto pitch class 4
    EXPECT_FLOAT_EQ (s[5], 0.0f);  // below 0.001
    EXPECT_FLOAT_EQ (s[0], 0.0f);
}

TEST (KeyFromChords, MedianInPlace)
{
    struct Case { std::vector<double> values; double median; };
    const Case cases[] = {
        { { 3, 1, 2 }, 2 },
        { { 4, 1, 3, 2 }, 2.5 },
        { { 7 }, 7 },
        { { 5, 5, 5, 5 }, 5 },
        { { 9, 8, 7, 6, 5, 4, 3, 2, 1 }, 5 },
        { { 0.5, 0.52, 0.48, 0.5, 2.0, 0.49 }, 0.5 },
        { { -1, 10, -3, 4, 0 }, 0 },
    };
    // Taken by copy because the cases are const and the values get sorted below for the
    // comparison.
    for (auto c : cases)
    {
        auto v = c.values;
        // The second argument is the last index, not the count, and the third limits the passes.
        // An even count gives the mean of the middle two: 4, 1, 3, 2 yields 2.5.
        EXPECT_DOUBLE_EQ (medianInPlace (v.data(), (int) v.size() - 1, (int) v.size()), c.median);
        std::sort (v.begin(), v.end());
        std::sort (c.values.begin(), c.values.end());
        EXPECT_EQ (v, c.values);  // reordered, nothing lost
    }
}

TEST (KeyFromChords, MedianWithTooFewPassesGivesTheLastPivot)
{
    std::vector<double> v { 9, 8, 7, 6, 5, 4, 3, 2, 1 };
    // The first pivot is the middle element; one pass stops there.
    EXPECT_DOUBLE_EQ (medianInPlace (v.data(), 8, 1), 5);
    // Here the middle element, 9, is not the true median, 4, so this case tells an early stop from
    // a finished search. In the list above both are 5.
    std::vector<double> w { 1, 2, 9, 4, 8 };
    EXPECT_DOUBLE_EQ (medianInPlace (w.data(), 4, 1), 9);
}
