/*
 * Reduces audio to a minimum and maximum byte per channel and cell, a cell being a fixed number of
 * samples. All pairs lie in one block of memory sized at construction, with a row pointer for each
 * channel. Samples are appended at a running position shared by the channels, and a cell may be
 * filled by several blocks.
 */
#include "waveform/WaveformDisplayData.h"

#include <JuceHeader.h>
#include <algorithm>
#include <cmath>

WaveformDisplayData::WaveformDisplayData (int spc, int64_t samples, int rate, int numCh)
    : samplesPerCell (std::max (1, spc)), numSamples (std::max<int64_t> (0, samples)), sampleRate (std::max (0, rate)),
      numChannels (std::clamp (numCh, 0, maxChannels))
{
    // Rounds up so a partial last cell counts: 1000 samples at 256 per cell give 4. Even an empty
    // summary has one cell.
    cellsPerChannel = std::max<int64_t> (1, (numSamples + samplesPerCell - 1) / samplesPerCell);
    cells.assign ((size_t) numChannels * (size_t) cellsPerChannel * 2, 0);
    // The rows point into cells, so that vector must not be resized afterwards.
    for (int c = 0; c < numChannels; ++c)
        channels[(size_t) c] = cells.data() + (size_t) c * (size_t) cellsPerChannel * 2;
}

int8_t WaveformDisplayData::quantise (float v) noexcept
{
    const float r = std::nearbyint (v * 127.0f); // default rounding: nearest, ties to even
    // A NaN would pass through the clamp, and converting it to an integer is undefined.
    if (std::isnan (r))
        return 0;
    return (int8_t) std::clamp (r, -128.0f, 127.0f);
}

double WaveformDisplayData::getDuration() const noexcept
{
    return sampleRate > 0 ? (double) numSamples / (double) sampleRate : 0.0;
}

const int8_t* WaveformDisplayData::getChannel (int channel) const noexcept
{
    return channel >= 0 && channel < numChannels ? channels[(size_t) channel] : nullptr;
}

int64_t WaveformDisplayData::getNumFilledCells() const noexcept
{
    // More samples may be added than were announced, so the count is capped first.
    const auto stored = std::min (samplesAdded, numSamples);
    return std::min (cellsPerChannel, (stored + samplesPerCell - 1) / samplesPerCell);
}

void WaveformDisplayData::addSamples (const float* const* channelData, int startOffset, int count)
{
    if (count <= 0)
        return;
    const int64_t pos = samplesAdded;
    const int64_t end = pos + count;
    const int64_t spc = samplesPerCell;
    for (int c = 0; c < numChannels && channelData != nullptr; ++c)
    {
        const float* src = channelData[c];
        if (src == nullptr)
            continue;
        src += startOffset;
        int8_t* row = channels[(size_t) c];
        for (int64_t s = pos; s < end;)
        {
            const int64_t cell = s / spc;
            // Cuts the block at cell borders: with 256 per cell, 100 samples from position 200 go
            // as 200 to 256 into cell 0 and 256 to 300 into cell 1.
            const int64_t stretchEnd = std::min (end, (cell + 1) * spc);
            if (cell >= cellsPerChannel)
                break;
            const auto range = juce::FloatVectorOperations::findMinAndMax (src + (s - pos), (int) (stretchEnd - s));
            const int8_t mn = quantise (range.getStart()), mx = quantise (range.getEnd());
            int8_t* pair = row + cell * 2;
            // The first samples of a cell replace its initial zeros; folding them in would force
            // every range to include 0.
            if (s == cell * spc)
            {
                pair[0] = mn;
                pair[1] = mx;
            }
            else
            {
                pair[0] = std::min (pair[0], mn);
                pair[1] = std::max (pair[1], mx);
            }
            // Every finished cell spans at least one step, so silence still draws
            // a hairline. Widening only finished cells keeps a cell's peaks the
            // same however the blocks that filled it were cut.
            const bool finished = stretchEnd == (cell + 1) * spc || stretchEnd >= numSamples;
            if (finished && pair[0] == pair[1])
            {
                // 127 is the highest value a byte holds, so here the minimum moves down instead.
                if (pair[1] == 127)
                    pair[0] = 126;
                else
                    ++pair[1];
            }
            s = stretchEnd;
        }
    }
    // Advances even where channels were skipped or samples fell past the last cell, so the next
    // block keeps its place in time.
    samplesAdded = end;
}
