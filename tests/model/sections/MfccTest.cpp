/*
 * Checks the MFCC chain from its pieces up to the whole: padding, mel scale and triangular
 * filterbank alone, then computeMfcc on frame counts, silence, coefficient counts, reference data
 * and bad parameters. Several whole-chain tests share one helper with fixed settings and vary just
 * the signal or the number of coefficients. Reference arrays come from one text file, and their
 * own dimensions drive the comparison loops.
 */
#include "sections/Mfcc.h"

#include "GoldenArrays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace
{
    // The top frequency is an integer division, 11025 / 2 = 5512, the value the filterbank and
    // reference tests write out.
    std::vector<std::vector<float>> mfcc11k (const std::vector<float>& x, int coefficients = 13)
    {
        return computeMfcc (x.data(), x.data() + x.size(), 11025, 1024, 256, "reflect", 128, 11025 / 2, coefficients);
    }

    // Gives the scale for the tolerances: a purely relative check would fail on values near zero,
    // so errors are measured against the array's peak. An empty array gives 0.
    double largestMagnitude (const GoldenArray& a)
    {
        double m = 0.0;
        for (double v : a.values)
            m = std::max (m, std::abs (v));
        return m;
    }
}

TEST (Mfcc, FrameCounts)
{
    struct Case
    {
        size_t samples;
        size_t frames;
    };
    // The counts follow 1 + samples / 256 in integer division: 11025 / 256 = 43 gives 44, 2560
    // gives 11, and one sample fewer loses a frame. A single sample still makes a frame, but an
    // empty signal makes none.
    for (const auto c : { Case { 11025, 44 }, Case { 2560, 11 }, Case { 2559, 10 }, Case { 1, 1 }, Case { 0, 0 } })
    {
        const std::vector<float> x (c.samples, 0.25f);
        const auto result = mfcc11k (x);
        EXPECT_EQ (result.size(), c.frames) << c.samples << " samples";
        for (const auto& frame : result)
            EXPECT_EQ (frame.size(), 13u);
    }
}

