/*
 * Feeds PitchTracker synthetic signals of known pitch and compares its answers with the detuning
 * that was put in. The signals come mostly from tones(), and estimateCents() turns a tuning result
 * into cents. Three outcomes are kept apart: a measured offset, no estimate for valid input that
 * holds no usable pitch, and a rejection for arguments that cannot be analysed. Offsets are in
 * semitones and frequencies in Hz.
 */
#include "harmony/PitchTracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
    // Half of this, 5512.5 Hz, is the highest frequency the test signals can hold.
    constexpr std::uint32_t rate = 11025;
    // The FFT length, then four frequency limits in Hz in rising order; the outer two are read
    // below as fminLower and fmaxUpper. At this FFT length the tests count 2048 samples as one
    // window.
    const EstimateTuningParams params { 4096, 100.0, 200.0, 800.0, 1600.0 };

    // Harmonic tones (five partials with falling amplitudes) of the given MIDI
    // notes, each detuned by `cents`, one after another, with a little noise.
    std::vector<double> tones (const std::vector<int>& notes, double cents, double secondsEach = 1.0)
    {
        std::vector<double> x;
        // The fixed seed gives each call the same noise, so a failing case can be repeated.
        std::mt19937 rng (3);
        std::normal_distribution<double> noise (0.0, 0.002);
        for (int note : notes)
        {
            // Note 69 detuned by 20 cents gives 440 * 2^(0.2 / 12) = 445.11 Hz.
            const double f0 = 440.0 * std::pow (2.0, (note - 69 + cents / 100.0) / 12.0);
            const int n = (int) (secondsEach * rate);
            for (int i = 0; i < n; ++i)
            {
                const double t = i / (double) rate;
                double v = 0.0;
                // Partials from half the sample rate upwards are left out: they would fold back to
                // unrelated frequencies and blur the known tuning.
                for (int h = 1; h <= 5; ++h)
                    if (h * f0 < rate / 2.0)
                        v += 0.3 / h * std::sin (2 * M_PI * h * f0 * t + h);
                x.push_back (v + noise (rng));
            }
        }
        return x;
    }

    double estimateCents (const std::vector<double>& x)
    {
        return 100.0 * PitchTracker::estimateTuning (x.data(), (int) x.size(), rate, params);
    }
}

TEST (PitchTracker, DetunedHarmonicTonesAreMeasuredWithinOneCent)
{
    const std::vector<int> melody { 57, 60, 64, 67, 62, 65, 69, 72, 59, 55 };
    // The detunings stay inside 50 cents either way, because a note 55 cents sharp has the same
    // pitch as the next semitone 45 cents flat.
    for (double cents : { -45.0, -30.0, -17.0, -8.0, 0.0, 4.0, 12.0, 25.0, 38.0, 45.0 })
    {
        SCOPED_TRACE (cents);
        EXPECT_NEAR (estimateCents (tones (melody, cents)), cents, 1.0);
    }
}

TEST (PitchTracker, ReferenceFrequencyOfAnOffset)
{
    EXPECT_DOUBLE_EQ (PitchTracker::referenceFrequency (0.0), 440.0);
    EXPECT_NEAR (PitchTracker::referenceFrequency (0.2), 440.0 * std::pow (2.0, 0.2 / 12), 1e-9);
    EXPECT_NEAR (PitchTracker::referenceFrequency (-0.35), 431.194, 0.001);
}

TEST (PitchTracker, InputWithoutVotesGivesNoEstimate)
{
    struct Case
    {
        const char* name;
        std::vector<double> signal;
    };
    const std::vector<Case> cases {
        { "silence", std::vector<double> (rate * 5, 0.0) },
        { "shorter than one window", std::vector<double> (2047, 0.3) },
        { "exactly one window of silence", std::vector<double> (2048, 0.0) },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto e = PitchTracker::estimate (c.signal.data(), (int) c.signal.size(), rate, params);
        // An offset of 0 is also what a song in perfect tune gives, so hasEstimate() has to tell
        // the two apart, and rejected must stay false because the arguments were valid.
        EXPECT_FALSE (e.rejected);
        EXPECT_FALSE (e.hasEstimate());
        EXPECT_EQ (e.offset, 0.0);
    }
}

