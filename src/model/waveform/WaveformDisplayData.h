// Cell storage of one waveform summary: a (minimum, maximum) pair of signed
// 8-bit peaks per channel and block of samples, filled as the audio arrives.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class WaveformDisplayData
{
public:
    static constexpr int maxChannels = 40;

    // samplesPerCell below 1 is taken as 1 and channels are capped at 40, so an
    // empty song still has one (silent) cell and never divides by zero.
    WaveformDisplayData (int samplesPerCell, int64_t numSamples, int sampleRate, int numChannels);

    // Folds numSamples samples of each channel, read from channelData[c] +
    // startOffset, after the samples added so far. Samples past numSamples are
    // counted but not stored.
    void addSamples (const float* const* channelData, int startOffset, int numSamples);

    // A full-scale sample as a peak: round (v * 127) to the nearest, ties to
    // even, limited to -128..127; NaN gives 0.
    static int8_t quantise (float v) noexcept;

    // Seconds of audio the summary is made for (0 without a sample rate).
    double getDuration() const noexcept;

    // The first (minimum, maximum) pair of a channel; null beyond numChannels.
    const int8_t* getChannel (int channel) const noexcept;

    // Cells of a channel holding data so far (all of them once loading ended).
    int64_t getNumFilledCells() const noexcept;

    std::vector<int8_t> cells;                     // numChannels rows of cellsPerChannel pairs
    std::array<int8_t*, maxChannels> channels {}; // first pair of each channel
    int samplesPerCell = 1;
    int64_t numSamples = 0;
    int sampleRate = 0;
    int numChannels = 0;
    int64_t samplesAdded = 0;
    int64_t cellsPerChannel = 1;
};