TEST (Mfcc, Padding)
{
    struct Case
    {
        std::vector<float> x;
        int padding;
        const char* mode;
        std::vector<float> padded;
    };
    // "reflect" mirrors around the edge sample without repeating it, so 1 2 3 is led by 3 2;
    // "symmetric" repeats it, so the lead is 2 1. Mode names are case-sensitive: "Reflect" matches
    // none of them and pads with zeros.
    const Case cases[] = {
        { { 1, 2, 3, 4, 5, 6 }, 2, "reflect", { 3, 2, 1, 2, 3, 4, 5, 6, 5, 4 } },
        { { 1, 2, 3, 4, 5, 6 }, 2, "symmetric", { 2, 1, 1, 2, 3, 4, 5, 6, 6, 5 } },
        { { 1, 2, 3, 4, 5, 6 }, 2, "edge", { 1, 1, 1, 2, 3, 4, 5, 6, 6, 6 } },
        { { 1, 2, 3, 4, 5, 6 }, 2, "Reflect", { 0, 0, 1, 2, 3, 4, 5, 6, 0, 0 } },
        // Shorter than the padding: mirrored again, as numpy.pad does.
        { { 1, 2 }, 3, "reflect", { 2, 1, 2, 1, 2, 1, 2, 1 } },
        { { 1, 2 }, 3, "symmetric", { 2, 2, 1, 1, 2, 2, 1, 1 } },
        { { 4 }, 2, "reflect", { 4, 4, 4, 4, 4 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (padSignal (c.x.data(), c.x.data() + c.x.size(), c.padding, c.mode), c.padded) << c.mode;
}

TEST (Mfcc, MelScale)
{
    EXPECT_NEAR (hzToMel (5512), 39.8274f, 1e-4f);
    // 128 triangles need 130 edge points, hence 129 equal steps in mel.
    EXPECT_NEAR (hzToMel (5512) / 129.0f, 0.30874f, 1e-5f);
    EXPECT_FLOAT_EQ (hzToMel (600), 9.0f);
    EXPECT_NEAR (melToHz (0.30874f), 20.58f, 0.01f);
    EXPECT_NEAR (melToHz (hzToMel (1000)), 1000.0f, 0.01f);
    EXPECT_NEAR (melToHz (hzToMel (4000)), 4000.0f, 0.05f);
}

TEST (Mfcc, FilterbankTriangles)
{
    const auto bank = melFilterbank (11025, 1024, 128, 5512);
    ASSERT_EQ (bank.size(), 128u);
    ASSERT_EQ (bank[0].size(), 513u);
    // Bin 0 is 0 Hz, where the lowest triangle has yet to rise, so a constant offset in the signal
    // reaches no band.
    for (const auto& band : bank)
        EXPECT_EQ (band[0], 0.0f);

    const auto golden = loadGoldenArrays ("mfcc.txt");
    const auto& first = golden.at ("filterbankBands0to3");
    for (int i = 0; i < first.rows; ++i)
        for (int k = 0; k < first.columns; ++k)
            ASSERT_NEAR (bank[(size_t) i][(size_t) k], first.at (i, k), 1e-5 * largestMagnitude (first)) << i << " " << k;

    // The settings of the second case in MatchesNumpyReference, so a mismatch there can be
    // narrowed down here.
    const auto small = melFilterbank (8000, 512, 40, 900);
    const auto& second = golden.at ("filterbank2");
    for (int i = 0; i < second.rows; ++i)
        for (int k = 0; k < second.columns; ++k)
            ASSERT_NEAR (small[(size_t) i][(size_t) k], second.at (i, k), 1e-5 * largestMagnitude (second)) << i << " " << k;
}

TEST (Mfcc, SilenceAndTheDecibelFloor)
{
    const auto silent = mfcc11k (std::vector<float> (4096, 0.0f));
    for (const auto& frame : silent)
    {
        // Silence is -100 dB in all 128 bands. The orthonormal cosine transform puts a flat
        // spectrum into coefficient 0 alone, as -100 * sqrt (128) = -1131.37.
        EXPECT_NEAR (frame[0], -1131.37f, 0.01f);
        for (size_t j = 1; j < frame.size(); ++j)
            EXPECT_NEAR (frame[j], 0.0f, 1e-3f);
    }

    // Next to a loud tone the silent frames sit at the floor 80 dB below the
    // loudest cell, not at -100 dB.
    std::vector<float> x (11025, 0.0f);
    for (size_t i = 0; i < 4000; ++i)
        x[i] = 0.8f * (float) std::sin (0.25 * (double) i);
    const auto mixed = mfcc11k (x);
    const auto& last = mixed.back();
    EXPECT_GT (last[0], -1131.37f + 10.0f);
    // The tone ends at sample 4000, long before the last two frames, so both hold nothing but the
    // floor.
    EXPECT_FLOAT_EQ (last[0], mixed[mixed.size() - 2][0]);
    for (size_t j = 1; j < last.size(); ++j)
        EXPECT_NEAR (last[j], 0.0f, 1e-3f);
}

TEST (Mfcc, FirstCoefficientsOfTheFullTransform)
{
    std::vector<float> x (5000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (float) (std::sin (0.07 * (double) i) + 0.3 * std::sin (0.9 * (double) i));
    const auto thirteen = mfcc11k (x, 13);
    const auto all = mfcc11k (x, 128);
    // More coefficients than bands cannot exist, so 500 has to give the same as 128.
    const auto capped = mfcc11k (x, 500);
    ASSERT_EQ (thirteen.size(), all.size());
    for (size_t t = 0; t < all.size(); ++t)
    {
        EXPECT_EQ (all[t].size(), 128u);
        EXPECT_EQ (capped[t], all[t]);
        for (size_t j = 0; j < 13; ++j)
            EXPECT_FLOAT_EQ (thirteen[t][j], all[t][j]);
    }
}

TEST (Mfcc, MatchesNumpyReference)
{
    const auto golden = loadGoldenArrays ("mfcc.txt");
    struct Case
    {
        const char* signal;
        const char* expected;
        int rate, fftSize, hop;
        const char* mode;
        int bands, maxFrequency, coefficients;
    };
    for (const auto& c : { Case { "signal", "mfcc", 11025, 1024, 256, "reflect", 128, 5512, 13 },
                           Case { "signal2", "mfcc2", 8000, 512, 160, "symmetric", 40, 900, 20 } })
    {
        const auto x = golden.at (c.signal).asFloats();
        const auto& expected = golden.at (c.expected);
        const auto result = computeMfcc (x.data(), x.data() + x.size(), c.rate, c.fftSize, c.hop, c.mode,
                                         c.bands, c.maxFrequency, c.coefficients);
        // Must stop the test on a mismatch, as the loops index the result by the reference's size.
        ASSERT_EQ ((int) result.size(), expected.rows) << c.expected;
        const double tolerance = 1e-5 * largestMagnitude (expected);
        for (int t = 0; t < expected.rows; ++t)
        {
            ASSERT_EQ ((int) result[(size_t) t].size(), expected.columns);
            for (int j = 0; j < expected.columns; ++j)
                ASSERT_NEAR (result[(size_t) t][(size_t) j], expected.at (t, j), tolerance) << c.expected << " frame " << t << " coefficient " << j;
        }
    }
}

TEST (Mfcc, RejectsInvalidParameters)
{
    const std::vector<float> x (4096, 0.1f);
    // Each call below spoils one value of an otherwise valid set, which ties the exception to that
    // value. An FFT size of 1 is refused although it is positive.
    auto run = [&] (int rate, int n, int hop, int bands, int fmax, int coefficients) {
        return computeMfcc (x.data(), x.data() + x.size(), rate, n, hop, "reflect", bands, fmax, coefficients);
    };
    EXPECT_THROW (run (0, 1024, 256, 128, 5512, 13), std::invalid_argument);
    EXPECT_THROW (run (11025, 1, 256, 128, 5512, 13), std::invalid_argument);
    EXPECT_THROW (run (11025, 1024, 0, 128, 5512, 13), std::invalid_argument);
    EXPECT_THROW (run (11025, 1024, 256, 0, 5512, 13), std::invalid_argument);
    EXPECT_THROW (run (11025, 1024, 256, 128, 0, 13), std::invalid_argument);
    EXPECT_THROW (run (11025, 1024, 256, 128, 5512, 0), std::invalid_argument);
}
