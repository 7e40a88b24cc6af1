// Chroma section detection on a folder of songs: for every NAME.wav with its
// NAME.beats (time and beat number a line) and optional NAME.tuning (Hz), writes
// OUT/NAME.sections ("start end label") and prints the wall time, one core.
// Run by hand: build/bench/chroma_sections_bench SONGS_DIR OUT_DIR [--snap-to-bars]
// (--snap-to-bars: section starts moved to the nearest bar line, the beats numbered
// 1, as the application does with the detector's markers)
// then score: tools/corpus/score.py --corpus SONGS_DIR --est OUT_DIR --only sections
#include "BenchAudio.h"
#include "harmony/SectionDetectJob.h"
#include "audio/AudioDataModel.h"
#include "audio/AudioFileLoader.h"

#include <JuceHeader.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sched.h>

namespace
{
}

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: chroma_sections_bench SONGS_DIR OUT_DIR [--snap-to-bars]\n");
        return 2;
    }
    cpu_set_t set;
    CPU_ZERO (&set);
    CPU_SET (0, &set);
    sched_setaffinity (0, sizeof (set), &set);

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto songs = cwd.getChildFile (argv[1]), out = cwd.getChildFile (argv[2]);
    const bool snapToBars = argc > 3 && juce::String (argv[3]) == "--snap-to-bars";
    out.createDirectory();
    for (const auto& wav : songs.findChildFiles (juce::File::findFiles, false, "*.wav"))
    {
        const auto name = wav.getFileNameWithoutExtension();
        juce::StringArray lines;
        songs.getChildFile (name + ".beats").readLines (lines);
        std::vector<double> beats, barLines;
        for (const auto& line : lines)
            if (line.trim().isNotEmpty())
            {
                beats.push_back (line.upToFirstOccurrenceOf (" ", false, false).getDoubleValue());
                if (line.fromFirstOccurrenceOf (" ", false, false).trim() == "1")
                    barLines.push_back (beats.back());
            }
        const auto tuningFile = songs.getChildFile (name + ".tuning");
        const double tuning = tuningFile.existsAsFile() ? tuningFile.loadFileAsString().trim().getDoubleValue() : 440.0;
        const auto loaded = bench::loadMono11k (wav);
        const auto audio = loaded != nullptr ? *loaded : std::vector<double>();
        if (audio.empty() || beats.empty())
            continue;
        const double duration = (double) audio.size() / 11025.0;
        const double t0 = juce::Time::getMillisecondCounterHiRes();
        auto tree = SectionDetectJob::analyse (audio, beats, duration, tuning,
                                                     (float) (12.0 * std::log2 (tuning / 440.0)), [] (int) { return false; });
        const double ms = juce::Time::getMillisecondCounterHiRes() - t0;
        if (snapToBars && ! barLines.empty())
        {
            double previous = -1.0;
            for (auto m : tree)
            {
                double start = m["startTime"];
                if (start == 0.0)
                    continue;
                start = *std::min_element (barLines.begin(), barLines.end(), [start] (double a, double b)
                                           { return std::abs (a - start) < std::abs (b - start); });
                if (start <= previous)
                    start = previous + 0.05;
                m.setProperty ("startTime", start, nullptr);
                previous = start;
            }
            for (int i = 0; i + 1 < tree.getNumChildren(); ++i)
                tree.getChild (i).setProperty ("endTime", tree.getChild (i + 1)["startTime"], nullptr);
        }
        juce::String text;
        for (const auto& m : tree)
            text << juce::String ((double) m["startTime"], 3) << " " << juce::String ((double) m["endTime"], 3) << " "
                 << m["markerText"].toString() << "\n";
        out.getChildFile (name + ".sections").replaceWithText (text);
        std::printf ("%-32s %6.1f s  %3d sections  %6.0f ms\n", name.toRawUTF8(), duration, tree.getNumChildren(), ms);
    }
    return 0;
}
