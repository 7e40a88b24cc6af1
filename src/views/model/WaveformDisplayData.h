// Cell storage of one waveform summary: one 16-bit cell per channel and point.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class WaveformDisplayData
{
public:
    static constexpr int maxChannels = 40;

    WaveformDisplayData (int samplesPerPoint, int numSamples, int sampleRate, int numChannels);

    int getNumPoints() const noexcept { return numPoints; }

    std::vector<int16_t> cells;
    std::array<int16_t*, maxChannels> channelCells {};
    int samplesPerPoint = 1;
    int numSamples = 0;
    int sampleRate = 0;
    int numChannels = 0;
    int numSamplesAdded = 0;

private:
    int numPoints = 1;
};
