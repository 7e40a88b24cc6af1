/*
 * Tests the path from audio blocks to drawn waveform. A display takes blocks in, mixing them to
 * mono if asked, and adds them to a summary that holds a minimum and a maximum byte per cell and
 * channel. The renderer shares that summary and reduces it to one peak pair per pixel, or reads an
 * exact source instead when a pixel covers no more than a cell. New blocks must invalidate the
 * renderer's cache, or old peaks would be drawn again. Expected peaks are worked out here by plain
 * loops over the samples or cells.
 */
#include "waveform/JuceWaveformRenderer.h"
#include "waveform/WaveformDisplay.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <random>

namespace
{
    // A fixed seed repeats the same samples on each run. The default scale of 1.1 goes beyond full
    // scale, so clamping is exercised too.
    juce::AudioBuffer<float> noise (int channels, int samples, unsigned seed, float scale = 1.1f)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> dist (-scale, scale);
        juce::AudioBuffer<float> b (channels, samples);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                b.setSample (c, i, dist (rng));
        return b;
    }

    // Reference result for one cell, over samples from up to but not including to. The range must
    // hold at least one sample, or the starting limits themselves would be quantised.
    std::pair<int8_t, int8_t> bruteCell (const juce::AudioBuffer<float>& b, int ch, int from, int to)
    {
        float mn = std::numeric_limits<float>::max(), mx = std::numeric_limits<float>::lowest();
        for (int i = from; i < to; ++i)
        {
            mn = std::min (mn, b.getSample (ch, i));
            mx = std::max (mx, b.getSample (ch, i));
        }
        int8_t lo = WaveformDisplayData::quantise (mn), hi = WaveformDisplayData::quantise (mx);
        if (lo == hi)
        {
            // A flat cell is widened upwards, 0 to 0..1, but at the ceiling it has to grow
            // downwards, to 126..127, because 128 does not fit in int8_t.
            if (hi == 127)
                lo = 126;
            else
                ++hi;
        }
        return { lo, hi };
    }

    // The audio itself as an exact peak source.
    struct BufferSupplier : AudioMinMaxSupplier<float>
    {
        explicit BufferSupplier (const juce::AudioBuffer<float>& b) : buffer (b) {}
        int64_t getNumSamples() const override { return buffer.getNumSamples(); }
        std::pair<float, float> getMinMax (int ch, int start, int n) const override
        {
            // Counted even when the request turns out empty, so a test sees each time the renderer
            // asks.
            ++calls;
            // A request running over the end is shortened, for example 10 samples asked for 4
            // before the end read 4. One that starts at or past the end gives a flat zero.
            n = std::min (n, buffer.getNumSamples() - start);
            if (n <= 0)
                return { 0.0f, 0.0f };
            auto r = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (ch, start), n);
            return { r.getStart(), r.getEnd() };
        }
        // Only a reference is held, so the buffer must outlive any reading through the supplier.
        const juce::AudioBuffer<float>& buffer;
        // Mutable because the counting happens inside a const method.
        mutable int calls = 0;
    };

    // Records what the display asks for and paints nothing, so band layout and invalidation can be
    // checked without looking at pixels.
    struct RendererSpy : WaveformRenderer
    {
        void invalidate() override { ++invalidations; }
        void drawChannel (juce::Graphics&, const juce::Rectangle<int>& area, int channel, double, double, float) override
        {
            areas.push_back (area);
            channels.push_back (channel);
        }
        void drawChannelPair (juce::Graphics&, const juce::Rectangle<int>&, int, int, double, double, float) override {}
        void setExactSource (AudioMinMaxSupplier<float>* s) override { source = s; }
        std::vector<juce::Rectangle<int>> areas;
        std::vector<int> channels;
        int invalidations = 0;
        AudioMinMaxSupplier<float>* source = nullptr;
    };
}

