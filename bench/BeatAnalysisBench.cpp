// Beat analysis figures on one core: the whole beat analysis of a 4-minute song
// (constant-Q features, network, decoder, bars) by stage, beside `aubio beat` on
// the same file. Run by hand: build/bench/beat_analysis_bench [AUDIO]
// Without AUDIO it synthesises a 4-minute drum-and-chords song.
#include "BenchAudio.h"
#include "analysis/beats/BarDetectorJob.h"
#include "analysis/beats/BeatDetector.h"
#include "analysis/beats/DownbeatEstimator.h"
#include "audio/AudioDataModel.h"
#include "audio/AudioFileLoader.h"

#include <JuceHeader.h>

#include <algorithm>
#include <cstdio>
#include <sched.h>

namespace
{
    double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

    juce::File makeSong (const juce::File& folder)
    {
        const int rate = 44100, length = rate * 240;
        juce::AudioBuffer<float> b (2, length);
        juce::Random rng (1);
        const double period = 60.0 / 118.0;
        const double chords[4][3] = { { 261.6, 329.6, 392.0 }, { 220.0, 261.6, 329.6 },
                                      { 174.6, 220.0, 261.6 }, { 196.0, 246.9, 293.7 } };
        for (int i = 0; i < length; ++i)
        {
            const double t = (double) i / rate;
            const auto beat = (int) (t / period);
            const double since = t - beat * period;
            const auto& chord = chords[(beat / 4) % 4];
            double v = 0;
            for (double f : chord)
                v += 0.06 * std::sin (2 * M_PI * f * t);
            if (beat % 2 == 0)
                v += 0.7 * std::exp (-since * 20) * std::sin (2 * M_PI * (60 + 200 * std::exp (-since * 40)) * since);
            else
                v += 0.3 * std::exp (-since * 30) * (rng.nextFloat() * 2 - 1);
            const double sinceOff = std::fmod (t + period / 2, period);
            v += 0.05 * std::exp (-sinceOff * 150) * (rng.nextFloat() * 2 - 1);
            b.setSample (0, i, (float) v);
            b.setSample (1, i, (float) v);
        }
        const auto file = folder.getChildFile ("four-minutes.wav");
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 16, {}, 0));
        w->writeFromAudioSampleBuffer (b, 0, length);
        return file;
    }

}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    // One core for us and for the child we time.
    cpu_set_t set;
    CPU_ZERO (&set);
    CPU_SET (0, &set);
    sched_setaffinity (0, sizeof (set), &set);

    juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    folder.createDirectory();
    const auto file = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]) : makeSong (folder);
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
    detector.loadModel();
    std::printf ("session and decoder, once per program: %.1f ms\n", nowMs() - t0);

    std::vector<double> features, network, decoder, bars, total;
    size_t beats = 0;
    for (int run = 0; run < 5; ++run)
    {
        std::vector<float> samples (audio->begin(), audio->end());
        std::vector<float> f;
        int frames = 0;
        t0 = nowMs();
        BeatDetector::computeFeatures (samples.data(), (int) samples.size(), f, frames);
        const auto t1 = nowMs();
        auto act = detector.runNetwork (f, frames);
        const auto t2 = nowMs();
        std::vector<double> b;
        auto input = f;
        detector.getDecoder().decode (std::move (act), b);
        const auto t3 = nowMs();
        DownbeatEstimator::estimate (input, frames, BeatDetector::numFeatures, BeatDetector::framesPerSecond, b);
        bars.push_back (nowMs() - t3);
        features.push_back (t1 - t0);
        network.push_back (t2 - t1);
        decoder.push_back (t3 - t2);

        t0 = nowMs();
        const auto result = BarDetectorJob::analyse (*audio);
        total.push_back (nowMs() - t0);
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
            if (! aubio.start (juce::StringArray { aubioExe.getFullPathName(), "beat", file.getFullPathName() }))
                break;
            aubio.readAllProcessOutput();
            aubio.waitForProcessToFinish (600000);
            times.push_back (nowMs() - t0);
        }
        if (! times.empty())
        {
            std::printf ("  aubio beat (process) %8.1f ms\n", bench::median (times));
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
