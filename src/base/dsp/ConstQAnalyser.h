// Constant-Q (Gabor) analysis of a whole mono signal on a logarithmic band grid,
// rendered as band magnitudes on a regular hop grid. Shared by beats, chords and sections.
// The signal is transformed a long block at a time (a minute and a half, with
// the widest band's reach either side), so memory does not grow with the song.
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

    // Magnitudes of the signal's bands firstBand … firstBand + count − 1 at
    // samples 0, hop, 2·hop, … (numFrames columns). Row r (band firstBand + r)
    // starts at out + r · rowStride. Bands outside the scale render as zeros.
    // The progress function gets percentages and stops the rendering when it
    // answers true; then the result is false and the rest of out is untouched.
    // A band's values do not depend on which other bands are rendered.
    bool render (const float* samples, int numSamples, int hop, int numFrames, int firstBand, int count, float* out,
                 int rowStride, const std::function<bool (int)>& progress = {}) const;
    bool render (const double* samples, int numSamples, int hop, int numFrames, int firstBand, int count, float* out,
                 int rowStride, const std::function<bool (int)>& progress = {}) const;

    // The same a block at a time, for callers that keep less than the whole
    // matrix: take gets each block's frames [firstFrame, firstFrame + frames)
    // as rows of the bands (row r at rows + r · frames) and answers false to stop.
    using BlockSink = std::function<bool (int firstFrame, int frames, const float* rows)>;
    bool renderInBlocks (const float* samples, int numSamples, int hop, int numFrames, int firstBand, int count,
                         const BlockSink& take, const std::function<bool (int)>& progress = {}) const;
    bool renderInBlocks (const double* samples, int numSamples, int hop, int numFrames, int firstBand, int count,
                         const BlockSink& take, const std::function<bool (int)>& progress = {}) const;

    // The same in two steps: keeps a copy of the signal for the renders after it.
    void analyse (const float* samples, int numSamples);
    bool render (int hop, int numFrames, int firstBand, int count, float* out, int rowStride,
                 const std::function<bool (int)>& progress = {}) const;

    // Samples a block holds at most (its reach either side included).
    static constexpr int blockSamples = 1 << 20;

    // Number of frames of a hop grid over n samples: floor(n / hop).
    static int framesFor (int numSamples, int hop) noexcept { return hop > 0 ? numSamples / hop : 0; }

private:
    struct Plans;
    template <typename Sample>
    bool renderBlocks (const Sample* samples, int numSamples, int hop, int numFrames, int firstBand, int count,
                       const BlockSink& take, const std::function<bool (int)>& progress) const;
    static BlockSink into (float* out, int rowStride, int count);

    double bandsPerOctave, minFrequency, reference, sampleRate, widthFactor;
    int topIndex = 0; // band 0 is reference · 2^(topIndex / B)
    int numBands = 0;

    std::vector<float> signal; // what analyse() was given
};
