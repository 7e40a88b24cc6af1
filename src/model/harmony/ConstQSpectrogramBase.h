// A magnitude spectrogram on a logarithmic band grid, rows from the highest band
// downwards, as the chord front end reads it.
#pragma once

#include <cstdint>
#include <vector>

class ConstQSpectrogramBase
{
public:
    int32_t numBins = 0;
    int32_t numFrames = 0;
    std::vector<float> magnitudes; // row b, frame t at b * numFrames + t

    virtual ~ConstQSpectrogramBase() = default;

    // Fills the magnitudes from the whole signal, moving the rows by the shift
    // (semitones; positive reads higher bands into each row).
    virtual void compute (const std::vector<double>& signal, float shiftSemitones) = 0;
    virtual bool isValid() const = 0;
    virtual double getSampleRate() const = 0;
    virtual int getBinsPerOctave() const = 0;
    virtual int getNumOctaves() const = 0;
    virtual int getNumBins() const = 0;
    virtual int getHopSize() const = 0;
    virtual int getIntZero() const = 0;
    virtual double getMaxFrequency() const = 0;
    virtual double getMinFrequencyRatio() const = 0;
    virtual double getRealZero() const = 0;
    // Centre frequency (Hz) of the band that row r holds after the last compute;
    // lets the front end fold rows by frequency rather than by position.
    virtual double getRowFrequency (int row) const = 0;
};
