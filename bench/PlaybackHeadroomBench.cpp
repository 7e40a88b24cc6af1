// Headroom of playback on a loaded machine: the real processor (Rubber Band,
// the in-memory song or four stems through the stem mixer, the metronome
// clicking) behind the resampler to a 48 kHz device, called by a simulated
// audio thread every 512-frame period, while a trivial callback runs the same
// way beside it and CPU-bound threads load the same cores.
//
// For each cell: the audio thread's CPU time per block as a share of its
// period (mean and worst block), the blocks that finished after their
// deadline, and the gaps in the output (runs of at least 1 ms of exact
// silence inside the held chords); the same for the trivial callback. The
// song waits paused at first and plays from 0.3 s into the second of
// warm-up, as in the application.
//
//   playback_headroom_bench [--cpus 2,3] [--load N] [--seconds S] [--rt]
//                           [--cells speed:semitones[:stems],...]
//
// --cpus: the cores everything runs on (default the last two); --load: busy
// threads on them (default 2); --rt: both audio threads SCHED_FIFO, as a
// real-time audio server runs them (default: normal threads, as the test JACK
// server runs without real-time). The default cells are 0.5x, 0.75x, 1x,
// 1.5x at no shift, -12..+12 semitones at 1x and 0.75x at +3, each with and
// without stems.
#include "rt/DspProcessor.h"
#include "rt/MetronomeAudioSource.h"
#include "rt/MultiMixer.h"
#include "rt/ProgressableMemoryAudioSource.h"
#include "rt/SpeexResamplingSource.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace
{
    constexpr int songRate = 44100;
    constexpr int deviceRate = 48000;
    constexpr int period = 512;
    constexpr double periodSeconds = (double) period / deviceRate;

    double threadCpu()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
    }

    double wallNow()
    {
        timespec t {};
        clock_gettime (CLOCK_MONOTONIC, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
    }

    void sleepUntil (double when)
    {
        timespec t {};
        t.tv_sec = (time_t) when;
        t.tv_nsec = (long) ((when - (double) t.tv_sec) * 1e9);
        while (clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {}
    }

    // Four parts of a held-chord song, so that the output never falls silent
    // on its own: bass, chord, a tune and a noise hit every half second.
    std::vector<juce::AudioBuffer<float>> makeParts (int seconds)
    {
        const int length = seconds * songRate;
        std::vector<juce::AudioBuffer<float>> parts (4, juce::AudioBuffer<float> (2, length));
        juce::uint32 noise = 12345;
        const double twoPi = juce::MathConstants<double>::twoPi;
        for (int i = 0; i < length; ++i)
        {
            const double t = i / (double) songRate;
            const double bass = 0.15 * std::sin (twoPi * 98.0 * t);
            double chord = 0.0;
            for (double f : { 196.0, 246.9, 293.7 })
                chord += 0.06 * std::sin (twoPi * f * t + 0.3 * std::sin (5.0 * t));
            const double tune = 0.08 * std::sin (twoPi * (440.0 + 110.0 * std::floor (std::fmod (t, 2.0) * 2.0)) * t);
            noise = noise * 1664525u + 1013904223u;
            const double hit = 0.2 * std::exp (-std::fmod (t, 0.5) * 40.0) * ((double) (noise >> 8) / 8388608.0 - 1.0);
            const double values[] = { bass, chord, tune, hit };
            for (size_t p = 0; p < 4; ++p)
            {
                parts[p].setSample (0, i, (float) values[p]);
                parts[p].setSample (1, i, (float) (0.9 * values[p]));
            }
        }
        return parts;
    }

    std::shared_ptr<ProgressableMemoryAudioSource> sourceOf (const juce::AudioBuffer<float>& audio)
    {
        ReferenceCountedBuffer::Ptr b = new ReferenceCountedBuffer ("part", 2, audio.getNumSamples(), songRate);
        for (int ch = 0; ch < 2; ++ch)
            b->buffer.copyFrom (ch, 0, audio, ch, 0, audio.getNumSamples());
        b->numSamplesLoaded = audio.getNumSamples();
        return std::make_shared<ProgressableMemoryAudioSource> (b, 0.0);
    }

    struct Cell
    {
        float speed = 1.0f;
        int semitones = 0;
        bool stems = false;
    };

    struct Figures
    {
        double meanShare = 0.0, worstShare = 0.0;
        int blocks = 0, missed = 0, gaps = 0;
    };

    // A periodic thread: the callback runs once a period from start until
    // stop, its CPU time and lateness measured; output goes to `out`.
    template <typename Callback>
    Figures runPeriodic (Callback&& callback, double start, int numBlocks, bool realTime,
                         juce::AudioBuffer<float>& out)
    {
        if (realTime)
        {
            sched_param param {};
            param.sched_priority = 70;
            pthread_setschedparam (pthread_self(), SCHED_FIFO, &param);
        }
        Figures f;
        double sum = 0.0;
        // Exact silence inside the song: runs of at least 1 ms of zeros.
        int zeroRun = 0;
        const int gapLength = deviceRate / 1000;
        for (int b = 0; b < numBlocks; ++b)
        {
            const double periodStart = start + b * periodSeconds;
            sleepUntil (periodStart);
            const double c0 = threadCpu();
            callback (out);
            const double c1 = threadCpu();
            const double finished = wallNow();
            const double share = (c1 - c0) / periodSeconds;
            sum += share;
            f.worstShare = std::max (f.worstShare, share);
            // The block had to be ready when the next period began.
            if (finished > periodStart + periodSeconds)
                ++f.missed;
            const float* left = out.getReadPointer (0);
            for (int i = 0; i < period; ++i)
            {
                if (left[i] == 0.0f)
                {
                    if (++zeroRun == gapLength)
                        ++f.gaps;
                }
                else
                {
                    zeroRun = 0;
                }
            }
        }
        f.blocks = numBlocks;
        f.meanShare = sum / numBlocks;
        if (realTime)
        {
            sched_param param {};
            pthread_setschedparam (pthread_self(), SCHED_OTHER, &param);
        }
        return f;
    }

    struct Chain
    {
        Chain (const std::vector<juce::AudioBuffer<float>>& parts, const juce::AudioBuffer<float>& mix, const Cell& cell)
        {
            metronome.changeSettings ([] (auto& s)
            {
                s.enabled = true;
                s.subdivisions = 2;
                s.subdivisionNote = 13;
                s.volume = 0.3f;
            });
            processor.setMetronome (&metronome);

            std::shared_ptr<juce::PositionableAudioSource> song;
            if (cell.stems)
            {
                mixer = std::make_shared<MultiMixer> ((double) songRate);
                std::vector<std::shared_ptr<juce::PositionableAudioSource>> tracks;
                for (const auto& p : parts)
                    tracks.push_back (sourceOf (p));
                mixer->setTracks (tracks, { 2, 2, 2, 2 });
                song = mixer;
            }
            else
            {
                song = sourceOf (mix);
            }
            song->prepareToPlay (period, songRate);

            resampler.prepareToPlay (period, deviceRate);

            BeatTimings bars;
            for (int i = 0; i < 60; ++i)
                bars.push_back ({ (float) i * 2.0f, i, 1, i * 2 * songRate });
            auto& q = processor.getCommandQueue();
            q.tryEnqueue (DspCommand::makeSource (song));
            q.tryEnqueue (DspCommand::makeMetronomeBars (std::make_shared<const BeatTimings> (std::move (bars))));
            q.tryEnqueue (DspCommand::makeTimeSignatures (std::make_unique<TimeSignatureTable> (TimeSignatureTable { { 0.0, 4, 4, 1, false } })));
            q.tryEnqueue (DspCommand::makeValue (DspCommand::Speed, cell.speed));
            q.tryEnqueue (DspCommand::makeValue (DspCommand::PitchScale, std::pow (2.0f, (float) cell.semitones / 12.0f)));
        }

        // As the application does: the song waits paused, then plays.
        void play() { processor.getCommandQueue().tryEnqueue (DspCommand::makeValue (DspCommand::PlayState, 1.0f)); }

        void render (juce::AudioBuffer<float>& out)
        {
            out.clear();
            resampler.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, period));
        }

        // Spent commands go back on the message thread, as the communicator's timer does.
        void releaseSpent()
        {
            DspCommand::Ptr spent;
            while (processor.getReturnQueue().tryDequeue (spent))
                spent = nullptr;
        }

        MetronomeAudioSource metronome;
        DspProcessor processor;
        SpeexResamplingSource resampler { &processor, false, 2, songRate, deviceRate };
        std::shared_ptr<MultiMixer> mixer;
    };

    void trivialCallback (juce::AudioBuffer<float>& out, double& phase)
    {
        for (int i = 0; i < period; ++i)
        {
            const float v = (float) (0.1 * std::sin (phase));
            phase += juce::MathConstants<double>::twoPi * 440.0 / deviceRate;
            out.setSample (0, i, v);
            out.setSample (1, i, v);
        }
        phase = std::fmod (phase, juce::MathConstants<double>::twoPi);
    }

    std::vector<int> parseList (const char* text)
    {
        std::vector<int> values;
        for (auto& token : juce::StringArray::fromTokens (text, ",", ""))
            values.push_back (token.getIntValue());
        return values;
    }
}

