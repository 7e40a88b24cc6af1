/*
 * Checks the constant-Q spectrogram on pure sines: its size and row scale, the row and level a
 * tone lands on, and the effect of a tuning shift. The constructor fixes rows and frames from the
 * signal length, and `compute` then fills the magnitudes, which the helpers read by row and frame.
 */
#include "harmony/GaborConstQSpectrogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    // The lowest frequency of the grid, found in the last row because rows run from high to low.
    constexpr double c1 = 32.703197;

    std::vector<double> sine (double hz, int n)
    {
        std::vector<double> x ((size_t) n);
        for (int i = 0; i < n; ++i)
            x[(size_t) i] = 0.5 * std::sin (2 * M_PI * hz * i / 11025.0);
        return x;
    }

    // Magnitudes are stored row after row, each `numFrames` long, so the frame is the inner index.
    float cell (const ConstQSpectrogramBase& s, int row, int frame)
    {
        return s.magnitudes[(size_t) row * (size_t) s.numFrames + (size_t) frame];
    }

    // On a tie the row with the lower index, the higher frequency, wins.
    int loudestRow (const GaborConstQSpectrogram& s, int frame)
    {
        int best = 0;
        for (int r = 1; r < s.numBins; ++r)
            if (cell (s, r, frame) > cell (s, best, frame))
                best = r;
        return best;
    }
}

TEST (GaborConstQSpectrogram, ScaleFramesAndHop)
{
    GaborConstQSpectrogram s (60, c1, 440.0, 1024, 11025 * 3);
    EXPECT_EQ (s.getNumBins(), 444);
    EXPECT_EQ (s.numBins, 444);
    EXPECT_EQ (s.getNumOctaves(), 37);
    EXPECT_EQ (s.getBinsPerOctave(), 60);
    EXPECT_EQ (s.getHopSize(), 1024);
    EXPECT_EQ (s.numFrames, 11025 * 3 / 1024);
    EXPECT_EQ (s.magnitudes.size(), (size_t) (444 * s.numFrames));
    EXPECT_NEAR (s.getRowFrequency (443), c1, 1e-3);
    // Row 0 lies 443 steps of 1/60 octave above the last row: 32.7 * 2^(443/60) is about 5460 Hz,
    // just under the limit of 5512.5.
    EXPECT_NEAR (s.getRowFrequency (0), 5460.0, 5.0);
    EXPECT_DOUBLE_EQ (s.getMaxFrequency(), 5512.5);
    EXPECT_DOUBLE_EQ (s.getSampleRate(), 11025.0);

    // A hop of 1000 is lowered to 512, a power of two, and the frame count follows the hop really
    // used.
    GaborConstQSpectrogram odd (60, c1, 440.0, 1000, 11025);
    EXPECT_EQ (odd.getHopSize(), 512);
    EXPECT_EQ (odd.numFrames, 11025 / 512);

    // The signal is shorter than one hop, so there are no frames, and `compute` must cope with
    // empty storage.
    GaborConstQSpectrogram shortSignal (60, c1, 440.0, 1024, 1000);
    EXPECT_EQ (shortSignal.numFrames, 0);
    shortSignal.compute (std::vector<double> (1000, 0.1), 0.0f);
    EXPECT_TRUE (shortSignal.magnitudes.empty());
}

TEST (GaborConstQSpectrogram, ToneLandsOnItsRowWithItsAmplitude)
{
    // A song tuned 30 cents sharp, on a grid placed on its reference.
    const double ref = 440.0 * std::exp2 (0.3 / 12);
    // These tones lie whole semitones from the reference, and a semitone is five rows, so each
    // falls exactly on a row.
    for (double hz : { ref / 4, ref, ref * std::exp2 (13 / 12.0) })
    {
        SCOPED_TRACE (hz);
        GaborConstQSpectrogram s (60, c1, ref, 1024, 11025 * 4);
        s.compute (sine (hz, 11025 * 4), 0.0f);
        const int row = loudestRow (s, s.numFrames / 2);
        EXPECT_NEAR (s.getRowFrequency (row), hz, hz * 1e-9);
        // The sine has amplitude 0.5, and the middle frame is far from the edges.
        EXPECT_NEAR (cell (s, row, s.numFrames / 2), 0.5, 0.05);
    }
}

TEST (GaborConstQSpectrogram, ShiftMovesWholeRows)
{
    const auto x = sine (300.0, 11025 * 2);
    GaborConstQSpectrogram plain (60, c1, 440.0, 1024, (int64_t) x.size());
    plain.compute (x, 0.0f);

    struct Case { float shift; int rows; };
    // A shift in semitones times five rows, rounded: 0.05 gives 0.25 and no move, 0.3 gives 1.5
    // and moves two rows.
    for (const auto c : { Case { 0.05f, 0 }, Case { -0.3f, -2 }, Case { 0.3f, 2 } })
    {
        SCOPED_TRACE (c.shift);
        GaborConstQSpectrogram s (60, c1, 440.0, 1024, (int64_t) x.size());
        s.compute (x, c.shift);
        const int n = s.numBins, T = s.numFrames;
        for (int r = 0; r < n; ++r)
        {
            const int band = r + c.rows;
            for (int t = 0; t < T; ++t)
            {
                // Rows shifted in from beyond the grid have no source and must be zero.
                const float expected = band >= 0 && band < n ? cell (plain, band, t) : 0.0f;
                ASSERT_FLOAT_EQ (cell (s, r, t), expected) << "row " << r << " frame " << t;
            }
        }
        // The row frequencies move with the data, so row 10 after a shift of 2 reports what row 12
        // had.
        EXPECT_DOUBLE_EQ (s.getRowFrequency (10), plain.getRowFrequency (10 + c.rows));
    }
}
