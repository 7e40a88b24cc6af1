// The beat analysis of an MP3 as whole processes: `tf_analyse --only beats`
// against `aubio beat` on the same file, run in turn, with each process's wall
// and CPU time, the analysis time tf_analyse reports itself, and the ratios
// pair by pair. Run by hand:
//
//   build/bench/analyse_mp3_bench [--seconds S, default 240] [--runs N, default 9] [--tool TF_ANALYSE] [AUDIO]
//
// Without AUDIO it synthesises a drum-and-chords song of S seconds and encodes
// it with lame; TF_ANALYSE defaults to the one beside this build's benches.
#include "BenchAudio.h"
#include "audio/Mp3EncoderAudioFormat.h"

#include <JuceHeader.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
    // Times are in seconds. The defaults are also the result of a command that could not be
    // started or waited for: zero times and ok false.
    struct Run
    {
        double wall = 0.0, cpu = 0.0;
        juce::String output;
        bool ok = false;
    };

    // Starts the command with its output in a file, waits, and takes the
    // child's own CPU accounting.
    Run runProcess (const juce::StringArray& command, const juce::File& outputFile)
    {
        Run r;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        // O_TRUNC makes the log hold one command's output at a time, so two runs can share one
        // file. The file is opened in the child, and this process holds no descriptor to close.
        posix_spawn_file_actions_addopen (&actions, 1, outputFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
        // argv will point into these strings, so args is filled completely before the first
        // pointer is taken: growing the vector later could move a string and leave its pointer
        // dangling. args must also outlive the spawn.
        std::vector<std::string> args;
        for (auto& a : command)
            args.push_back (a.toStdString());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back (a.data());
        // The argument list of a new process ends with a null pointer, not with a count.
        argv.push_back (nullptr);

        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        // posix_spawn does not search PATH, so the first argument has to be a path to the
        // executable, as both command lists in main give it.
        if (posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        {
            int status = 0;
            rusage usage {};
            // wait4 fills in the usage of this one child. A total over the children so far would
            // mix the two tools.
            if (wait4 (pid, &status, 0, &usage) == pid)
            {
                r.wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
                // User and system time together: 1 s + 250000 us of user time and 0 s + 50000 us
                // of system time give 1.3 s. With several threads at work this can exceed the wall
                // time.
                r.cpu = (double) usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + (double) usage.ru_stime.tv_sec
                        + usage.ru_stime.tv_usec * 1e-6;
                // A child ended by a signal has no exit code, so WIFEXITED is asked first.
                r.ok = WIFEXITED (status) && WEXITSTATUS (status) == 0;
            }
        }
        posix_spawn_file_actions_destroy (&actions);
        r.output = outputFile.loadFileAsString();
        return r;
    }

    // "NAME: 0.123 s" from tf_analyse's output, or -1.
    double reportedSeconds (const juce::String& output, const juce::String& name)
    {
        // The first matching line wins. With the name "beats", the line "beats: 1.234 s" leaves
        // "1.234 s", and the number parser stops at the space and gives 1.234.
        for (auto& line : juce::StringArray::fromLines (output))
            if (line.startsWith (name + ": ") && line.endsWith (" s"))
                return line.fromFirstOccurrenceOf (": ", false, false).getDoubleValue();
        return -1.0;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    int seconds = 240, runs = 9;
    juce::File audio;
    // From build/bench/analyse_mp3_bench this leads to build/bin/tf_analyse.
    auto tool = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                    .getParentDirectory().getSiblingFile ("bin").getChildFile ("tf_analyse");
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a (argv[i]);
        // The test of i + 1 keeps argv[++i] inside the argument list. The run count is raised to
        // at least 1, because the medians at the end need one value or more.
        if (a == "--seconds" && i + 1 < argc)
            seconds = juce::String (argv[++i]).getIntValue();
        else if (a == "--runs" && i + 1 < argc)
            runs = juce::jmax (1, juce::String (argv[++i]).getIntValue());
        else if (a == "--tool" && i + 1 < argc)
            tool = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else
            audio = juce::File::getCurrentWorkingDirectory().getChildFile (a);
    }
    const juce::File aubio ("/usr/bin/aubio");
    if (! aubio.existsAsFile() || ! tool.existsAsFile())
    {
        std::fprintf (stderr, "needs /usr/bin/aubio (tools/corpus/setup.sh) and %s\n", tool.getFullPathName().toRawUTF8());
        return 1;
    }

    // Only the unique name is taken from the temporary file; a folder is created under that name.
    juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    folder.createDirectory();
    // A default-constructed File means that no AUDIO argument was given.
    if (audio == juce::File())
    {
        const auto wav = bench::writeDrumSong (folder.getChildFile ("song.wav"), seconds);
        juce::AudioBuffer<float> b;
        {
            // This block closes the WAV reader before the encoding begins; only the samples in b
            // are needed from there on.
            juce::WavAudioFormat format;
            std::unique_ptr<juce::AudioFormatReader> r (format.createReaderFor (wav.createInputStream().release(), true));
            b.setSize (2, (int) r->lengthInSamples);
            r->read (&b, 0, b.getNumSamples(), 0, true, true);
        }
        audio = folder.getChildFile ("song.mp3");
        Mp3EncoderAudioFormat mp3 (juce::File (TF_LAME_EXECUTABLE));
        std::unique_ptr<juce::AudioFormatWriter> w (mp3.createWriterFor (new juce::FileOutputStream (audio), 44100, 2, 16, {}, 18));
        w->writeFromAudioSampleBuffer (b, 0, b.getNumSamples());
        // finish() is called on the concrete writer, since the general writer type has no such
        // method. The cast to a reference throws if the type does not match, where a pointer cast
        // would give null. The writer itself is destroyed at the end of this block, before the
        // first process reads the MP3.
        dynamic_cast<Mp3EncoderAudioFormat::Writer&> (*w).finish();
    }
    const auto out = folder.getChildFile ("out");
    const auto log = folder.getChildFile ("log.txt");
    const juce::StringArray tf { tool.getFullPathName(), "--only", "beats", audio.getFullPathName(), out.getFullPathName() };
    const juce::StringArray ab { aubio.getFullPathName(), "beat", audio.getFullPathName() };

    // One of each first, uncounted: the files and libraries come into the cache.
    runProcess (tf, log);
    runProcess (ab, log);
    std::vector<double> tfWall, tfCpu, abWall, abCpu, wallRatio, cpuRatio, analysis, loading;
    for (int i = 0; i < runs; ++i)
    {
        // Alternating the two tools lets a slow spell of the machine fall on both halves of a
        // pair. The output of the first is already in a.output when the second truncates the log.
        const auto a = runProcess (tf, log);
        const auto b = runProcess (ab, log);
        if (! a.ok || ! b.ok)
        {
            std::fprintf (stderr, "a run failed:\n%s\n", a.output.toRawUTF8());
            return 1;
        }
        tfWall.push_back (a.wall);
        tfCpu.push_back (a.cpu);
        abWall.push_back (b.wall);
        abCpu.push_back (b.cpu);
        // The ratio is taken within each pair and the median afterwards. Walls of 1, 2, 3 s
        // against 2, 1, 4 s give ratios 0.5, 2 and 0.75, median 0.75, while the ratio of the two
        // medians would be 1.
        wallRatio.push_back (a.wall / b.wall);
        cpuRatio.push_back (a.cpu / b.cpu);
        analysis.push_back (reportedSeconds (a.output, "beats"));
        // This is -1 when the output has no "audio" line, and the printout below turns a negative
        // median into "not reported".
        loading.push_back (reportedSeconds (a.output, "audio"));
    }

    std::printf ("file: %s, %.1f MB; medians of %d runs in turn, whole processes\n", audio.getFileName().toRawUTF8(),
                 (double) audio.getSize() / 1e6, runs);
    // The temporary String made for the loading time lives until the whole printf call is done, so
    // its raw pointer stays valid while it is printed.
    std::printf ("  tf_analyse --only beats  wall %.3f s, CPU %.3f s (analysis %.3f s, audio %s)\n", bench::median (tfWall),
                 bench::median (tfCpu), bench::median (analysis),
                 bench::median (loading) < 0 ? "not reported" : juce::String (bench::median (loading), 3).toRawUTF8());
    std::printf ("  aubio beat               wall %.3f s, CPU %.3f s\n", bench::median (abWall), bench::median (abCpu));
    // The last figure divides two medians, unlike the two pair ratios before it, and sets the
    // reported analysis time against the whole aubio process.
    std::printf ("  tf_analyse / aubio       wall %.3f, CPU %.3f (pair by pair); analysis alone / aubio wall %.3f\n",
                 bench::median (wallRatio), bench::median (cpuRatio), bench::median (analysis) / bench::median (abWall));
    folder.deleteRecursively();
    return 0;
}