TEST (WaveformDisplayData, QuantisesRoundingTiesToEvenAndClamping)
{
    struct Case { float v; int q; };
    // Values are scaled by 127 before rounding: 0.5 gives 63.5 and then 64, and -1.01 gives
    // -128.27 and then -128. The low side therefore reaches one step further than -1.0 does, while
    // anything above 1.0 stops at 127. NaN has to be caught and becomes 0.
    const Case cases[] = { { 1.0f, 127 }, { -1.0f, -127 }, { -1.01f, -128 }, { 0.5f, 64 }, { -0.5f, -64 },
                           { 1.5f / 127.0f, 2 }, { 2.0f, 127 }, { -5.0f, -128 }, { 0.0f, 0 },
                           { std::numeric_limits<float>::infinity(), 127 },
                           { -std::numeric_limits<float>::infinity(), -128 },
                           { std::numeric_limits<float>::quiet_NaN(), 0 } };
    for (const auto& c : cases)
        EXPECT_EQ ((int) WaveformDisplayData::quantise (c.v), c.q) << c.v;
}

TEST (WaveformDisplayData, CellsMatchBruteForceForEveryBlockSize)
{
    const int total = 20000;
    const auto audio = noise (2, total, 7);
    // Sizes around 1024 make blocks end just before, on and just after a cell border, and 37 fits
    // none of the cell sizes but 1, so cells are filled in several pieces.
    const int blockSizes[] = { 1, 37, 512, 1023, 1024, 1025, 4096, 20000 };
    const int cellSizes[] = { 1, 7, 256, 1024 };
    for (int spc : cellSizes)
        for (int block : blockSizes)
        {
            if (spc == 1 && block == 1)
                continue; // slow and adds nothing
            WaveformDisplay display (std::make_shared<WaveformDisplayData> (spc, total, 44100, 2), false);
            // The last block is usually short: with 37 samples a block, 540 blocks reach 19980 and
            // 20 samples remain.
            for (int at = 0; at < total; at += block)
                display.addBlock (audio, at, std::min (block, total - at));
            const auto& d = *display.data;
            ASSERT_EQ (d.samplesAdded, total);
            // A started cell counts as a whole one. With 7 samples a cell, 20000 samples need 2858
            // cells and the last holds a single sample.
            ASSERT_EQ (d.cellsPerChannel, (total + spc - 1) / spc);
            for (int c = 0; c < 2; ++c)
                for (int64_t k = 0; k < d.cellsPerChannel; ++k)
                {
                    // The end is cut at the total, as the last cell may be partly filled: with
                    // 1024 samples a cell it covers 19456 to 20000. Each channel stores its bytes
                    // as minimum, maximum, minimum, maximum.
                    const auto [lo, hi] = bruteCell (audio, c, (int) k * spc, (int) std::min<int64_t> (total, (k + 1) * spc));
                    ASSERT_EQ (d.getChannel (c)[k * 2], lo) << "spc " << spc << " block " << block << " cell " << k;
                    ASSERT_EQ (d.getChannel (c)[k * 2 + 1], hi) << "spc " << spc << " block " << block << " cell " << k;
                }
        }
}

TEST (WaveformDisplayData, BlocksContinueTheCellTheyStartIn)
{
    juce::AudioBuffer<float> a (1, 1500), b (1, 600);
    a.clear();
    b.clear();
    a.setSample (0, 10, 0.5f);   // cell 0
    a.setSample (0, 1400, -0.5f); // cell 1, first part
    b.setSample (0, 100, 1.0f);  // sample 1600: cell 1, second part
    b.setSample (0, 590, 0.25f); // sample 2090: cell 2
    WaveformDisplayData d (1024, 2100, 44100, 1);
    const float* pa[] = { a.getReadPointer (0) };
    const float* pb[] = { b.getReadPointer (0) };
    // The start argument is 0 both times, as it counts within the block handed in. Where the
    // samples land in the song follows from samplesAdded, so the second block begins at 1500, in
    // the middle of cell 1 (1024 to 2047).
    d.addSamples (pa, 0, 1500);
    d.addSamples (pb, 0, 600);
    const int8_t* row = d.getChannel (0);
    EXPECT_EQ (row[0], 0);
    EXPECT_EQ (row[1], 64);
    // This minimum came with the first block and the maximum beside it with the second. Restarting
    // the cell at the block border would lose the -64.
    EXPECT_EQ (row[2], -64);
    EXPECT_EQ (row[3], 127);
    EXPECT_EQ (row[4], 0);
    EXPECT_EQ (row[5], 32);
    EXPECT_EQ (d.samplesAdded, 2100);
}

