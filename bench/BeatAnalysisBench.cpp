// Beat analysis figures on one core: the whole beat analysis of a 4-minute song
// (constant-Q features, network, decoder, bars) by stage, beside `aubio beat` on
// the same file. Run by hand: build/bench/beat_analysis_bench [AUDIO]
// Without AUDIO it synthesises a 4-minute drum-and-chords song.
#include "BenchAudio.h"
#include "beats/BarDetectorJob.h"
#include "beats/BeatDetector.h"
#include "beats/DownbeatEstimator.h"
#include "audio/AudioDataModel.h"
#include "audio/AudioFileLoader.h"

#include <JuceHeader.h>

#include <algorithm>
#include <cstdio>
#include <sched.h>

namespace
{
    double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    // One core for us and for the child we time.
    cpu_set_t set;
    // The mask applies to the calling thread and is inherited by threads and processes it starts
    // later, which is how it reaches aubio. It therefore has to be set before the model is loaded
    // and before the child starts.
    CPU_ZERO (&set);
    CPU_SET (0, &set);
    sched_setaffinity (0, sizeof (set), &set);

    juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    folder.createDirectory();
    const auto file = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]) : bench::writeDrumSong (folder.getChildFile ("four-minutes.wav"), 240);
    const auto audio = bench::loadMono11k (file);
    if (audio == nullptr)
    {
        std::fprintf (stderr, "cannot read %s\n", file.getFullPathName().toRawUTF8());
        return 1;
    }
    const double seconds = (double) audio->size() / BeatDetector::sampleRate;
    std::printf ("file: %s (%.1f s)\n", file.getFileName().toRawUTF8(), seconds);

    auto& detector = BeatDetector::instance();
    auto t0 = nowMs();
    // Loaded outside the runs, so the medians below hold the cost of an analysis and not that of
    // the first use.
    detector.loadModel();
    std::printf ("session and decoder, once per program: %.1f ms\n", nowMs() - t0);

    std::vector<double> features, network, decoder, bars, total;
    size_t beats = 0;
    for (int run = 0; run < 5; ++run)
    {
        // The conversion from double to float is done before the clock starts and counts in no
        // stage.
        std::vector<float> samples (audio->begin(), audio->end());
        std::vector<float> f;
        int frames = 0;
        t0 = nowMs();
        BeatDetector::computeFeatures (samples.data(), (int) samples.size(), f, frames);
        const auto t1 = nowMs();
        // The stages share their time stamps: the end of one is the start of the next, so nothing
        // between them goes unmeasured.
        auto act = detector.runNetwork (f, frames);
        const auto t2 = nowMs();
        std::vector<double> b;
        // The bar estimator gets its own copy of the features. The copy is made after t2, so it
        // counts in the decoder's time.
        auto input = f;
        // The activations are moved into the decoder and must not be used after this call. The
        // beat times arrive in b, which the bar estimator needs next.
        detector.getDecoder().decode (std::move (act), b);
        const auto t3 = nowMs();
        DownbeatEstimator::estimate (input, frames, BeatDetector::numFeatures, BeatDetector::framesPerSecond, b);
        bars.push_back (nowMs() - t3);
        features.push_back (t1 - t0);
        network.push_back (t2 - t1);
        decoder.push_back (t3 - t2);

        // The whole analysis is timed as a call of its own and not added up from the stages, so
        // its median need not equal their sum.
        t0 = nowMs();
        const auto result = BarDetectorJob::analyse (*audio);
        total.push_back (nowMs() - t0);
        // The count of the last run is the one printed.
        beats = result.beats.size();
    }
    std::printf ("median of 5 runs, one core:\n");
    std::printf ("  constant-Q features  %8.1f ms\n", bench::median (features));
    std::printf ("  beat network         %8.1f ms\n", bench::median (network));
    std::printf ("  beat decoder         %8.1f ms\n", bench::median (decoder));
    std::printf ("  bar positions        %8.1f ms\n", bench::median (bars));
    std::printf ("  whole beat analysis  %8.1f ms (%zu beats, with bars)\n", bench::median (total), beats);

    juce::ChildProcess aubio;
    const juce::File aubioExe ("/usr/bin/aubio");
    if (aubioExe.existsAsFile())
    {
        std::vector<double> times;
        for (int run = 0; run < 3; ++run)
        {
            t0 = nowMs();
            // If the process does not start the loop ends, and times may stay empty; the check
            // below then skips the median, which needs at least one value.
            if (! aubio.start (juce::StringArray { aubioExe.getFullPathName(), "beat", file.getFullPathName() }))
                break;
            // The output is read to its end before the wait. Without this the child could fill the
            // pipe and block, and the wait would run into its limit of 600000 ms, ten minutes.
            aubio.readAllProcessOutput();
            aubio.waitForProcessToFinish (600000);
            times.push_back (nowMs() - t0);
        }
        if (! times.empty())
        {
            std::printf ("  aubio beat (process) %8.1f ms\n", bench::median (times));
            // 3000 ms for aubio and 1500 ms for the analysis print 2.00; above 1 means that aubio
            // is the slower one.
            std::printf ("  aubio beat takes %.2f times as long as the whole beat analysis\n",
                         bench::median (times) / bench::median (total));
        }
    }
    else
        std::printf ("  aubio beat: /usr/bin/aubio not installed\n");

    folder.deleteRecursively();
    detector.release();
    return 0;
}
