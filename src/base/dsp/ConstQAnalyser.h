// Constant-Q (Gabor) analysis of a whole mono signal on a logarithmic band grid,
// rendered as band magnitudes on a regular hop grid. Shared by beats, chords and sections.
#pragma once

#include <complex>
#include <functional>
#include <vector>

class ConstQAnalyser
{
public:
    // Bands sit on referenceHz · 2^(k / bandsPerOctave). Band 0 is the highest
    // centre below half the sample rate; bands are numbered downwards and the
    // last is the first centre at or below minFrequencyHz.
    //
    // Band shape: a zero-phase Gaussian in frequency around the band centre fc,
    // standard deviation fc · (2^(1/B) − 1) · widthFactor (B bands per octave),
    // cut where it falls below 1e-5. With the default factor 0.5 neighbouring
    // bands cross at exp(−1/2). Gain: a sine of amplitude A at a band centre
    // renders as magnitude A in that band, whatever the band.
    ConstQAnalyser (double bandsPerOctave, double minFrequencyHz, double referenceHz,
                    double sampleRate = 11025.0, double widthFactor = 0.5);
    ~ConstQAnalyser();

    int getNumBands() const noexcept { return numBands; }
    double getBandsPerOctave() const noexcept { return bandsPerOctave; }
    double getSampleRate() const noexcept { return sampleRate; }
    double getBandCentre (int band) const;
    // The band's standard deviation in Hz.
    double getBandWidth (int band) const;

    // Takes the whole signal (from sample 0) and keeps its spectrum for rendering.
    void analyse (const float* samples, int numSamples);

    // Magnitudes of bands firstBand … firstBand + count − 1 at samples 0, hop,
    // 2·hop, … (numFrames columns). Row r (band firstBand + r) starts at
    // out + r · rowStride. Bands outside the scale render as zeros. The
    // progress function gets percentages and stops the rendering when it
    // answers true; then the result is false and the rest of out is untouched.
    bool render (int hop, int numFrames, int firstBand, int count, float* out, int rowStride,
                 const std::function<bool (int)>& progress = {}) const;

    // Number of frames of a hop grid over n samples: floor(n / hop).
    static int framesFor (int numSamples, int hop) noexcept { return hop > 0 ? numSamples / hop : 0; }

private:
    struct Plans;

    double bandsPerOctave, minFrequency, reference, sampleRate, widthFactor;
    int topIndex = 0; // band 0 is reference · 2^(topIndex / B)
    int numBands = 0;

    int numSamples = 0;
    int fftLength = 0;
    std::vector<std::complex<float>> spectrum; // fftLength / 2 + 1 bins
};
