// Wall time, CPU time, threads and peak memory of separating a song with the
// built-in stem model, through the same backend the application uses, with
// --app through the application's own path (the stems model's generation job
// on the thread pool, the stems handed to a mixer), or with --tf-analyse by
// `tf_analyse --only stems` on the song written as a float WAV (--tool names
// another tf_analyse). Run it on two cores with
//
//   taskset -c 0,1 build/bench/stem_separation_bench [minutes, default 4] [--normal] [--app | --tf-analyse [--tool FILE]] [--model FILE]
//
// The song is synthesised (a bass line, a chord, a melody and noise hits) so
// no audio file is needed; --normal uses the 0.1 s overlap instead of the
// half-chunk overlap of high quality. The stems' hash tells whether two builds
// separate bit for bit alike; "peak above song and stems" is what the
// separation holds besides its input and its result.
#include "rt/MultiMixer.h"
#include "rt/ProgressableMemoryAudioSource.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "stems/StemsDataModel.h"
#include "stems/Tessera_Backend.h"
#include "support/TestStemsHost.h"

#include <JuceHeader.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>

// Synthesises a stereo song, has it split into four stems by one of three routes, and prints time,
// memory and a hash of the result. The song travels as one planar vector, the left channel's n
// samples followed by the right's, and each stem comes back in that layout. Two routes run inside
// this process while a watcher thread samples the thread count; the third starts a child process
// and reads its stem files back. All three end in the same hash function, and main turns a missing
// or incomplete result into exit code 1. The variable below hands this process's environment to
// that child.
extern char** environ;

