/*
 * Turns a time range of audio into one minimum and maximum per pixel and fills the outline they
 * form. Both draw methods go through drawOutline(), which has refillCache() update the peaks for
 * the whole area and then builds a path for the clipped columns only. The cache is reused while
 * pixel count, channel count and time range stay the same, so audio summarised later shows after
 * invalidate() or a change of view.
 */
#include "waveform/JuceWaveformRenderer.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
    // Nearest integer, ties to even (the default floating-point rounding).
    int64_t roundEven (double v) noexcept
    {
        // Casting an infinity or NaN to an integer is undefined, so they are answered here, NaN
        // with 0.
        if (! std::isfinite (v))
            return v > 0 ? INT64_MAX / 2 : (v < 0 ? INT64_MIN / 2 : 0);
        // 2.5 gives 2 and 3.5 gives 4. The clamp keeps the value inside the range of int64_t,
        // outside which the cast is undefined.
        return (int64_t) std::nearbyint (std::clamp (v, -4.0e18, 4.0e18));
    }
}

JuceWaveformRenderer::JuceWaveformRenderer (AudioMinMaxSupplier<float>* source, std::shared_ptr<WaveformDisplayData> d)
    : exactSource (source), cache (std::make_unique<WaveformRenderCache>()), data (std::move (d))
{
}

bool JuceWaveformRenderer::refillCache (int numPixels, double startTime, double endTime)
{
    auto& c = *cache;
    if (data == nullptr)
    {
        c.needsRefill = true;
        return false;
    }
    const auto& d = *data;
    const double rate = d.sampleRate;
    const double secondsPerPixel = numPixels > 0 ? (endTime - startTime) / numPixels : 0.0;
    // The negated comparison also refuses NaN, which a plain <= 0.0 would let through.
    if (numPixels <= 0 || ! (secondsPerPixel > 0.0) || ! std::isfinite (secondsPerPixel) || rate <= 0.0)
    {
        c.needsRefill = true;
        return false;
    }
    if (! c.needsRefill && c.numPixels == numPixels && c.numChannels == d.numChannels && c.start == startTime
        && c.secondsPerPixel == secondsPerPixel)
        return true;

    ++numRefills;
    c.numPixels = numPixels;
    c.numChannels = d.numChannels;
    c.start = startTime;
    c.secondsPerPixel = secondsPerPixel;
    c.needsRefill = false;
    const size_t needed = (size_t) d.numChannels * (size_t) numPixels * 2;
    // The buffer only grows, so a narrower view uses its front part and allocates nothing.
    if (c.cells.size() < needed)
        c.cells.resize (needed);
    std::fill (c.cells.begin(), c.cells.begin() + (std::ptrdiff_t) needed, (int8_t) 0);

    // Pixels past the audio summarised so far (still loading, or past the
    // song's end) keep the pair (0, 0): a flat line at 0.
    const int64_t stored = std::min (d.samplesAdded, d.numSamples);

    // At 44100 Hz with 256 samples a cell, a pixel of 0.005 s spans 220.5 samples and is read from
    // the audio; one of 0.01 s spans 441 and comes from the cells.
    if (exactSource != nullptr && secondsPerPixel * rate <= d.samplesPerCell)
    {
        // INT_MAX is among the bounds because getMinMax() is called with int positions.
        const int64_t available = std::min ({ exactSource->getNumSamples(), stored, (int64_t) INT_MAX });
        int64_t s = std::max<int64_t> (0, roundEven (startTime * rate));
        double t = startTime;
        for (int i = 0; i < numPixels; ++i)
        {
            t += secondsPerPixel;
            const int64_t stop = std::min (available, roundEven (t * rate));
            // Pixels that end at or before time 0 stay flat, like those past the available audio.
            if (s < available && stop > 0)
            {
                // Below one sample a pixel, stop can equal s. Reading at least one sample makes
                // neighbouring pixels repeat it instead of dropping to 0.
                const int n = (int) std::max<int64_t> (1, stop - s);
                for (int ch = 0; ch < d.numChannels; ++ch)
                {
                    const auto [mn, mx] = exactSource->getMinMax (ch, (int) s, n);
                    auto* p = c.pair (ch, i);
                    p[0] = WaveformDisplayData::quantise (mn);
                    p[1] = WaveformDisplayData::quantise (mx);
                }
            }
            // The next pixel starts where this one stopped, so no sample is left out; max holds s
            // at 0 while stop is negative.
            s = std::max (s, stop);
        }
    }
    else
    {
        // This is -1 while no cell is filled, and then no pixel passes the test of k1 below.
        const int64_t lastCell = d.getNumFilledCells() - 1;
        const double cellsPerSecond = rate / d.samplesPerCell;
        for (int ch = 0; ch < d.numChannels; ++ch)
        {
            const int8_t* row = d.channels[(size_t) ch];
            double t = startTime;
            int64_t k0 = roundEven (t * cellsPerSecond);
            for (int i = 0; i < numPixels; ++i)
            {
                t += secondsPerPixel;
                const int64_t next = roundEven (t * cellsPerSecond);
                // At 2.5 cells a pixel from time 0 the rounded bounds are 0, 2 and 5: the first
                // pixel takes cells 0 to 2, the second 2 to 5.
                const int64_t k1 = std::min (lastCell, next);
                const int64_t from = std::max<int64_t> (0, k0);
                if (k1 >= from)
                {
                    // Starting from the opposite extremes makes the first cell replace both
                    // values.
                    int8_t mn = 127, mx = -128;
                    for (int64_t k = from; k <= k1; ++k)
                    {
                        mn = std::min (mn, row[k * 2]);
                        mx = std::max (mx, row[k * 2 + 1]);
                    }
                    auto* p = c.pair (ch, i);
                    p[0] = mn;
                    p[1] = mx;
                }
                // Neighbours share their boundary cell; past the last filled
                // cell nothing is shared, so the pixels there stay at 0.
                k0 = next;
            }
        }
    }
    return true;
}

