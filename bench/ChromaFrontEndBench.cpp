// Chroma front end figures on one core: the constant-Q spectrogram, frame chroma
// and beat chroma of a 4-minute song with the built-in chord header.
// Run by hand: build/bench/chroma_front_end_bench [AUDIO]
// Without AUDIO it synthesises a 4-minute chord song at the analysis rate.
#include "BenchAudio.h"
#include "harmony/ChordRecognizer.h"
#include "harmony/GaborConstQSpectrogram.h"
#include "audio/AudioDataModel.h"
#include "audio/AudioFileLoader.h"

#include <JuceHeader.h>

#include <cstdio>
#include <sched.h>

namespace
{
    double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

    std::vector<double> synthesise()
    {
        // Synthesised at the recogniser's own input rate, so no resampling comes before the
        // analysis.
        const int rate = ChordRecognizer::inputRate, length = rate * 240;
        const double chords[4][3] = { { 261.6, 329.6, 392.0 }, { 220.0, 261.6, 329.6 },
                                      { 174.6, 220.0, 261.6 }, { 196.0, 246.9, 293.7 } };
        std::vector<double> x ((size_t) length);
        for (int i = 0; i < length; ++i)
        {
            const double t = (double) i / rate;
            // A chord lasts 2 s and the four repeat after 8 s: t = 5 s gives index 2.
            const auto& chord = chords[(int) (t / 2.0) % 4];
            double v = 0;
            // Three notes with four partials each, the partial h at 1/h of the strength. The
            // highest is 4 x 392 = 1568 Hz.
            for (double f : chord)
                for (int h = 1; h <= 4; ++h)
                    v += 0.08 / h * std::sin (2 * M_PI * f * h * t);
            x[(size_t) i] = v;
        }
        return x;
    }

}

int main (int argc, char** argv)
{
    cpu_set_t set;
    CPU_ZERO (&set);
    CPU_SET (0, &set);
    sched_setaffinity (0, sizeof (set), &set);

    const auto loaded = argc > 1 ? bench::loadMono11k (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])) : nullptr;
    // A file that cannot be read becomes an empty vector, so the one check below covers it.
    const auto audio = argc > 1 ? (loaded != nullptr ? *loaded : std::vector<double>()) : synthesise();
    if (audio.empty())
    {
        std::fprintf (stderr, "cannot read the audio\n");
        return 1;
    }
    const double seconds = (double) audio.size() / ChordRecognizer::inputRate;
    std::vector<double> beats;
    // An even grid of 120 beats a minute stands in for a beat analysis: 240 s give 480 beats, from
    // 0.25 to 239.75 s. The tempo of the real song does not enter.
    for (double t = 0.25; t < seconds; t += 0.5)
        beats.push_back (t);

    auto params = ChordRecognitionParams::builtIn();
    params.verbose = 0;
    params.writeChroma = 0;

    for (int run = 0; run < 3; ++run)
    {
        auto t0 = nowMs();
        // Construction and computation are timed together, so whatever the constructor prepares
        // for this tuning and length is included.
        GaborConstQSpectrogram spectrogram (params.binsPerOctave, params.minFrequency, 440.0, params.hopSize,
                                            (int64_t) audio.size());
        spectrogram.compute (audio, 0.0f);
        const double cq = nowMs() - t0;

        // Set before the recogniser is constructed, which takes the parameters in its constructor.
        // The spectrogram above does not read this one.
        params.beatSynchronous = 1;
        t0 = nowMs();
        ChordRecognizer front (params, 440.0, 0.0f);
        // The front end starts again from the samples and is not handed the spectrogram above, so
        // the two times are separate measurements and not parts of one sum.
        front.computeFeatures (audio, "bench", beats, {}, 440.0f, 0.0f);
        const double whole = nowMs() - t0;
        // Each of the three runs prints its own line, without a median, so a slower first run
        // stays visible.
        std::printf ("%.0f s of audio: constant-Q %.0f ms; whole front end (5 sets, beat chroma) %.0f ms; %d frames\n",
                     seconds, cq, whole, front.getFrameChroma (0).rows);
    }
    return 0;
}