TEST (PitchTracker, OneFrameOfToneIsAnalysed)
{
    // Exactly one window: one frame, whose strongest pitches vote.
    auto x = tones ({ 69 }, 20.0, 2048.0 / rate);
    // tones() truncates seconds times rate to an integer; a result of 2047 would be shorter than
    // the window and leave no frame to analyse.
    ASSERT_EQ (x.size(), 2048u);
    std::vector<PitchTracker::Pitch> pitches;
    ASSERT_TRUE (PitchTracker::trackPitches (x.data(), (int) x.size(), rate, params, pitches));
    EXPECT_FALSE (pitches.empty());
}

TEST (PitchTracker, RefusedInputsGiveTheRejectionValue)
{
    const std::vector<double> tone = tones ({ 69 }, 0.0);
    struct Case
    {
        const char* name;
        const double* samples;
        int count;
        std::uint32_t sampleRate;
        EstimateTuningParams p;
    };
    // Each case spoils one argument of a call that is otherwise valid. In "no analysed bin" the
    // upper limit of 0.2 Hz lies below the lower limit of 100 Hz.
    const std::vector<Case> cases {
        { "no signal", nullptr, 100, rate, params },
        { "empty", tone.data(), 0, rate, params },
        { "negative count", tone.data(), -5, rate, params },
        { "zero fft length", tone.data(), (int) tone.size(), rate, { 0, 100, 200, 800, 1600 } },
        { "zero sample rate", tone.data(), (int) tone.size(), 0, params },
        { "hop below one sample", tone.data(), (int) tone.size(), rate, { 3, 100, 200, 800, 1600 } },
        { "no analysed bin", tone.data(), (int) tone.size(), rate, { 4096, 100, 200, 0.1, 0.2 } },
        // Bins past half the sample rate would be read outside the spectrum.
        { "upper limit above half the rate", tone.data(), (int) tone.size(), rate, { 4096, 100, 200, 800, 8000 } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto e = PitchTracker::estimate (c.samples, c.count, c.sampleRate, c.p);
        EXPECT_TRUE (e.rejected);
        EXPECT_FALSE (e.hasEstimate());
        EXPECT_EQ (e.offset, PitchTracker::rejected);
    }
}

TEST (PitchTracker, FftLengthThatIsNoPowerOfTwoIsPadded)
{
    const auto x = tones ({ 60, 64, 67, 72 }, -20.0);
    const EstimateTuningParams odd { 3000, 100.0, 200.0, 800.0, 1600.0 };
    const auto e = PitchTracker::estimate (x.data(), (int) x.size(), rate, odd);
    ASSERT_TRUE (e.hasEstimate());
    EXPECT_NEAR (e.offset * 100.0, -20.0, 2.0);
}

TEST (PitchTracker, PitchesOutsideTheLimitsAreDropped)
{
    // A tone at 60 Hz and one at 2000 Hz (above the upper limit) give no pitch.
    std::vector<double> x ((size_t) rate * 2);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.3 * std::sin (2 * M_PI * 60.0 * (double) i / rate) + 0.3 * std::sin (2 * M_PI * 2000.0 * (double) i / rate);
    std::vector<PitchTracker::Pitch> pitches;
    ASSERT_TRUE (PitchTracker::trackPitches (x.data(), (int) x.size(), rate, params, pitches));
    for (auto& p : pitches)
    {
        EXPECT_GE (p.frequency, params.fminLower);
        EXPECT_LE (p.frequency, params.fmaxUpper);
    }
    // A pure 300 Hz sine is tracked at its frequency.
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.5 * std::sin (2 * M_PI * 300.0 * (double) i / rate);
    ASSERT_TRUE (PitchTracker::trackPitches (x.data(), (int) x.size(), rate, params, pitches));
    // Starting from 0 means that an empty list leaves bestFreq at 0, which fails the check below.
    double best = 0, bestFreq = 0;
    for (auto& p : pitches)
        if (p.magnitude > best)
            best = p.magnitude, bestFreq = p.frequency;
    // Bins are 11025 / 4096 = 2.69 Hz apart and the nearest one, bin 111, lies at 298.8 Hz, so
    // this tolerance is met only if the frequency is refined between bins.
    EXPECT_NEAR (bestFreq, 300.0, 0.1);
}