// Silence and constant full scale both have equal extremes, which would leave a cell with no
// height. Silence becomes 0..1 and full scale 126..127.
TEST (WaveformDisplayData, EveryCellSpansAtLeastOneStep)
{
    juce::AudioBuffer<float> b (2, 64);
    juce::FloatVectorOperations::fill (b.getWritePointer (0), 0.0f, 64);
    juce::FloatVectorOperations::fill (b.getWritePointer (1), 1.0f, 64);
    WaveformDisplay display (std::make_shared<WaveformDisplayData> (64, 64, 44100, 2), false);
    display.addBlock (b, 0, 64);
    EXPECT_EQ (display.data->getChannel (0)[0], 0);
    EXPECT_EQ (display.data->getChannel (0)[1], 1);
    EXPECT_EQ (display.data->getChannel (1)[0], 126);
    EXPECT_EQ (display.data->getChannel (1)[1], 127);
}

TEST (WaveformDisplayData, EmptyChannellessAndOverlongInputAreSafe)
{
    // A cell size of 0 is raised to 1 and one cell is still allocated, so later divisions and
    // index clamps have something to work with. A rate of 0 gives a duration of 0.
    WaveformDisplayData empty (0, 0, 0, 2); // no samples, no cell size, no rate
    EXPECT_EQ (empty.samplesPerCell, 1);
    EXPECT_EQ (empty.cellsPerChannel, 1);
    EXPECT_EQ (empty.getDuration(), 0.0);

    WaveformDisplayData none (1024, 5000, 44100, 0);
    const auto b = noise (1, 100, 1);
    const float* p[] = { b.getReadPointer (0) };
    // With no channels there is nowhere to store peaks, but the position still advances and
    // getChannel answers with null.
    none.addSamples (p, 0, 100);
    EXPECT_EQ (none.samplesAdded, 100);
    EXPECT_EQ (none.getChannel (0), nullptr);

    WaveformDisplayData many (16, 100, 44100, 99);
    EXPECT_EQ (many.numChannels, WaveformDisplayData::maxChannels);

    // Past the length: counted, not stored, nothing written out of bounds.
    WaveformDisplayData shortOne (16, 32, 44100, 1);
    const auto longer = noise (1, 100, 2);
    const float* q[] = { longer.getReadPointer (0) };
    shortOne.addSamples (q, 0, 100);
    EXPECT_EQ (shortOne.samplesAdded, 100);
    // 32 samples in cells of 16 make two cells of two bytes. The counter may run past the length,
    // but the storage must not grow with it.
    EXPECT_EQ (shortOne.cells.size(), 4u);
}

TEST (WaveformDisplayData, CountsBeyondThirtyTwoBits)
{
    const int64_t length = 3'000'000'000LL; // about 19 hours at 44.1 kHz
    // Cells of 1048576 samples keep the summary tiny: 3000000000 samples need 2862 of them, the
    // last one started by a remainder of 24064.
    WaveformDisplayData d (1 << 20, length, 44100, 1);
    EXPECT_EQ (d.cellsPerChannel, (length + (1 << 20) - 1) >> 20);
    EXPECT_NEAR (d.getDuration(), length / 44100.0, 1e-6);
    // The position is set by hand to ten samples before the end, which tests the large offsets
    // without feeding hours of audio.
    d.samplesAdded = length - 10;
    juce::AudioBuffer<float> b (1, 10);
    juce::FloatVectorOperations::fill (b.getWritePointer (0), -1.0f, 10);
    const float* p[] = { b.getReadPointer (0) };
    d.addSamples (p, 0, 10);
    EXPECT_EQ (d.samplesAdded, length);
    EXPECT_EQ (d.getChannel (0)[(d.cellsPerChannel - 1) * 2], -127);
    // The filled count follows samplesAdded, not what was written: only the last cell received
    // audio here, yet all of them count.
    EXPECT_EQ (d.getNumFilledCells(), d.cellsPerChannel);
}