void JuceWaveformRenderer::drawChannel (juce::Graphics& g, const juce::Rectangle<int>& area, int channel,
                                        double startTime, double endTime, float verticalZoom)
{
    drawOutline (g, area, channel, channel, startTime, endTime, verticalZoom);
}

void JuceWaveformRenderer::drawChannelPair (juce::Graphics& g, const juce::Rectangle<int>& area, int channelA,
                                            int channelB, double startTime, double endTime, float verticalZoom)
{
    drawOutline (g, area, channelA, channelB, startTime, endTime, verticalZoom);
}

void JuceWaveformRenderer::drawOutline (juce::Graphics& g, const juce::Rectangle<int>& area, int channelA,
                                        int channelB, double startTime, double endTime, float verticalZoom)
{
    // Comes before the channel check because the refill sets c.numChannels. It gets the area's
    // full width, not the clip's, so partial repaints share one cache.
    if (! refillCache (area.getWidth(), startTime, endTime))
        return;
    const auto& c = *cache;
    if (channelA < 0 || channelB < 0 || channelA >= c.numChannels || channelB >= c.numChannels)
        return;

    const auto clip = g.getClipBounds();
    if (clip.isEmpty())
        return;
    const int left = std::max (clip.getX(), area.getX());
    // One pixel past the clip so that the outline runs on into the next paint.
    int right = std::min (area.getX() + std::max (std::min (area.getWidth(), c.numPixels), 0),
                          clip.getX() + std::max (clip.getWidth(), -1) + 1);
    const int clipTop = std::max (clip.getY(), area.getY());
    const int clipBottom = std::min (area.getBottom(), clip.getBottom());
    if (right <= left || clipBottom <= clipTop)
        return;

    const float top = (float) area.getY(), bottom = (float) area.getBottom();
    const float mid = (top + bottom) * 0.5f;
    // At zoom 1 the 256 steps fill the height: 100 pixels give about 0.39 a step, so -128 lies 50
    // below the middle.
    const float scale = verticalZoom * (bottom - top) / 256.0f;
    auto yOf = [&] (int v) { return mid - scale * (float) v; };
    auto clampY = [&] (float y) { return std::clamp (y, top, bottom); };

    const int n = right - left;
    // Cache columns count from the area's left edge: an area at 100 with a clip from 300 gives
    // first = 200.
    const int first = left - area.getX();
    auto maxAt = [&] (int k) {
        const auto* a = c.pair (channelA, first + k);
        const auto* b = c.pair (channelB, first + k);
        return (int) std::max (a[1], b[1]);
    };
    auto minAt = [&] (int k) {
        const auto* a = c.pair (channelA, first + k);
        const auto* b = c.pair (channelB, first + k);
        return (int) std::min (a[0], b[0]);
    };

    juce::Path path;
    path.preallocateSpace (3 * (2 * n + 4));
    path.startNewSubPath ((float) left, std::max (top, yOf (maxAt (0)) - 0.3f));
    for (int k = 1; k < n; ++k)
        path.lineTo ((float) (left + k), clampY (yOf (maxAt (k)) - 0.3f));
    // Carries the last column to its right edge; with n = 1 the shape would otherwise have no
    // width.
    path.lineTo ((float) (left + n), clampY (yOf (maxAt (n - 1)) - 0.3f));
    path.lineTo ((float) (left + n), clampY (yOf (minAt (n - 1)) + 0.3f));
    for (int k = n - 1; k >= 0; --k)
        path.lineTo ((float) (left + k), clampY (yOf (minAt (k)) + 0.3f));
    path.closeSubPath();
    g.fillPath (path);
}
