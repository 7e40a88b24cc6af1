/*
 * Gives AudioContent::judge synthetic signals and checks whether it calls them silence, noise or
 * music. The signals come from small functions of time and a random generator with a fixed seed,
 * so each run judges the same samples. The first test covers the borderline cases in double
 * precision at a low rate; the second repeats the basic distinction with floats at a higher one.
 */
#include "dsp/AudioContent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace
{
    constexpr double rate = 11025.0;

    // Samples f at the file's rate, with t in seconds. One generator serves the whole signal, so
    // successive samples differ, while the fixed seed makes another call with the same f give the
    // same noise.
    std::vector<double> make (double seconds, const std::function<double (double t, std::mt19937&)>& f)
    {
        std::mt19937 random (7);
        std::vector<double> x ((size_t) (seconds * rate));
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = f ((double) i / rate, random);
        return x;
    }

    double white (std::mt19937& r) { return std::uniform_real_distribution<double> (-0.99, 0.99) (r); }
    double tone (double t, double hz) { return std::sin (2.0 * M_PI * hz * t); }

    // Noise coloured by a one-pole low-pass (brown-ish below its corner), scaled to full scale.
    std::vector<double> lowPassedNoise (double seconds, double pole)
    {
        // A pole nearer 1 keeps more of the previous output and lowers the corner: 0.95 at 11025
        // Hz puts it near 90 Hz. Filtering also makes the noise quieter, so the first loop records
        // the peak and the second scales by it.
        auto x = make (seconds, [] (double, std::mt19937& r) { return white (r); });
        double y = 0.0, peak = 0.0;
        for (auto& v : x)
        {
            y = pole * y + (1.0 - pole) * v;
            v = y;
            peak = std::max (peak, std::abs (y));
        }
        for (auto& v : x)
            v *= 0.99 / peak;
        return x;
    }
}

TEST (AudioContent, SilenceAndSteadyNoiseHoldNothingWhileToneOrRhythmDo)
{
    using Kind = AudioContent::Kind;
    struct Case
    {
        const char* what;
        std::vector<double> audio;
        Kind expected;
    };
    // The swell raises the noise from 0.3 to 0.9 of its level over 30 seconds, and a change that
    // slow must not pass for rhythm. The same goes for the single onset after a second of silence.
    // The last case holds 500 zeros, about 45 ms: with so little audio the answer is music,
    // although longer silence is judged as silence.
    const Case cases[] = {
        { "digital silence", std::vector<double> ((size_t) (30 * rate), 0.0), Kind::silence },
        { "full-scale white noise", make (30, [] (double, std::mt19937& r) { return white (r); }), Kind::noise },
        { "low-passed noise", lowPassedNoise (30, 0.95), Kind::noise },
        { "noise after a second of silence", make (30, [] (double t, std::mt19937& r) { return t < 1.0 ? 0.0 : white (r); }),
          Kind::noise },
        { "noise with a slow swell", make (30, [] (double t, std::mt19937& r) { return (0.3 + 0.02 * t) * white (r); }), Kind::noise },
        { "a held tone", make (30, [] (double t, std::mt19937&) { return 0.5 * tone (t, 440.0); }), Kind::music },
        { "a chord under loud noise", make (30, [] (double t, std::mt19937& r) {
              return 0.3 * (tone (t, 220.0) + tone (t, 277.2) + tone (t, 329.6)) + 0.2 * white (r);
          }), Kind::music },
        // No tone, but a beat: clicks in silence, and noise bursts on each beat.
        { "a click track", make (30, [] (double t, std::mt19937&) { return std::fmod (t, 0.5) < 0.002 ? 0.9 : 0.0; }), Kind::music },
        { "noise bursts on the beat", make (30, [] (double t, std::mt19937& r) {
              // The envelope restarts every half second and has faded to about 3e-7 by the next
              // beat, so only the timing sets this apart from steady noise.
              return std::exp (-std::fmod (t, 0.5) * 30.0) * white (r);
          }), Kind::music },
        // One short phrase in a long silence is enough.
        { "a phrase in silence", make (60, [] (double t, std::mt19937&) { return t > 40.0 && t < 44.0 ? 0.5 * tone (t, 330.0) : 0.0; }),
          Kind::music },
        { "too short to tell", std::vector<double> (500, 0.0), Kind::music },
    };
    for (const auto& c : cases)
        EXPECT_EQ (AudioContent::judge (c.audio.data(), c.audio.size(), rate), c.expected) << c.what;
}

TEST (AudioContent, FloatAudioAtAnotherRateIsJudgedTheSame)
{
    // Four times the rate of the other test: a judge that ignored its rate argument would place
    // these tones two octaves too low.
    constexpr double high = 44100.0;
    std::mt19937 random (3);
    std::vector<float> noise ((size_t) (20 * high)), chord (noise.size());
    for (size_t i = 0; i < noise.size(); ++i)
    {
        noise[i] = (float) white (random);
        const double t = (double) i / high;
        // Three tones at 0.3 each stay within 0.9, so the chord cannot clip.
        chord[i] = (float) (0.3 * (tone (t, 196.0) + tone (t, 246.9) + tone (t, 293.7)));
    }
    EXPECT_EQ (AudioContent::judge (noise.data(), noise.size(), high), AudioContent::Kind::noise);
    EXPECT_EQ (AudioContent::judge (chord.data(), chord.size(), high), AudioContent::Kind::music);
}
