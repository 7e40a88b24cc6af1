// Section analysis figures on one core: the whole segmentation of a 4-minute
// song by stage, and its peak memory. Run by hand:
//   build/bench/section_segmentation_bench [AUDIO]
// Without AUDIO it synthesises a 4-minute song of 16-second sections with an
// exact beat grid; with AUDIO the beats come from the application's beat analysis.
#include "BenchAudio.h"
#include "support/SyntheticForm.h"
#include "beats/BarDetectorJob.h"
#include "sections/SectionLsdJob.h"
#include "sections/SongSections_LSD.h"
#include "audio/AudioDataModel.h"
#include "audio/AudioFileLoader.h"

#include <JuceHeader.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sched.h>
#include <sys/resource.h>

namespace
{
    // Wall-clock milliseconds; only differences between two readings are used.
    double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

    // On Linux ru_maxrss is in kilobytes. It is the highest value since the process started and
    // never falls, so one stage's use shows only as growth over an earlier reading.
    long peakKilobytes()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    // Pins the calling thread to processor 0. Threads it starts later inherit the mask, so
    // parallel work shares that one core as well.
    cpu_set_t set;
    CPU_ZERO (&set);
    CPU_SET (0, &set);
    sched_setaffinity (0, sizeof (set), &set);

    std::vector<float> audio;
    std::vector<double> beats;
    // The tempo and bar length for the synthetic song; with an audio file the analysis replaces
    // them.
    float tempo = 120.0f;
    int beatsPerBar = 4;
    if (argc > 1)
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
        const auto mono = bench::loadMono11k (file);
        if (mono == nullptr)
        {
            std::fprintf (stderr, "cannot read %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }
        const auto result = BarDetectorJob::analyse (*mono);
        beats = result.beats;
        beatsPerBar = result.beatsPerBar;
        std::vector<double> intervals;
        for (size_t i = 1; i < beats.size(); ++i)
            intervals.push_back (beats[i] - beats[i - 1]);
        // The median interval ignores a few missed or doubled beats: 0.5 s gives 120. With fewer
        // than two beats there is no interval and the tempo stays at 120.
        if (! intervals.empty())
            tempo = (float) (60.0 / bench::median (intervals));
        audio.assign (mono->begin(), mono->end());
        std::printf ("file: %s (%.1f s)\n", file.getFileName().toRawUTF8(), audio.size() / 11025.0);
    }
    else
    {
        // Fifteen sections of 16 s make 240 s.
        auto song = makeSyntheticForm ("ABABCBDABABCBAB");
        audio = std::move (song.audio);
        beats = std::move (song.beats);
        std::printf ("synthetic song (%.1f s)\n", audio.size() / 11025.0);
    }
    std::printf ("%zu beats, tempo %.1f, %d beats a bar\n", beats.size(), tempo, beatsPerBar);

    // Read after the song is loaded and its beats are known, so the later difference is what the
    // segmentation adds to the peak.
    const long baseline = peakKilobytes();
    // Keyed by the progress percentage reported when a stage ends. The keys must match the values
    // the analyser reports, or a stage's time lands in the wrong row.
    static const std::map<int, const char*> stageNames { { 10, "checks" },
                                                         { 20, "constant-Q analysis" },
                                                         { 30, "constant-Q rendering" },
                                                         { 50, "harmonic part" },
                                                         { 60, "decibels and MFCC" },
                                                         { 70, "beat features, distances, recurrence" },
                                                         { 75, "time-lag smoothing" },
                                                         { 95, "eigenvectors and 12 k-means levels" } };
    std::map<int, std::vector<double>> stages;
    std::vector<double> totals, fusion;
    size_t levels = 0;
    for (int run = 0; run < 3; ++run)
    {
        SongSections_LSD analyser;
        double last = nowMs();
        const double start = last;
        const bool ok = analyser.run (audio, 11025, &beats, beatsPerBar, 2, 13, nullptr, tempo,
                                      [&] (int percent) {
                                          // Percentages that are not in the table leave last
                                          // untouched, so their time goes to the next named stage.
                                          // The time from 10 to 20, for instance, is booked as
                                          // constant-Q analysis.
                                          if (stageNames.count (percent))
                                          {
                                              const double now = nowMs();
                                              stages[percent].push_back (now - last);
                                              last = now;
                                          }
                                          return false;
                                      },
                                      {}, false);
        const double end = nowMs();
        // What remains after the last named report, up to the return of run.
        fusion.push_back (end - last);
        totals.push_back (end - start);
        if (! ok)
        {
            std::fprintf (stderr, "the analysis gave no result\n");
            return 1;
        }
        levels = analyser.levels.size();
    }
    // Taken before the job runs below, so their memory stays out of the printed peak.
    const long peak = peakKilobytes();

    std::printf ("median of 3 runs, one core:\n");
    // The map iterates by rising percentage, which prints the stages in the order they ran.
    for (const auto& [percent, name] : stageNames)
        std::printf ("  %-40s %8.1f ms\n", name, bench::median (stages[percent]));
    std::printf ("  %-40s %8.1f ms\n", "fusion and alignment", bench::median (fusion));
    std::printf ("  %-40s %8.1f ms (%zu levels)\n", "whole segmentation", bench::median (totals), levels);

    std::vector<double> jobTimes;
    // The job takes doubles, so the conversion is made once, outside its timing.
    const std::vector<double> mono (audio.begin(), audio.end());
    for (int run = 0; run < 3; ++run)
    {
        const double start = nowMs();
        // Only the time matters here; the result is dropped.
        SectionLsdJob::analyse (mono, beats, beatsPerBar, {}, tempo, {});
        jobTimes.push_back (nowMs() - start);
    }
    std::printf ("  %-40s %8.1f ms\n", "job analysis with its tree", bench::median (jobTimes));
    std::printf ("peak memory: %.1f MB for the process, %.1f MB above the loaded song\n", peak / 1024.0,
                 (peak - baseline) / 1024.0);
    return 0;
}
