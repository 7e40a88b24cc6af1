// Length and per-channel minimum/maximum of a source, for waveform drawing.
#pragma once

#include <cstdint>
#include <utility>

template <typename T>
class AudioMinMaxSupplier
{
public:
    virtual ~AudioMinMaxSupplier() = default;

    virtual int64_t getNumSamples() const = 0;

    // Minimum first; an empty or silent range gives {0, 0}.
    virtual std::pair<T, T> getMinMax (int channel, int startSample, int numSamples) const = 0;
};
