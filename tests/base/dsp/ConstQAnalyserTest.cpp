/*
 * Checks the constant-Q analyser against signals whose result is known beforehand: sines at band
 * centres, a single impulse, no signal at all, and a tone longer than one block. Band 0 is the
 * highest and frequencies fall as the index grows; a matrix holds one row of frames per band.
 * Samples reach the analyser in two ways: analyse stores them for later render calls, or render
 * and renderInBlocks take them directly.
 */
#include "dsp/ConstQAnalyser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    constexpr double rate = 11025.0;
    // Rounded up, a hair above 440 · 2^(−45/12). The lowest band is the first one at or below the
    // minimum, so a value rounded down would add one more band to the grids that start here.
    constexpr double c1 = 32.703197;

    std::vector<float> sine (double hz, double amplitude, int n)
    {
        std::vector<float> x ((size_t) n);
        for (int i = 0; i < n; ++i)
            x[(size_t) i] = (float) (amplitude * std::sin (2.0 * M_PI * hz * i / rate));
        return x;
    }

    // Element (band, frame) of a band-major matrix.
    float at (const std::vector<float>& m, int frames, int band, int t)
    {
        // The frames argument must be the row length used for rendering: with 100 frames, band 2
        // at frame 3 is element 203.
        return m[(size_t) band * (size_t) frames + (size_t) t];
    }

    // Needs an earlier analyse call on cq. The final argument is the row length, here exactly
    // frames, so rows follow each other without gaps. EXPECT is used because a gtest ASSERT cannot
    // stand in a function that returns a value.
    std::vector<float> renderAll (const ConstQAnalyser& cq, int hop, int frames)
    {
        std::vector<float> m ((size_t) cq.getNumBands() * (size_t) frames);
        EXPECT_TRUE (cq.render (hop, frames, 0, cq.getNumBands(), m.data(), frames));
        return m;
    }
}

TEST (ConstQAnalyser, BandGridsOfTheAnalyses)
{
    struct Grid
    {
        const char* use;
        double bandsPerOctave, minHz;
        int bands;
        double topHz, lowestHz;
    };
    // Bands sit at whole steps from 440 Hz. For beats, step 43 is about 5274 Hz and step 44, about
    // 5588 Hz, would pass half the rate, 5512.5 Hz. Downwards, step −47 is about 29.1 Hz, the
    // first at or below 30. Steps −47 to 43 make 91 bands.
    const Grid grids[] = {
        { "beats", 12, 30.0, 91, 440.0 * std::exp2 (43.0 / 12), 440.0 * std::exp2 (-47.0 / 12) },
        { "chords", 60, c1, 444, 440.0 * std::exp2 (218.0 / 60), 440.0 * std::exp2 (-45.0 / 12) },
        { "chroma sections", 12, c1, 89, 440.0 * std::exp2 (43.0 / 12), 440.0 * std::exp2 (-45.0 / 12) },
        // Segmentation asks for C1 from the note number and keeps the lowest 252
        // bands (seven octaves from C1).
        { "segmentation", 36, 440.0 * std::exp2 (-45.0 / 12), 267, 440.0 * std::exp2 (131.0 / 36), 440.0 * std::exp2 (-45.0 / 12) },
    };
    for (const auto& g : grids)
    {
        SCOPED_TRACE (g.use);
        ConstQAnalyser cq (g.bandsPerOctave, g.minHz, 440.0, rate);
        ASSERT_EQ (cq.getNumBands(), g.bands);
        EXPECT_NEAR (cq.getBandCentre (0), g.topHz, 1e-6);
        EXPECT_LT (cq.getBandCentre (0), rate / 2);
        // One step above the top band would reach half the rate, so the grid has no room for
        // another.
        EXPECT_GE (cq.getBandCentre (0) * std::exp2 (1.0 / g.bandsPerOctave), rate / 2);
        EXPECT_NEAR (cq.getBandCentre (g.bands - 1), g.lowestHz, 1e-6);
        EXPECT_LE (cq.getBandCentre (g.bands - 1), g.minHz);
        // The last band but one still lies above the minimum, so exactly one band reaches down to
        // it.
        EXPECT_GT (cq.getBandCentre (g.bands - 2), g.minHz);
        for (int b = 1; b < g.bands; ++b)
            ASSERT_NEAR (cq.getBandCentre (b - 1) / cq.getBandCentre (b), std::exp2 (1.0 / g.bandsPerOctave), 1e-9);
    }
    // The beat features: band 90 - i is centred on 440 · 2^((i − 47) / 12).
    ConstQAnalyser beats (12, 30.0, 440.0, rate);
    EXPECT_NEAR (beats.getBandCentre (90 - 47), 440.0, 1e-9);
    EXPECT_NEAR (beats.getBandCentre (90 - 80), 440.0 * std::exp2 (33.0 / 12), 1e-9);
    // The 252 segmentation bands start at C1.
    ConstQAnalyser seg (36, 440.0 * std::exp2 (-45.0 / 12), 440.0, rate);
    EXPECT_NEAR (seg.getBandCentre (seg.getNumBands() - 1), 32.7032, 1e-3);
    // Of 267 bands, the lowest 252 begin at index 15, which lies 251 steps above the last one.
    EXPECT_NEAR (seg.getBandCentre (seg.getNumBands() - 252), 32.7032 * std::exp2 (251.0 / 36), 1e-2);
}

