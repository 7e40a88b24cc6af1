/*
 * Pins down a running median whose window is mirrored at both ends, with the edge sample repeated.
 * Short worked examples fix the window position and the middle element, and a slow selection per
 * position then serves as the model for every window size from 1 to 45. Further tests cover
 * in-place use, a value that is not a number, empty input and reference arrays. Nearly all calls
 * go through filtered, which keeps input and output in separate buffers.
 */
#include "sections/MedianFilter.h"

#include "GoldenArrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
    std::vector<float> filtered (std::vector<float> x, int window)
    {
        // Filled with -1 so that an element left unwritten does not pass for a computed 0.
        std::vector<float> out (x.size(), -1.0f);
        medianFilter (x.data(), (int) x.size(), window, out.data());
        return out;
    }

    // Selection per position over the mirrored window: the slow form the
    // sliding window must agree with.
    std::vector<float> bySelection (const std::vector<float>& x, int w)
    {
        const int n = (int) x.size(), a = w / 2;
        // Index -1 maps to 0, -2 to 1 and n to n - 1. It reflects only once, so half the window
        // must not exceed n; the caller uses 97 samples and windows up to 45.
        auto mirrored = [n] (int i) { return i < 0 ? -i - 1 : (i >= n ? 2 * n - 1 - i : i); };
        std::vector<float> out ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            std::vector<float> window;
            for (int j = i - a; j < i - a + w; ++j)
                window.push_back (x[(size_t) mirrored (j)]);
            // Element w / 2 is the upper middle for an even window. For 1, 2, 3, 4 with w = 4,
            // position 0 sees 2, 1, 1, 2, sorted 1, 1, 2, 2, and gives 2.
            std::nth_element (window.begin(), window.begin() + w / 2, window.end());
            out[(size_t) i] = window[(size_t) w / 2];
        }
        return out;
    }
}

TEST (MedianFilter, WorkedExamples)
{
    struct Case
    {
        std::vector<float> in;
        int window;
        std::vector<float> out;
    };
    // In the first case position 0 sees 4, 3, 2, 1, 1, 2, 3, 4, 5, whose middle value is 3. This
    // is why a ramp flattens at its ends.
    const Case cases[] = {
        { { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }, 9, { 3, 3, 3, 4, 5, 6, 7, 8, 8, 8 } },
        { { 1, 2, 3, 4 }, 4, { 2, 2, 3, 4 } },               // even: upper middle, one further back
        { { 1, 2, 3, 4, 5 }, 2, { 1, 2, 3, 4, 5 } },         // max of the sample and the one before
        { { 3, 1, 2, 5, 4 }, 2, { 3, 3, 2, 5, 5 } },
        { { 0, 0, 9, 0, 0, 0, 0 }, 3, { 0, 0, 0, 0, 0, 0, 0 } },
        { { 4, -1, 7, 2 }, 1, { 4, -1, 7, 2 } },
        { { 4, -1, 7, 2 }, 0, { 4, -1, 7, 2 } },             // below 1 acts as 1
        { { 2.5f, 2.5f, 2.5f, 2.5f, 2.5f, 2.5f }, 5, { 2.5f, 2.5f, 2.5f, 2.5f, 2.5f, 2.5f } },
        // Shorter than the half window: mirrored again, as often as needed.
        { { 5, 1, 3 }, 13, { 3, 3, 3 } },
        { { 7 }, 41, { 7 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (filtered (c.in, c.window), c.out) << "window " << c.window;
}

TEST (MedianFilter, OddWindowRemovesShortBurstsAndKeepsSteps)
{
    // Four high samples fit under half of a 9-window and vanish; a step
    // between two levels stays where it is.
    std::vector<float> burst (30, 1.0f);
    std::fill (burst.begin() + 10, burst.begin() + 14, 50.0f);
    // Any 9 neighbouring samples include at least five low ones, so the middle one is low.
    EXPECT_EQ (filtered (burst, 9), std::vector<float> (30, 1.0f));

    std::vector<float> step (30, 0.0f);
    std::fill (step.begin() + 17, step.end(), 3.0f);
    // At index 16 the window holds five zeros and four threes, at index 17 four zeros and five
    // threes, so the edge does not move.
    EXPECT_EQ (filtered (step, 9), step);
}

TEST (MedianFilter, InPlaceMatchesSeparateOutput)
{
    std::mt19937 rng (7);
    std::normal_distribution<float> noise;
    std::vector<float> x (200);
    for (auto& v : x)
        v = noise (rng);

    const auto separate = filtered (x, 41);
    // Each output needs up to 20 samples before it, which have already been overwritten in x, so
    // the filter must hold on to the original values.
    medianFilter (x.data(), (int) x.size(), 41, x.data());
    EXPECT_EQ (x, separate);
}

TEST (MedianFilter, SlidingWindowAgreesWithSelectionPerPosition)
{
    std::mt19937 rng (3);
    // Ties matter because removing a sample from a sliding window must take out just one of
    // several equal values.
    std::uniform_int_distribution<int> small (0, 6);     // many ties
    std::normal_distribution<float> noise;
    for (int w = 1; w <= 45; ++w)
    {
        std::vector<float> ties (97), smooth (97);
        for (size_t i = 0; i < ties.size(); ++i)
        {
            ties[i] = (float) small (rng);
            smooth[i] = noise (rng);
        }
        EXPECT_EQ (filtered (ties, w), bySelection (ties, w)) << "window " << w;
        EXPECT_EQ (filtered (smooth, w), bySelection (smooth, w)) << "window " << w;
    }
}

TEST (MedianFilter, NotANumberLeavesTheWindowCleanly)
{
    std::vector<float> x { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
    auto withNan = x;
    withNan[3] = std::nanf ("");
    const auto clean = filtered (x, 3);
    const auto dirty = filtered (withNan, 3);
    // The bad value at index 3 lies in the windows of positions 2 to 4 only. It compares unequal
    // even to itself, so a search by value would not find it for removal, and a leftover would
    // disturb later positions.
    for (size_t i = 6; i < x.size(); ++i)
        EXPECT_EQ (dirty[i], clean[i]) << i;
    EXPECT_EQ (dirty[0], clean[0]);
}

TEST (MedianFilter, EmptyInputWritesNothing)
{
    float out = -5.0f;
    // A null input is allowed when the length is 0.
    medianFilter (nullptr, 0, 9, &out);
    EXPECT_EQ (out, -5.0f);
}

TEST (MedianFilter, MatchesScipyReflectMode)
{
    const auto arrays = loadGoldenArrays ("median.txt");
    int compared = 0;
    for (const auto& [name, input] : arrays)
    {
        if (name.rfind ("in_", 0) != 0)
            continue;
        const auto suffix = name.substr (3);
        // The window is the number after the first underscore of the suffix: "in_a_9" would mean
        // window 9 and be paired with "out_a_9".
        const int window = std::stoi (suffix.substr (suffix.find ('_') + 1));
        const auto& expected = arrays.at ("out_" + suffix);
        EXPECT_EQ (filtered (input.asFloats(), window), expected.asFloats()) << name;
        ++compared;
    }
    // Without this, a file with no "in_" arrays would pass with nothing compared.
    EXPECT_GT (compared, 0);
}
