// The chord front end: folds a song's constant-Q spectrogram into pitch vectors and
// 12-bin chroma (one sequence per chord model set) and averages it over beats.
#pragma once

#include "harmony/ChordRecognitionParams.h"
#include "harmony/ConstQSpectrogramBase.h"
#include "harmony/FeatureMatrix.h"

#include <JuceHeader.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ChordRecognizer
{
public:
    // Answers true to stop; an empty function is never called.
    using Progress = std::function<bool (int percent)>;

    static constexpr int inputRate = 11025;

    ChordRecognizer (const ChordRecognitionParams& params, double tuningFrequency, float tuningOffset,
                     const juce::File& outputDir = {});
    ~ChordRecognizer();

    // Audio: mono doubles at 11025 Hz. Beat times in seconds are used when the
    // header asks for beat-synchronous chroma. False when stopped by progress.
    bool computeFeatures (const std::vector<double>& audio, const std::string& name,
                          const std::vector<double>& beatTimes, const Progress& progress, float tuningFrequency,
                          float tuningOffset);

    // Mono audio at any rate: made into the song's analysis buffer (11025 Hz, peak
    // 0.99, as the analysis jobs receive it), then computeFeatures with the tuning
    // (Hz, semitones) and beat times. Null when stopped by progress.
    static std::unique_ptr<ChordRecognizer> analyse (const float* mono, int numSamples, double sampleRate,
                                                     const ChordRecognitionParams& params, double tuningFrequency,
                                                     float tuningOffset, const std::vector<double>& beatTimes,
                                                     const Progress& progress = {});

    // The two stages of computeFeatures: frame chroma from the spectrogram, then
    // chroma averaged over the intervals of the grid (seconds).
    bool computeChroma (const Progress& progress);
    bool computeBeatChroma (const std::vector<double>& grid, const Progress& progress);

    // The header as the front end uses it (zero fields filled in, set weights normalised).
    const ChordRecognitionParams& getParams() const noexcept { return params; }
    int getNumModelSets() const noexcept { return (int) frameChroma.size(); }
    const FeatureMatrix& getFrameChroma (int set) const { return *frameChroma.at ((size_t) set); }
    // Empty until computeBeatChroma ran.
    const FeatureMatrix& getBeatChroma (int set) const;
    const std::vector<double>& getKeptBeatTimes() const noexcept { return keptBeatTimes; }
    const std::vector<float>& getPitchProfile (int set) const { return pitchProfiles.at ((size_t) set); }
    double getFramesPerSecond() const noexcept { return framesPerSecond; }
    double getTuningReference() const noexcept { return tuningReference; }
    float getTuningOffset() const noexcept { return tuningOffset; }
    int getLowPitch() const noexcept { return lowPitch; }
    int getHighPitch() const noexcept { return highPitch; }
    const ConstQSpectrogramBase* getSpectrogram() const noexcept { return spectrogram.get(); }
    // Frames × pitches; filled only when the header's writeChroma is set.
    const Block2d<float>& getPitchSpectrum() const noexcept { return *pitchSpectrum; }

    // MIDI pitch of a frequency, rounded (440 Hz is 69).
    static int pitchOf (double hz);

private:
    void writeFrameDumps() const;

    std::unique_ptr<Block2d<float>> pitchSpectrum;
    ChordRecognitionParams params;
    juce::File outputDir;
    std::vector<std::unique_ptr<FeatureMatrix>> frameChroma;
    std::vector<std::unique_ptr<FeatureMatrix>> beatChroma;
    std::unique_ptr<ConstQSpectrogramBase> spectrogram;
    std::vector<float> smoothingWindow;
    std::vector<std::vector<float>> pitchProfiles;
    std::string refName;
    int32_t inputSampleRate = inputRate;
    double tuningReference = 440.0;
    float tuningOffset = 0.0f;
    double framesPerSecond = 0.0;
    std::vector<double> keptBeatTimes;
    int64_t numSamples = 0;
    int lowPitch = 0, highPitch = 0;
};

// Frame index of each time (x · framesPerSecond, halves away from zero); a time
// whose frame equals its predecessor's is dropped. Appends to frames and keptTimes.
void beatTimesToFrames (const std::vector<double>& times, std::vector<int32_t>& frames,
                        std::vector<double>& keptTimes, double framesPerSecond);

// One output row per interval [frames[i], frames[i + 1]) of the source rows: the
// mean (useMean bit 0) or the upper median of the central coverage share of the
// interval, then normalised with normaliseChromaVector when the type is non-zero.
void syncFramesToBeats (const Block2d<float>& source, Block2d<float>& output, const std::vector<int32_t>& frames,
                        int useMean, unsigned normalisation, float coverage);

// 0 none, 1 sum of magnitudes, 2 Euclidean, 3 range after subtracting the minimum,
// 4 as 3 by the larger of maximum and |minimum|; other types zero the vector, as
// does a norm not above 0.001.
void normaliseChromaVector (float* values, int type, int size = 12);

// Convolution keeping the signal's length; the edges repeat the nearest full value.
std::vector<float> convolveSame (const std::vector<float>& signal, const std::vector<float>& kernel);

// exp(−(p − centre)² / (2 sigma²)) for p = first … last − 1.
std::vector<float> gaussianProfile (int centre, int sigma, int first, int last);