TEST (ConstQAnalyser, ASineAtABandCentrePeaksThereWithUnitGain)
{
    struct Case
    {
        double bandsPerOctave, minHz;
        int hop;
        std::vector<int> bands;
    };
    const Case cases[] = { { 12, 30.0, 128, { 5, 20, 43, 70, 88 } }, { 60, c1, 1024, { 10, 150, 300, 430 } } };
    // Twelve seconds, because narrow low bands need a long signal to settle: at 60 bands per
    // octave, band 430 sits near 38 Hz with its neighbour only about 0.44 Hz away.
    const int n = 11025 * 12;
    for (const auto& c : cases)
    {
        ConstQAnalyser cq (c.bandsPerOctave, c.minHz, 440.0, rate);
        for (int band : c.bands)
        {
            SCOPED_TRACE (testing::Message() << c.bandsPerOctave << " per octave, band " << band);
            const auto x = sine (cq.getBandCentre (band), 0.5, n);
            cq.analyse (x.data(), n);
            const int frames = ConstQAnalyser::framesFor (n, c.hop);
            const auto m = renderAll (cq, c.hop, frames);
            // The middle frame is farthest from both ends, where the tone's abrupt start and stop
            // disturb the magnitude.
            const int t = frames / 2;
            int best = 0;
            for (int b = 1; b < cq.getNumBands(); ++b)
                if (at (m, frames, b, t) > at (m, frames, best, t))
                    best = b;
            EXPECT_EQ (best, band);
            // Unit gain means that the magnitude equals the sine's amplitude, here 0.5 to within
            // one percent.
            EXPECT_NEAR (at (m, frames, band, t), 0.5, 0.005);
            // Steady in time away from the ends.
            EXPECT_NEAR (at (m, frames, band, frames / 4), 0.5, 0.005);
        }
    }
}

TEST (ConstQAnalyser, AnImpulsePeaksInItsOwnFrameInEveryBand)
{
    const int n = 11025 * 8, hop = 128, frame = 300;
    std::vector<float> x ((size_t) n, 0.0f);
    // The impulse sits on sample 38400, a whole multiple of the hop, so it coincides with the
    // centre of frame 300 and not with a point between two frames.
    x[(size_t) frame * hop] = 1.0f;
    ConstQAnalyser cq (12, 30.0, 440.0, rate);
    cq.analyse (x.data(), n);
    const int frames = ConstQAnalyser::framesFor (n, hop);
    const auto m = renderAll (cq, hop, frames);
    for (int b = 0; b < cq.getNumBands(); ++b)
    {
        int best = 0;
        for (int t = 1; t < frames; ++t)
            if (at (m, frames, b, t) > at (m, frames, b, best))
                best = t;
        EXPECT_EQ (best, frame) << "band " << b;
        // Symmetric around the impulse: the analysis adds no delay.
        EXPECT_NEAR (at (m, frames, b, frame - 2), at (m, frames, b, frame + 2),
                     1e-3 * at (m, frames, b, frame) + 1e-6) << "band " << b;
    }
}