TEST (WaveformDisplay, MixesToMonoWithTheGainOfTheChannelCount)
{
    // Constant frames: (1, 1) gives 1.0, (1, -1) gives 0, three channels are
    // summed and scaled by 0.35355339, as is a single channel.
    struct Case { std::vector<float> frame; float mono; };
    // Three ones add up to about 1.06 and clamp to 127. The single 0.5 comes to about 0.177, which
    // is 22 after rounding.
    const Case cases[] = { { { 1.0f, 1.0f }, 1.0f }, { { 1.0f, -1.0f }, 0.0f },
                           { { 1.0f, 1.0f, 1.0f }, 3 * 0.35355339f }, { { 0.5f }, 0.5f * 0.35355339f } };
    for (const auto& c : cases)
    {
        const int channels = (int) c.frame.size();
        juce::AudioBuffer<float> b (channels, 70000); // more than one 65536-sample chunk
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (b.getWritePointer (ch), c.frame[(size_t) ch], 70000);
        // One cell spans the whole block, so the first 65536 samples and the remaining 4464 must
        // meet in the same cell. A chunk mixed wrongly would spread its extremes.
        WaveformDisplay display (std::make_shared<WaveformDisplayData> (70000, 70000, 44100, 1), true);
        display.addBlock (b, 0, 70000);
        const int q = WaveformDisplayData::quantise (c.mono);
        // A constant signal gives a flat cell, so the widening by one step applies: 22 is stored
        // as 22..23 and 127 as 126..127.
        EXPECT_EQ ((int) display.data->getChannel (0)[0], q == 127 ? 126 : q) << channels;
        EXPECT_EQ ((int) display.data->getChannel (0)[1], q == 127 ? 127 : q + 1) << channels;
        EXPECT_EQ (display.data->samplesAdded, 70000);
    }
}

TEST (WaveformDisplay, DrawsAllChannelsInBandsAndInvalidatesOnNewBlocks)
{
    WaveformDisplay display (std::make_shared<WaveformDisplayData> (16, 1000, 44100, 3), false);
    auto spy = std::make_unique<RendererSpy>();
    // The display takes ownership of the spy, so a plain pointer is kept for reading its records;
    // it is valid while the display keeps this renderer.
    auto* s = spy.get();
    display.renderer = std::move (spy);
    juce::Image img (juce::Image::ARGB, 50, 100, true);
    juce::Graphics g (img);
    display.drawAllChannels (g, { 0, 0, 50, 100 }, 0.0, 1.0, 1.0f);
    ASSERT_EQ (s->areas.size(), 3u);
    // 100 rows do not divide by three. The bands touch without gaps, and the last one takes the
    // spare row.
    EXPECT_EQ (s->areas[0], juce::Rectangle<int> (0, 0, 50, 33));
    EXPECT_EQ (s->areas[1], juce::Rectangle<int> (0, 33, 50, 33));
    EXPECT_EQ (s->areas[2], juce::Rectangle<int> (0, 66, 50, 34));

    display.addBlock (noise (3, 100, 3), 0, 100);
    // Drawing earlier has not invalidated anything; the single count comes from the block.
    EXPECT_EQ (s->invalidations, 1);
    BufferSupplier none (juce::AudioBuffer<float> (1, 1));
    display.setExactSource (&none);
    EXPECT_EQ (s->source, &none);
}

