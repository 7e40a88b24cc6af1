// The per-pixel peaks of the range a renderer drew last, so that drawing the
// same range at the same size again reads neither the summary nor the audio.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct WaveformRenderCache
{
    // numChannels rows of numPixels (minimum, maximum) pairs; it only grows.
    std::vector<int8_t> cells;
    double start = 0.0;
    double secondsPerPixel = 0.0;
    int numChannels = 0;
    int numPixels = 0;
    bool needsRefill = true;

    int8_t* pair (int channel, int pixel) noexcept { return cells.data() + ((std::size_t) channel * (std::size_t) numPixels + (std::size_t) pixel) * 2; }
    const int8_t* pair (int channel, int pixel) const noexcept
    {
        return cells.data() + ((std::size_t) channel * (std::size_t) numPixels + (std::size_t) pixel) * 2;
    }
};
