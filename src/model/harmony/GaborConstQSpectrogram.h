// The chord front end's constant-Q spectrogram over the project's Gabor analyser:
// band centres on the song's own tuning grid, magnitudes on a hop grid.
#pragma once

#include "dsp/ConstQAnalyser.h"
#include "harmony/ConstQSpectrogramBase.h"

class GaborConstQSpectrogram : public ConstQSpectrogramBase
{
public:
    static constexpr double analysisRate = 11025.0;

    // hopSamples is used as the largest power of two not above it.
    GaborConstQSpectrogram (int bandsPerOctave, double minFrequencyHz, double referenceHz, int hopSamples,
                            int64_t signalLength);

    void compute (const std::vector<double>& signal, float shiftSemitones) override;
    bool isValid() const override { return true; }
    double getSampleRate() const override { return sampleRate; }
    int getBinsPerOctave() const override { return (int) analyser.getBandsPerOctave(); }
    int getNumOctaves() const override { return getNumBins() / 12; }
    int getNumBins() const override { return analyser.getNumBands(); }
    int getHopSize() const override { return hopSize; }
    int getIntZero() const override { return 0; }
    double getMaxFrequency() const override { return sampleRate / 2; }
    double getMinFrequencyRatio() const override { return minFrequency / sampleRate; }
    double getRealZero() const override { return 0; }
    double getRowFrequency (int row) const override;

private:
    ConstQAnalyser analyser;
    double sampleRate = analysisRate;
    double minFrequency;
    int32_t hopLog2 = 0;
    int32_t bandStepLog2 = 0; // one row per band
    int32_t hopSize = 1;
    int rowToBand = 0;        // band held by row r is r + rowToBand
};