namespace
{
    // Per-pixel peaks the renderer must find, worked out independently.
    std::pair<int, int> expectedSummaryPixel (const WaveformDisplayData& d, int ch, double start, double spp, int i)
    {
        const double cps = (double) d.sampleRate / d.samplesPerCell;
        double t0 = start;
        // The start is summed pixel by pixel, not multiplied, as the tiny error of a running sum
        // can tip the rounding to another cell.
        for (int j = 0; j < i; ++j)
            t0 += spp;
        // Times past the end are held on the last cell. At 44100 Hz and 1024 samples a cell there
        // are about 43.07 cells a second, so 1.0 s falls on cell 43.
        const auto k0 = std::min (d.cellsPerChannel - 1, (int64_t) std::nearbyint (t0 * cps));
        const auto k1 = std::min (d.cellsPerChannel - 1, (int64_t) std::nearbyint ((t0 + spp) * cps));
        int lo = 127, hi = -128;
        for (auto k = std::max<int64_t> (0, k0); k <= k1; ++k)
        {
            lo = std::min<int> (lo, d.getChannel (ch)[k * 2]);
            hi = std::max<int> (hi, d.getChannel (ch)[k * 2 + 1]);
        }
        return k1 < std::max<int64_t> (0, k0) ? std::pair { 0, 0 } : std::pair { lo, hi };
    }
}

TEST (JuceWaveformRenderer, PixelPeaksMatchCellsAndExactAudioAcrossZooms)
{
    const int total = 200000;
    const auto audio = noise (2, total, 11, 0.9f);
    auto data = std::make_shared<WaveformDisplayData> (1024, total, 44100, 2);
    WaveformDisplay display (data, false);
    display.addBlock (audio, 0, total);
    BufferSupplier exact (audio);

    struct Zoom { double start, end; int pixels; bool exactExpected; };
    // Given an exact source, just the last zoom stays on the summary: 3 s over 97 pixels is about
    // 1364 samples each. The whole song at 300 pixels has about 667, already less than a cell.
    const Zoom zooms[] = { { 0.0, total / 44100.0, 300, false },   // whole song
                           { 1.0, 2.0, 1000, false },              // 44 samples a pixel is below a cell ...
                           { 0.5, 0.51, 400, false },               // ... as is this
                           { 0.25, 3.25, 97, false } };
    for (bool withExact : { false, true })
        for (const auto& z : zooms)
        {
            JuceWaveformRenderer r (withExact ? &exact : nullptr, data);
            ASSERT_TRUE (r.refillCache (z.pixels, z.start, z.end));
            const auto& c = r.getCache();
            const double spp = (z.end - z.start) / z.pixels;
            // Both conditions count: a source must be there, and a pixel must cover at most the
            // 1024 samples of a cell. Any coarser view reads the summary even with a source.
            const bool exactPath = withExact && spp * 44100 <= 1024;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < z.pixels; ++i)
                {
                    std::pair<int, int> want;
                    if (exactPath)
                    {
                        double t0 = z.start;
                        for (int j = 0; j < i; ++j)
                            t0 += spp;
                        const auto s = (int64_t) std::nearbyint (t0 * 44100);
                        const auto e = std::min<int64_t> (total, (int64_t) std::nearbyint ((t0 + spp) * 44100));
                        float lo = 1e9f, hi = -1e9f;
                        // At least one sample is read even if both ends round to the same one.
                        // Without that, lo and hi would keep their starting values.
                        for (auto k = s; k < std::max (e, s + 1); ++k)
                        {
                            lo = std::min (lo, audio.getSample (ch, (int) k));
                            hi = std::max (hi, audio.getSample (ch, (int) k));
                        }
                        // Exact peaks are not widened, unlike cells: a pixel holding one sample
                        // has the same value twice.
                        want = { WaveformDisplayData::quantise (lo), WaveformDisplayData::quantise (hi) };
                    }
                    else
                        want = expectedSummaryPixel (*data, ch, z.start, spp, i);
                    ASSERT_EQ (c.pair (ch, i)[0], want.first) << z.start << " px " << i << " exact " << exactPath;
                    ASSERT_EQ (c.pair (ch, i)[1], want.second) << z.start << " px " << i << " exact " << exactPath;
                }
        }
}