int main (int argc, char** argv)
{
    std::vector<int> cpus;
    int loadThreads = 2;
    double seconds = 5.0;
    bool realTime = false;
    std::vector<Cell> cells;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--cpus" && i + 1 < argc)
            cpus = parseList (argv[++i]);
        else if (a == "--load" && i + 1 < argc)
            loadThreads = std::max (0, std::atoi (argv[++i]));
        else if (a == "--seconds" && i + 1 < argc)
            seconds = std::max (1.0, std::atof (argv[++i]));
        else if (a == "--rt")
            realTime = true;
        else if (a == "--cells" && i + 1 < argc)
        {
            for (auto& text : juce::StringArray::fromTokens (argv[++i], ",", ""))
            {
                juce::StringArray parts = juce::StringArray::fromTokens (text, ":", "");
                Cell c;
                c.speed = parts[0].getFloatValue();
                c.semitones = parts.size() > 1 ? parts[1].getIntValue() : 0;
                c.stems = parts.size() > 2 && parts[2] == "stems";
                cells.push_back (c);
            }
        }
        else
        {
            std::fprintf (stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if (cpus.empty())
    {
        const int n = (int) std::thread::hardware_concurrency();
        cpus = { std::max (0, n - 2), std::max (0, n - 1) };
    }
    if (cells.empty())
    {
        for (bool stems : { false, true })
        {
            for (float speed : { 0.5f, 0.75f, 1.0f, 1.5f })
                cells.push_back ({ speed, 0, stems });
            for (int st = -12; st <= 12; ++st)
                if (st != 0)
                    cells.push_back ({ 1.0f, st, stems });
            cells.push_back ({ 0.75f, 3, stems });
        }
    }

    // Every thread of this process, the load included, shares these cores.
    cpu_set_t set;
    CPU_ZERO (&set);
    for (int c : cpus)
        CPU_SET ((size_t) c, &set);
    if (sched_setaffinity (0, sizeof (set), &set) != 0)
        std::perror ("sched_setaffinity");

    std::atomic<bool> stopLoad { false };
    std::vector<std::thread> load;
    for (int i = 0; i < loadThreads; ++i)
        load.emplace_back ([&stopLoad, i]
        {
            volatile double x = 1.0 + i;
            while (! stopLoad.load (std::memory_order_relaxed))
                for (int k = 0; k < 10000; ++k)
                    x = std::sqrt (x * 1.0000001 + 0.5);
        });

    const int song = 30;
    const auto parts = makeParts (song);
    juce::AudioBuffer<float> mix (2, parts[0].getNumSamples());
    mix.clear();
    for (const auto& p : parts)
        for (int ch = 0; ch < 2; ++ch)
            mix.addFrom (ch, 0, p, ch, 0, p.getNumSamples());

    juce::StringArray cpuNames;
    for (int c : cpus)
        cpuNames.add (juce::String (c));
    const auto cpuText = cpuNames.joinIntoString (",");
    std::printf ("Playback headroom: cores %s shared with %d CPU-bound threads; %s audio threads;\n"
                 "48 kHz device, %d-frame period (%.2f ms), the processor at 44.1 kHz behind the resampler,\n"
                 "metronome on; %.0f s measured per cell after 1 s of warm-up. Share = audio thread CPU\n"
                 "time per block / period. Missed = blocks finished after their deadline. Gaps = runs of\n"
                 "at least 1 ms of exact silence in the output. The trivial callback runs beside it.\n\n",
                 cpuText.toRawUTF8(),
                 loadThreads, realTime ? "SCHED_FIFO" : "normal", period, 1000.0 * periodSeconds, seconds);
    std::printf ("| speed | semitones | stems | share mean | share worst block | missed | gaps | trivial: share mean | worst | missed | gaps | renderer | level |\n");
    std::printf ("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");

    Figures total, totalTrivial;
    for (const auto& cell : cells)
    {
        Chain chain (parts, mix, cell);
        juce::AudioBuffer<float> out (2, period), trivialOut (2, period);
        const int warmBlocks = (int) (1.0 / periodSeconds);
        const int blocks = (int) (seconds / periodSeconds);

        std::atomic<bool> done { false };
        std::thread releaser ([&]
        {
            while (! done.load())
            {
                chain.releaseSpent();
                std::this_thread::sleep_for (std::chrono::milliseconds (50));
            }
        });

        const double start = wallNow() + 0.05;
        Figures warm, f, t;
        std::thread trivial ([&]
        {
            double phase = 0.0;
            auto cb = [&phase] (juce::AudioBuffer<float>& b) { trivialCallback (b, phase); };
            runPeriodic (cb, start, warmBlocks, realTime, trivialOut);
            t = runPeriodic (cb, start + warmBlocks * periodSeconds, blocks, realTime, trivialOut);
        });
        std::thread audio ([&]
        {
            auto cb = [&chain] (juce::AudioBuffer<float>& b) { chain.render (b); };
            warm = runPeriodic (cb, start, warmBlocks, realTime, out);
            f = runPeriodic (cb, start + warmBlocks * periodSeconds, blocks, realTime, out);
        });
        // Playback starts a quarter of a second into the warm-up, from this
        // thread, the only one that posts commands.
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        chain.play();
        if (std::getenv ("TF_BENCH_DEBUG") != nullptr)
            for (int i = 0; i < (int) (2 * (seconds + 0.7)); ++i)
            {
                std::this_thread::sleep_for (std::chrono::milliseconds (500));
                std::printf ("  %.1f s: queued %d, level %d, underrun %lld\n", 0.5 * (i + 1), chain.processor.getQueuedSamples(),
                             chain.processor.getQualityLevel(), (long long) chain.processor.getUnderrunSamples());
            }
        audio.join();
        trivial.join();
        done = true;
        releaser.join();
        chain.releaseSpent();

        const double renderedSeconds = chain.processor.getRenderedSamples() / (double) songRate;
        if (std::getenv ("TF_BENCH_DEBUG") != nullptr)
            std::printf ("rendered %.2f s, renderer cpu %.3f s, underrun %lld samples\n", renderedSeconds,
                         chain.processor.getRenderingCpuSeconds(), (long long) chain.processor.getUnderrunSamples());
        const double renderLoad = renderedSeconds > 0.0 ? chain.processor.getRenderingCpuSeconds() / renderedSeconds : 0.0;
        std::printf ("| %.2f | %+d | %s | %.1f %% | %.1f %% | %d / %d | %d | %.1f %% | %.1f %% | %d | %d | %.0f %% | %d |\n",
                     cell.speed, cell.semitones, cell.stems ? "on" : "off", 100.0 * f.meanShare, 100.0 * f.worstShare,
                     f.missed, f.blocks, f.gaps, 100.0 * t.meanShare, 100.0 * t.worstShare, t.missed, t.gaps, 100.0 * renderLoad,
                     chain.processor.getQualityLevel());
        std::fflush (stdout);
        total.meanShare += f.meanShare / (double) cells.size();
        total.worstShare = std::max (total.worstShare, f.worstShare);
        total.missed += f.missed;
        total.blocks += f.blocks;
        total.gaps += f.gaps;
        totalTrivial.meanShare += t.meanShare / (double) cells.size();
        totalTrivial.worstShare = std::max (totalTrivial.worstShare, t.worstShare);
        totalTrivial.missed += t.missed;
        totalTrivial.gaps += t.gaps;
    }
    std::printf ("| all | | | %.1f %% | %.1f %% | %d / %d | %d | %.1f %% | %.1f %% | %d | %d |\n",
                 100.0 * total.meanShare, 100.0 * total.worstShare, total.missed, total.blocks, total.gaps,
                 100.0 * totalTrivial.meanShare, 100.0 * totalTrivial.worstShare, totalTrivial.missed, totalTrivial.gaps);

    stopLoad = true;
    for (auto& t : load)
        t.join();
    return 0;
}