TEST (ConstQAnalyser, FramesSubsetsAndStopping)
{
    // Only whole hops count: 127 samples do not fill one of 128, and 1000 samples hold 7.8 of
    // them, which gives 7.
    EXPECT_EQ (ConstQAnalyser::framesFor (127, 128), 0);
    EXPECT_EQ (ConstQAnalyser::framesFor (1000, 128), 7);
    EXPECT_EQ (ConstQAnalyser::framesFor (1 << 20, 1024), 1024);

    const int n = 11025 * 3;
    const auto x = sine (440.0, 0.25, n);
    ConstQAnalyser cq (12, 30.0, 440.0, rate);
    cq.analyse (x.data(), n);
    const int frames = ConstQAnalyser::framesFor (n, 128);
    const auto all = renderAll (cq, 128, frames);

    // Rendering a few bands gives the same rows; bands outside the scale are zeros.
    std::vector<float> some ((size_t) 4 * (size_t) frames, -1.0f);
    // The scale has 91 bands, so rows 0 and 1 are bands 89 and 90, while the rows after them lie
    // below the lowest band. The −1 filling shows that their zeros are really written.
    ASSERT_TRUE (cq.render (128, frames, 89, 4, some.data(), frames));
    for (int t = 0; t < frames; ++t)
    {
        // Compared exactly: a band's values must not depend on which other bands are rendered with
        // it.
        EXPECT_EQ (some[(size_t) t], at (all, frames, 89, t));
        EXPECT_EQ (at (some, frames, 1, t), at (all, frames, 90, t));
        EXPECT_EQ (at (some, frames, 2, t), 0.0f);
    }

    // A progress answer of true stops the rendering.
    int calls = 0;
    EXPECT_FALSE (cq.render (128, frames, 0, cq.getNumBands(), some.data(), frames, [&] (int) { return ++calls == 2; }));
    EXPECT_EQ (calls, 2);

    // No signal: zeros.
    cq.analyse (nullptr, 0);
    // The analyser still held the sine from above, so a zero here also shows that the empty signal
    // replaced it.
    std::vector<float> none ((size_t) frames, -1.0f);
    ASSERT_TRUE (cq.render (128, frames, 10, 1, none.data(), frames));
    EXPECT_EQ (none[0], 0.0f);

    // A minimum of 6000 Hz lies above half the rate, 5512.5 Hz, which leaves no band to build.
    EXPECT_THROW (ConstQAnalyser (12, 6000.0, 440.0, rate), std::invalid_argument);
}

// A song longer than one block renders without seams: a steady tone keeps
// its magnitude across every block's edge, and the blocks handed out in
// turn are what the whole matrix holds.
TEST (ConstQAnalyser, ALongSignalRendersWithoutSeamsAtTheBlockEdges)
{
    // Three full blocks plus a remainder that is not a multiple of the hop, so there are several
    // inner edges and a short last block.
    const int n = 3 * ConstQAnalyser::blockSamples + 12345;
    ConstQAnalyser cq (12, 30.0, 440.0, rate);
    const int band = 90 - 47; // 440 Hz
    const auto x = sine (440.0, 0.5, n);
    const int frames = ConstQAnalyser::framesFor (n, 128);
    std::vector<float> row ((size_t) frames);
    // This overload takes the samples itself, so no analyse call comes first.
    ASSERT_TRUE (cq.render (x.data(), n, 128, frames, band, 1, row.data(), frames));
    // Away from the song's two ends, the magnitude is the tone's everywhere.
    float lo = 1.0f, hi = 0.0f;
    // 200 frames of 128 samples leave out about 2.3 seconds at each end. One jump at a block edge
    // anywhere between would push lo or hi out of its tolerance.
    for (int t = 200; t < frames - 200; ++t)
    {
        lo = std::min (lo, row[(size_t) t]);
        hi = std::max (hi, row[(size_t) t]);
    }
    EXPECT_NEAR (lo, 0.5f, 0.002f);
    EXPECT_NEAR (hi, 0.5f, 0.002f);

    // Magnitudes are not negative, so a frame that was never handed out would keep its −1 and fail
    // the comparison with row.
    std::vector<float> blocks ((size_t) frames, -1.0f);
    int expectedFirst = 0, calls = 0;
    // Each block must begin where the previous one ended, with no gap or overlap. Here returning
    // true carries on, the opposite of render's progress callback, where true stops.
    ASSERT_TRUE (cq.renderInBlocks (x.data(), n, 128, frames, band, 1, [&] (int first, int count, const float* rows) {
        EXPECT_EQ (first, expectedFirst);
        expectedFirst = first + count;
        std::copy_n (rows, count, blocks.begin() + first);
        ++calls;
        return true;
    }));
    // The check inside the callback cannot notice a missing tail; this one does.
    EXPECT_EQ (expectedFirst, frames);
    EXPECT_GE (calls, 3);
    EXPECT_EQ (blocks, row);

    // The double samples render as their float values do.
    const std::vector<double> wide (x.begin(), x.end());
    std::vector<float> fromDoubles ((size_t) frames);
    // These doubles were widened from floats, so narrowing them loses nothing and the result can
    // be compared exactly.
    ASSERT_TRUE (cq.render (wide.data(), n, 128, frames, band, 1, fromDoubles.data(), frames));
    EXPECT_EQ (fromDoubles, row);
}