TEST (JuceWaveformRenderer, RedrawingTheSameRangeReadsNothingUntilInvalidated)
{
    const auto audio = noise (1, 50000, 5);
    auto data = std::make_shared<WaveformDisplayData> (1024, 50000, 44100, 1);
    WaveformDisplay display (data, false);
    // Half the audio is enough, as the view from 0 to 0.2 s needs only the first 8820 samples.
    display.addBlock (audio, 0, 25000);
    BufferSupplier exact (audio);
    display.setExactSource (&exact);

    juce::Image img (juce::Image::ARGB, 200, 50, true);
    juce::Graphics g (img);
    g.setColour (juce::Colours::white);
    display.drawChannel (g, { 0, 0, 200, 50 }, 0, 0.0, 0.2, 1.0f); // 44 samples a pixel: exact
    // No renderer was set by the test, so this is the one the display provides itself.
    auto* r = dynamic_cast<JuceWaveformRenderer*> (display.getRenderer());
    ASSERT_NE (r, nullptr);
    const int calls = exact.calls;
    EXPECT_GT (calls, 0);
    display.drawChannel (g, { 0, 50, 200, 50 }, 0, 0.0, 0.2, 1.0f);
    // The unchanged call count shows that no audio was read again, and the refill count that the
    // first peaks are still in use.
    EXPECT_EQ (exact.calls, calls);
    EXPECT_EQ (r->numRefills, 1);

    // These samples start at 25000, well outside the view, and still force a refill: invalidation
    // does not look at the visible range.
    display.addBlock (audio, 25000, 100);
    display.drawChannel (g, { 0, 0, 200, 50 }, 0, 0.0, 0.2, 1.0f);
    EXPECT_EQ (r->numRefills, 2);

    // Nothing can be drawn: the cache stays marked for refilling.
    EXPECT_FALSE (r->refillCache (0, 0.0, 1.0));
    EXPECT_FALSE (r->refillCache (100, 1.0, 1.0));
    EXPECT_FALSE (r->refillCache (100, 2.0, 1.0));
    EXPECT_TRUE (r->getCache().needsRefill);
    // With a rate of 0, times cannot be turned into cells, so this refill is refused although
    // width and range are valid.
    auto silent = std::make_shared<WaveformDisplayData> (1024, 1000, 0, 1);
    JuceWaveformRenderer noRate (nullptr, silent);
    EXPECT_FALSE (noRate.refillCache (100, 0.0, 1.0));
}