namespace
{
    // The kernel reports kilobytes. The value is a high-water mark, so memory freed earlier still
    // counts.
    long peakMegabytes()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return usage.ru_maxrss / 1024;
    }

    // Adds user and system time over all threads of the process, so on several cores it can exceed
    // the wall time.
    double cpuSeconds()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + (double) usage.ru_stime.tv_sec
               + usage.ru_stime.tv_usec * 1e-6;
    }

    // Linux lists one directory per thread here. Names starting with a dot are skipped, and the
    // result is 0 if the directory cannot be opened.
    int threadCount()
    {
        int n = 0;
        if (DIR* d = opendir ("/proc/self/task"))
        {
            while (auto* e = readdir (d))
                n += e->d_name[0] != '.';
            closedir (d);
        }
        return n;
    }

    // Counts the processors this process may run on, which under taskset -c 0,1 is 2 however many
    // the machine has. Returns -1 if the mask cannot be read.
    int affinityProcessors()
    {
        cpu_set_t set;
        CPU_ZERO (&set);
        return sched_getaffinity (0, sizeof (set), &set) == 0 ? CPU_COUNT (&set) : -1;
    }

    std::vector<float> makeSong (int n)
    {
        // Planar layout: sample i of the left channel is at i, of the right at n + i.
        std::vector<float> planar ((size_t) n * 2);
        juce::uint32 noise = 12345;
        const double twoPi = juce::MathConstants<double>::twoPi;
        for (int i = 0; i < n; ++i)
        {
            const double t = i / 44100.0;
            // The root changes every 2 s and repeats after four steps, 8 s in all. Offsets of 0,
            // 5, 7 and 3 semitones from 55 Hz give about 55, 73.4, 82.4 and 65.4 Hz.
            const int bar = (int) (t / 2.0) % 4;
            constexpr double steps[] = { 0, 5, 7, 3 };
            const double root = 55.0 * std::pow (2.0, steps[bar] / 12.0);
            double x = 0.25 * std::sin (twoPi * root * t);
            // Multiples 4, 5 and 6 of the root form a major triad two octaves up: 220, 275 and 330
            // Hz over 55 Hz.
            for (double m : { 4.0, 5.0, 6.0 })
                x += 0.05 * std::sin (twoPi * root * m * t);
            x += 0.1 * std::sin (twoPi * root * 8.0 * t * (1.0 + 0.003 * std::sin (twoPi * 5.0 * t)));
            const double sinceHit = std::fmod (t, 0.5);
            // Advances on each sample, not only during a hit, so the noise at a given index does
            // not depend on the song's length.
            noise = noise * 1664525u + 1013904223u;
            // A hit lasts 50 ms, by which time its envelope has dropped to exp (-4), about 0.018.
            // Its peak is at most 0.2, and all the parts together stay below 0.71.
            if (sinceHit < 0.05)
                x += 0.4 * std::exp (-sinceHit * 80.0) * ((double) (noise >> 8) / (double) (1u << 24) - 0.5);
            planar[(size_t) i] = (float) x;
            planar[(size_t) (n + i)] = (float) (x * 0.9);
        }
        return planar;
    }

    // FNV-1a over the bytes of every stem, in name order.
    juce::uint64 hashStems (const std::vector<std::pair<std::string, const float*>>& stems, size_t floatsEach)
    {
        // The starting value is fixed and the order of the list matters, so callers must pass the
        // stems in the same order for hashes to be comparable.
        juce::uint64 h = 1469598103934665603ull;
        for (const auto& [name, data] : stems)
        {
            // Hashing the names too makes swapped stems show up as a difference.
            for (char c : name)
                h = (h ^ (juce::uint8) c) * 1099511628211ull;
            const auto* bytes = reinterpret_cast<const juce::uint8*> (data);
            // Works on bytes rather than values, so even a change in a sample's last bit gives
            // another hash. Each pointer must lead to at least floatsEach floats.
            for (size_t i = 0; i < floatsEach * sizeof (float); ++i)
                h = (h ^ bytes[i]) * 1099511628211ull;
        }
        return h;
    }

    // Samples the process's thread count while the separation runs.
    struct ThreadWatch
    {
        ThreadWatch()
            : watcher ([this] {
                  while (! stop.load())
                  {
                      // Only this thread writes the maximum, so a separate load and store are
                      // enough.
                      most = std::max (most.load(), threadCount() - 1); // less the watcher itself
                      // Threads that live for less than the 20 ms between samples can be missed.
                      std::this_thread::sleep_for (std::chrono::milliseconds (20));
                  }
              })
        {
        }
        // Must set the flag before joining, or the join would never return. The join itself is
        // required because destroying a running std::thread ends the program.
        ~ThreadWatch()
        {
            stop = true;
            watcher.join();
        }
        std::atomic<bool> stop { false };
        std::atomic<int> most { 0 };
        // Declared last on purpose: members are initialised in order of declaration, so both
        // atomics exist before the thread starts reading them.
        std::thread watcher;
    };

    // Starts as a failure, so a route that returns early is reported as one.
    struct Outcome
    {
        bool ok = false;
        juce::uint64 hash = 0;
        int stems = 0;
    };

    Outcome separateThroughBackend (Tessera_Backend& backend, std::vector<float>& song, int n)
    {
        // Points into the song without copying it; the vector must not be resized while the
        // backend reads it.
        const float* channels[] = { song.data(), song.data() + n };
        StemBufferMap stems;
        Outcome o;
        o.ok = backend.Process (channels, n, stems, {});
        // The stems are still read after this call, so they must not depend on the engine.
        backend.releaseEngine();
        std::vector<std::pair<std::string, const float*>> list;
        for (const auto& [name, samples] : stems)
            list.push_back ({ name, samples->data() });
        o.hash = hashStems (list, (size_t) n * 2);
        o.stems = (int) stems.size();
        return o;
    }

    // The stems model's generation on the pool, as the application runs it.
    Outcome separateThroughApplication (Tessera_Backend& backend, std::vector<float>& song, int n)
    {
        auto data = std::make_shared<std::vector<float>>();
        // Takes the samples over instead of copying them, so a second song does not raise the
        // memory peak. The caller's vector is empty afterwards, and main does not touch it again.
        data->swap (song);
        ReferenceCountedBuffer::Ptr buffer = new ReferenceCountedBuffer ("song", data, n, 44100.0);
        data.reset();
        auto source = std::make_shared<ProgressableMemoryAudioSource> (buffer, 44100.0);
        // With the local references dropped, the source is what keeps the samples alive here, and
        // they can be freed once its last holder lets go.
        buffer = nullptr;

        // Pool and host are declared before the model and therefore destroyed after it, so the
        // model's pointers to them stay valid for its whole life.
        ProgressMonitoredThreadPool pool;
        TestStemsHost host;
        host.pool = &pool;
        StemsDataModel model { host, nullptr, &backend };
        std::atomic<bool> done { false };
        Outcome o;
        // The callback captures locals by reference. That holds because this function does not
        // return before done is set.
        model.GenerateStemsFromAudioSource (source, { "Drums", "Bass", "the rest", "Vocals" }, 4, true,
                                            [&] (int status, std::shared_ptr<MultiMixer> mixer) {
                                                o.ok = status == 0 && mixer != nullptr;
                                                if (o.ok)
                                                {
                                                    std::vector<std::pair<std::string, const float*>> list;
                                                    // Tracks and names are parallel lists. A track of
                                                    // another source type is left out, which makes the
                                                    // count fall short of four and main report a
                                                    // failure.
                                                    for (size_t t = 0; t < mixer->sources.size(); ++t)
                                                        if (auto* s = dynamic_cast<ProgressableMemoryAudioSource*> (mixer->sources[t].get()))
                                                            list.push_back ({ mixer->trackNames[t].toStdString(),
                                                                              s->getBuffer()->externalData->data() });
                                                    // Sorting by name makes the hash independent of the
                                                    // mixer's track order.
                                                    std::sort (list.begin(), list.end());
                                                    o.hash = hashStems (list, (size_t) n * 2);
                                                    o.stems = (int) list.size();
                                                }
                                                // Set last, so the waiting loop cannot see it before
                                                // the outcome is complete.
                                                done = true;
                                            });
        // Runs the message loop in slices of 20 ms instead of blocking, so work posted to the
        // message thread can be carried out while waiting.
        while (! done.load())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return o;
    }

    // The times and the peak belong to the child process, not to this one.
    struct ToolRun
    {
        Outcome outcome;
        double wall = 0.0, cpu = 0.0;
        long peakMegabytes = 0;
    };

    // tf_analyse --only stems on the song as a float WAV, as a child process.
    ToolRun separateThroughTool (const juce::File& tool, const juce::File& model, const std::vector<float>& song, int n)
    {
        ToolRun run;
        juce::TemporaryFile folderName;
        const auto folder = folderName.getFile();
        folder.createDirectory();
        const auto wav = folder.getChildFile ("song.wav");
        {
            // The inner scope destroys the writer, which completes the file's header and closes it
            // before the child opens it. 32 bits per sample makes JUCE write floats.
            std::unique_ptr<juce::AudioFormatWriter> w (juce::WavAudioFormat().createWriterFor (new juce::FileOutputStream (wav), 44100.0, 2, 32, {}, 0));
            const float* channels[] = { song.data(), song.data() + n };
            w->writeFromFloatArrays (channels, 2, n);
        }
        std::vector<std::string> args { tool.getFullPathName().toStdString(), "--only", "stems", "--stem-model",
                                        model.getFullPathName().toStdString(), wav.getFullPathName().toStdString(),
                                        folder.getFullPathName().toStdString() };
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so args must stay unchanged until the child
        // has been started. The list has to end with a null pointer.
        for (auto& a : args)
            argv.push_back (a.data());
        argv.push_back (nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        // Sends the child's standard output to nowhere and keeps its error messages visible.
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        // The value -1 does not count as a normal exit, so a failed spawn leaves through the same
        // check as a failed tool.
        int status = -1;
        rusage usage {};
        // wait4 returns the usage of just this child, which keeps this process's own song
        // synthesis out of the figures.
        if (posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
            wait4 (pid, &status, 0, &usage);
        posix_spawn_file_actions_destroy (&actions);
        // Includes what the tool does around the separation: starting up, reading the song and
        // writing the stems.
        run.wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        run.cpu = (double) usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + (double) usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1e-6;
        run.peakMegabytes = usage.ru_maxrss / 1024;
        if (! WIFEXITED (status) || WEXITSTATUS (status) != 0)
            return run;

        std::vector<std::vector<float>> stems;
        std::vector<std::pair<std::string, const float*>> list;
        // Byte order puts capitals before lower case, so "the rest" comes last, just as sorting
        // does on the application route.
        for (auto* name : { "Bass", "Drums", "Vocals", "the rest" })
        {
            std::unique_ptr<juce::AudioFormatReader> r (juce::WavAudioFormat().createReaderFor (
                folder.getChildFile ("song").getChildFile (juce::String (name) + ".wav").createInputStream().release(), true));
            // A missing stem or one of another length counts as failure; the hash below reads
            // exactly n frames per channel.
            if (r == nullptr || r->lengthInSamples != n)
                return run;
            juce::AudioBuffer<float> b (2, n);
            r->read (&b, 0, n, 0, true, true);
            auto& planar = stems.emplace_back ((size_t) n * 2);
            // Joins the two channels into the planar layout the hash expects.
            std::copy (b.getReadPointer (0), b.getReadPointer (0) + n, planar.begin());
            std::copy (b.getReadPointer (1), b.getReadPointer (1) + n, planar.begin() + n);
        }
        // Must list the names in the same order as the loop that loaded the files, since stems are
        // matched to names by index.
        const char* names[] = { "Bass", "Drums", "Vocals", "the rest" };
        for (size_t i = 0; i < stems.size(); ++i)
            list.push_back ({ names[i], stems[i].data() });
        run.outcome = { true, hashStems (list, (size_t) n * 2), (int) list.size() };
        folder.deleteRecursively();
        return run;
    }
}

int main (int argc, char** argv)
{
    double minutes = 4.0;
    bool high = true, app = false, viaTool = false;
    juce::File model (juce::String (TF_SOURCE_DIR) + "/resources/runtime/assets4.dat");
    // Goes from build/bench to its sibling build/bin, so the tool comes from the same build unless
    // --tool names another.
    auto tool = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                    .getParentDirectory().getSiblingFile ("bin").getChildFile ("tf_analyse");
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a (argv[i]);
        if (a == "--normal")
            high = false;
        else if (a == "--app")
            app = true;
        else if (a == "--tf-analyse")
            viaTool = true;
        else if (a == "--tool" && i + 1 < argc)
            tool = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else if (a == "--model" && i + 1 < argc)
            model = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else
            minutes = a.getDoubleValue();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const int n = (int) (minutes * 60.0 * 44100.0);
    auto song = makeSong (n);
    // Read once the song exists, so the song is already part of this figure.
    const long before = peakMegabytes();
    // Two channels, four stems and 4 bytes per float: 4 minutes are 10,584,000 frames, giving 323
    // MB. The 64-bit arithmetic matters from about 25 minutes on, where the byte count no longer
    // fits in an int.
    const long stemsMegabytes = (long) ((int64_t) n * 2 * 4 * (int64_t) sizeof (float) >> 20);

    // Returns before the backend is created, so this process does not run a separation of its own.
    if (viaTool)
    {
        if (! high)
            std::fprintf (stderr, "tf_analyse separates at the application's default quality; --normal is ignored\n");
        const auto run = separateThroughTool (tool, model, song, n);
        if (! run.outcome.ok)
        {
            std::fprintf (stderr, "tf_analyse failed\n");
            return 1;
        }
        std::printf ("%.1f min through %s: %.2f s wall (%.3f x the song), %.2f s CPU, peak %ld MB (the decoded song is %ld MB, "
                     "its stems %ld MB)\n",
                     minutes, tool.getFullPathName().toRawUTF8(), run.wall, run.wall / (minutes * 60.0), run.cpu,
                     run.peakMegabytes, (long) ((int64_t) n * 2 * (int64_t) sizeof (float) >> 20), stemsMegabytes);
        std::printf ("stems hash %016llx\n", (unsigned long long) run.outcome.hash);
        return 0;
    }

    Tessera_Backend backend;
    backend.setModelPath (model.getFullPathName().toWideCharPointer());
    backend.setHighQuality (high ? 1 : 0);

    Outcome outcome;
    int threads = 0;
    const double cpuStart = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    {
        ThreadWatch watch;
        outcome = app ? separateThroughApplication (backend, song, n) : separateThroughBackend (backend, song, n);
        // Read before the scope ends, as the watcher is gone afterwards. Its join falls inside the
        // measured wall time and adds at most about 20 ms.
        threads = watch.most.load();
    }
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuStart;

    // Four stems are required as well as success, since a hash over fewer would not be comparable.
    if (! outcome.ok || outcome.stems != 4)
    {
        std::fprintf (stderr, "separation failed\n");
        return 1;
    }
    std::printf ("%.1f min, %s quality, %s path, %d of %u processors allowed: %.2f s wall (%.3f x the song), %.2f s CPU, "
                 "%d threads at most\n",
                 minutes, high ? "high" : "normal", app ? "application" : "backend", affinityProcessors(),
                 juce::SystemStats::getNumCpus(), seconds, seconds / (minutes * 60.0), cpu, threads);
    // Both readings are high-water marks, so their difference is growth of the peak. Subtracting
    // the stems' size leaves the separation's working memory.
    std::printf ("peak %ld MB (%ld MB before separating, song included; the stems are %ld MB): peak above song and stems %ld MB\n",
                 peakMegabytes(), before, stemsMegabytes, peakMegabytes() - before - stemsMegabytes);
    std::printf ("stems hash %016llx\n", (unsigned long long) outcome.hash);
    return 0;
}
