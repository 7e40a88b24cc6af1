// Estimates how far a recording's pitches lie from the equal-tempered grid on
// A = 440 Hz: an instantaneous-frequency spectrogram, sinusoid tracking, and a
// histogram of the tracked pitches' deviations from the nearest semitone.
#pragma once

#include <cstdint>
#include <vector>

struct EstimateTuningParams
{
    std::uint32_t fftLength = 4096;
    double fminLower = 100.0;
    double fminUpper = 200.0;
    double fmaxLower = 800.0;
    double fmaxUpper = 1600.0;
};

class PitchTracker
{
public:
    // Returned for a missing signal or parameters that cannot be analysed.
    static constexpr double rejected = -99999.0;

    struct Estimate
    {
        double offset = 0.0;      // semitones from the grid on 440 Hz
        bool rejected = false;    // input or parameters refused
        int pitchesTracked = 0;   // sinusoids found in all frames
        int pitchesCounted = 0;   // those strong enough to vote
        // True when the offset comes from at least one vote.
        bool hasEstimate() const { return ! rejected && pitchesCounted > 0; }
    };

    struct Pitch
    {
        double frequency;
        double magnitude;
    };

    // The tuning offset in semitones, one of -0.50, -0.49 ... 0.49 (or +-0.501
    // at the histogram's outer bins); 0 when nothing voted; `rejected` when the
    // input is refused. Messages go to standard error.
    static double estimateTuning (const double* samples, int count, std::uint32_t sampleRate,
                                  const EstimateTuningParams& params);

    // The same with what the estimate rests on.
    static Estimate estimate (const double* samples, int count, std::uint32_t sampleRate,
                              const EstimateTuningParams& params);

    // The tracked pitches of all frames, in frame order; false when refused.
    static bool trackPitches (const double* samples, int count, std::uint32_t sampleRate,
                              const EstimateTuningParams& params, std::vector<Pitch>& pitches);

    // The reference frequency of an offset in semitones.
    static double referenceFrequency (double offset);
};