TEST (JuceWaveformRenderer, PastTheSummarisedAudioTheOutlineRunsFlatAtZero)
{
    // A song still loading (a second of four in), and a range past the song's
    // end: there the outline is a hairline on the centre row, nothing else.
    const int total = 44100 * 4;
    juce::AudioBuffer<float> loud (1, total);
    // The sign flips with each sample, so any pixel that covers two or more samples shows the full
    // swing and differs clearly from a flat line.
    for (int i = 0; i < total; ++i)
        loud.setSample (0, i, i % 2 == 0 ? 0.9f : -0.9f);
    struct Case { bool exact; int width; double start, end; int loadedSamples; const char* what; };
    const Case cases[] = {
        { false, 200, 0.0, 4.0, total / 4, "loading, from the summary (882 samples a pixel)" },
        { true, 400, 0.0, 2.0, total / 4, "loading, exact (220 samples a pixel)" },
        { false, 200, 2.0, 6.0, total, "past the end, from the summary" },
        { true, 400, 3.0, 5.0, total, "past the end, exact" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto data = std::make_shared<WaveformDisplayData> (1024, total, 44100, 1);
        WaveformDisplay display (data, false);
        display.addBlock (loud, 0, c.loadedSamples);
        // In the loading cases the supplier holds all 4 s while the summary has 1 s. The flat line
        // after that shows that the summary's progress decides where drawing of peaks ends, not
        // the source's length.
        BufferSupplier exact (loud);           // the source itself may be further on
        if (c.exact)
            display.setExactSource (&exact);
        juce::Image img (juce::Image::ARGB, c.width, 100, true);
        {
            // The inner scope ends the Graphics before the image is read, so that the drawing is
            // complete by then.
            juce::Graphics g (img);
            g.setColour (juce::Colours::white);
            display.drawChannel (g, { 0, 0, c.width, 100 }, 0, c.start, c.end, 1.0f);
        }
        const double audioEnd = (double) c.loadedSamples / 44100.0;
        // Number of columns with audio: for 0 to 4 s over 200 pixels a column is 0.02 s, so 1 s of
        // loaded audio fills 50.
        const int audioPixels = (int) std::ceil ((audioEnd - c.start) / ((c.end - c.start) / c.width));
        // Peaks of 0.9 reach to about row 5 of 100, so row 20 is well inside the shape.
        EXPECT_GT (img.getPixelAt (audioPixels / 2, 20).getAlpha(), 200);
        // Two columns are skipped, as the outline may still slope down from the last peak there.
        for (int x = audioPixels + 2; x < c.width; x += 7)
        {
            int inkRows = 0;
            for (int y = 0; y < 100; ++y)
            {
                const auto alpha = img.getPixelAt (x, y).getAlpha();
                // Ink is allowed only in rows 48 to 51 around the centre, and at least one of them
                // must have some, so neither leftover peaks nor a gap gets through.
                if (y < 48 || y > 51)
                {
                    ASSERT_EQ (alpha, 0) << "x " << x << " y " << y;
                }
                inkRows += alpha > 0;
            }
            ASSERT_GT (inkRows, 0) << "x " << x << ": the flat line is missing";
        }
        if (c.exact)
        {
            testenv::writePng (img, testenv::snapshotFile ("waveform-flat-past-the-audio.png"));
        }
    }
}

TEST (JuceWaveformRenderer, OutlineFillsBetweenPeaksAndRespectsTheClip)
{
    // A square wave at +-0.5: the outline spans a quarter of the height each side.
    const int total = 44100;
    juce::AudioBuffer<float> sq (1, total);
    for (int i = 0; i < total; ++i)
        sq.setSample (0, i, (i / 50) % 2 == 0 ? 0.5f : -0.5f);
    auto data = std::make_shared<WaveformDisplayData> (1024, total, 44100, 1);
    WaveformDisplay display (data, false);
    display.addBlock (sq, 0, total);
    juce::Image img (juce::Image::ARGB, 100, 256, true);
    {
        juce::Graphics g (img);
        // The clip leaves columns 20 to 49. Column 30 must therefore be painted, while 10 and 60
        // stay empty although the waveform covers them.
        g.reduceClipRegion (20, 0, 30, 256);
        g.setColour (juce::Colours::white);
        display.drawChannel (g, { 0, 0, 100, 256 }, 0, 0.0, 1.0, 1.0f);
    }
    // y(64) = 128 - 64 = 64 and y(-64) = 192.
    EXPECT_GT (img.getPixelAt (30, 128).getAlpha(), 200);
    // Rows 66 and 190 lie two pixels inside the edges, and 60 and 196 four outside, which leaves
    // room for soft edges.
    EXPECT_GT (img.getPixelAt (30, 66).getAlpha(), 200);
    EXPECT_GT (img.getPixelAt (30, 190).getAlpha(), 200);
    EXPECT_EQ (img.getPixelAt (30, 60).getAlpha(), 0);
    EXPECT_EQ (img.getPixelAt (30, 196).getAlpha(), 0);
    EXPECT_EQ (img.getPixelAt (10, 128).getAlpha(), 0);
    EXPECT_EQ (img.getPixelAt (60, 128).getAlpha(), 0);
    // A channel the summary lacks draws nothing.
    juce::Image other (juce::Image::ARGB, 100, 256, true);
    {
        juce::Graphics g (other);
        g.setColour (juce::Colours::white);
        display.drawChannel (g, { 0, 0, 100, 256 }, 1, 0.0, 1.0, 1.0f);
        // Channel 0 exists and 3 does not; one missing partner is enough to leave out the whole
        // pair.
        display.drawChannelPair (g, { 0, 0, 100, 256 }, 0, 3, 0.0, 1.0, 1.0f);
    }
    EXPECT_EQ (other.getPixelAt (30, 128).getAlpha(), 0);
}
