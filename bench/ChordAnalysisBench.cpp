// Chord analysis figures on one core: the chord front end and the whole chord
// analysis (front end, model reading, scoring, search) of a song, best of three.
// Run by hand: build/bench/chord_analysis_bench [AUDIO]
// Without AUDIO it synthesises a 4-minute song of changing triads.
#include "BenchAudio.h"
#include "harmony/ChordEstimatorJob.h"
#include "harmony/ChordModelFile.h"
#include "harmony/ChordRecognizer.h"
#include "audio/AudioDataModel.h"
#include "audio/AudioFileLoader.h"

#include <JuceHeader.h>

#include <algorithm>
#include <cstdio>
#include <sched.h>

namespace
{
    double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

    // Bars of 2 s, each a triad with its root doubled an octave below, at the 11025 Hz that
    // loadMono11k also delivers, so main treats both sources alike.
    std::shared_ptr<std::vector<double>> synthesise()
    {
        const int rate = 11025, length = rate * 240;
        auto audio = std::make_shared<std::vector<double>> ((size_t) length);
        const int roots[4] = { 60, 57, 53, 55 };
        for (int i = 0; i < length; ++i)
        {
            const double t = (double) i / rate;
            const int bar = (int) (t / 2.0);
            const int root = roots[bar % 4];
            // The second bar of four has a minor third, the others a major one: root 57 gives 57,
            // 60, 64, which is A minor, and root 60 gives 60, 64, 67, which is C major.
            const int third = bar % 4 == 1 ? 3 : 4;
            double v = 0;
            // Note 69 is 440 Hz, so note 60 comes to 261.6 Hz. The highest partial, the fourth of
            // note 67, lies near 1568 Hz, well below half the sample rate.
            for (int note : { root, root + third, root + 7, root - 12 })
                for (int h = 1; h <= 4; ++h)
                    v += 0.05 / h * std::sin (2 * M_PI * h * 440.0 * std::pow (2.0, (note - 69) / 12.0) * t);
            (*audio)[(size_t) i] = v;
        }
        return audio;
    }

    // Takes the shortest run, since other work on the machine can only lengthen one. Times are
    // measured in ms and returned in seconds. Whatever the work returns is dropped, so a result
    // has to leave through a captured variable.
    template <typename F>
    double bestOfThree (F&& work)
    {
        double best = 1e300;
        for (int i = 0; i < 3; ++i)
        {
            const double start = nowMs();
            work();
            best = std::min (best, nowMs() - start);
        }
        return best / 1000.0;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    cpu_set_t set;
    CPU_ZERO (&set);
    CPU_SET (0, &set);
    sched_setaffinity (0, sizeof (set), &set);

    // Only the loaded file can be null, so argv[1] exists whenever the message below is printed.
    auto audio = argc > 1 ? bench::loadMono11k (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])) : synthesise();
    if (audio == nullptr)
    {
        std::fprintf (stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const double seconds = (double) audio->size() / 11025.0;

    // The models are read here, outside the front end's timing, because the recogniser needs the
    // parameters in their header.
    memstream in (ChordEstimatorJob::builtInModels(), ChordEstimatorJob::builtInModelsSize());
    ChordRecognitionModelData data;
    std::vector<GmmModelList> sets;
    ReadChordModels (in, data, sets);
    auto params = data.header;
    params.writeChroma = 0;
    // The recogniser is constructed inside the timed work, so its set-up counts in the front end's
    // figure. The beat list is empty.
    const double frontEnd = bestOfThree ([&] {
        ChordRecognizer recognizer (params, 440.0, 0.0f);
        recognizer.computeFeatures (*audio, "bench", {}, {}, 440.0f, 0.0f);
    });
    size_t segments = 0;
    // segments is overwritten by each of the three runs and keeps the last count.
    const double whole = bestOfThree ([&] {
        segments = ChordEstimatorJob::analyse (*audio, {}, 440.0f, 0.0f).segments.size();
    });
    std::printf ("song %.1f s: chord front end %.3f s, whole chord analysis %.3f s (%zu segments), one core\n", seconds,
                 frontEnd, whole, segments);
    return 0;
}
