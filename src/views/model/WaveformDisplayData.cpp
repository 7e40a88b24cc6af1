#include "views/model/WaveformDisplayData.h"

#include <algorithm>
#include <cmath>

WaveformDisplayData::WaveformDisplayData (int spp, int samples, int rate, int channels)
    : samplesPerPoint (std::max (1, spp)), numSamples (std::max (0, samples)), sampleRate (rate),
      numChannels (std::clamp (channels, 0, maxChannels))
{
    // At least one sample per point: an empty song must not divide by zero.
    numPoints = std::max (1, (int) std::ceil ((float) numSamples / (float) samplesPerPoint));
    if (numChannels == 0)
        return;
    cells.assign ((size_t) numChannels * (size_t) numPoints, 0);
    for (int i = 0; i < numChannels; ++i)
        channelCells[(size_t) i] = cells.data() + (size_t) i * (size_t) numPoints;
}
