// Real-time factor of the playback processor against the Rubber Band
// stretcher fed directly with the same settings and the same audio, for a
// grid of speeds and pitch shifts, with the worst block time against the
// deadline of a 512-frame block and the audio thread's allocations. The last
// rows switch the pitch every second at normal speed (the Rubber Band column
// stays at the first pitch).
//
//   processor_bench [seconds of output per cell, default 8] [runs, default 3] [speed:semitones,... default the grid]
#include "support/AllocationCounter.h"

#include "rt/DspProcessor.h"
#include "rt/TimeStretcher_RubberBand.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{
    // Being a double makes expressions such as i / rate and blocks * blockSize / rate divide in
    // floating point rather than as integers.
    constexpr double rate = 44100.0;
    constexpr int blockSize = 512;

    // Reads the CPU clock of the calling thread alone. Time spent preempted is left out, and so is
    // any work done on other threads.
    double threadSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
    }

    // Thirty seconds of a music-like test signal: a sustained chord with
    // vibrato and a noise hit every half second.
    juce::AudioBuffer<float> makeMusic()
    {
        // 30 * 44100 gives 1,323,000 frames, about 10 MB as stereo floats.
        const int length = (int) (30 * rate);
        juce::AudioBuffer<float> b (2, length);
        // The fixed seed makes the noise, and so the whole signal, the same in each run and for
        // both contestants.
        juce::uint32 noise = 12345;
        for (int i = 0; i < length; ++i)
        {
            const double t = i / rate;
            double x = 0.0;
            // Four partials of 0.08 add up to at most 0.32, and the hit below adds at most 0.3, so
            // the sum stays within full scale.
            for (double f : { 196.0, 246.9, 293.7, 392.0 })
                x += 0.08 * std::sin (juce::MathConstants<double>::twoPi * f * t + 0.3 * std::sin (5.0 * t));
            // Seconds since the last hit, from 0 up to 0.5. The envelope exp (-40 * age) has
            // fallen to about 2e-9 when the next hit starts.
            const double hitAge = std::fmod (t, 0.5);
            // The generator relies on unsigned 32-bit wrap-around, which is well defined. Its top
            // 24 bits divided by 2^23 lie in 0 to 2, and subtracting 1 centres them on zero.
            noise = noise * 1664525u + 1013904223u;
            x += 0.3 * std::exp (-hitAge * 40.0) * ((double) (noise >> 8) / 8388608.0 - 1.0);
            b.setSample (0, i, (float) x);
            b.setSample (1, i, (float) (0.9 * x));
        }
        return b;
    }

    // Plays the shared music in an endless loop. Each instance starts at frame 0, so both
    // contestants hear the same audio from the same point.
    struct MusicSource : juce::PositionableAudioSource
    {
        explicit MusicSource (const juce::AudioBuffer<float>& b) : music (b) {}
        void prepareToPlay (int, double) override {}
        void releaseResources() override {}
        void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
        {
            for (int i = 0; i < info.numSamples; ++i, ++position)
            {
                // The position itself keeps growing and only the index wraps: position 1,323,005
                // reads frame 5.
                const int p = (int) (position % music.getNumSamples());
                for (int ch = 0; ch < juce::jmin (2, info.buffer->getNumChannels()); ++ch)
                    info.buffer->setSample (ch, info.startSample + i, music.getSample (ch, p));
            }
        }
        void setNextReadPosition (juce::int64 p) override { position = p; }
        juce::int64 getNextReadPosition() const override { return position; }
        // 2^40 frames is far beyond what a run can consume, so the reported length is never
        // reached.
        juce::int64 getTotalLength() const override { return 1LL << 40; }
        bool isLooping() const override { return true; }
        void setLooping (bool) override {}

        // A reference, not a copy: the buffer must outlive the source. The one built in main lives
        // until the program ends.
        const juce::AudioBuffer<float>& music;
        juce::int64 position = 0;
    };

    // Figures of one run of one cell. Both run functions fill the times, but only runProcessor
    // sets the allocations, so they stay 0 for Rubber Band.
    struct Result
    {
        double realTimeFactor = 0.0;
        double cpuSeconds = 0.0;
        double worstBlockMs = 0.0;
        double overHalfDeadline = 0.0; // share of blocks that took over half the deadline
        // Holds allocations plus frees, since either one may block an audio thread.
        std::size_t allocations = 0;
    };

    // The time one block lasts when played: 1000 * 512 / 44100, about 11.61 ms.
    constexpr double deadlineMs = 1000.0 * blockSize / rate;

    // With a second pitch, the pitch switches between the two every second.
    Result runProcessor (const juce::AudioBuffer<float>& music, float speed, float pitch, int blocks, float otherPitch = 0.0f)
    {
        DspProcessor processor;
        processor.prepareToPlay (blockSize, rate);
        auto& queue = processor.getCommandQueue();
        // A new source for each run puts the music back at its start. The commands are queued
        // before the first block is requested, so the warm-up already starts with them in the
        // queue.
        queue.tryEnqueue (DspCommand::makeSource (std::make_shared<MusicSource> (music)));
        queue.tryEnqueue (DspCommand::makeValue (DspCommand::Speed, speed));
        queue.tryEnqueue (DspCommand::makeValue (DspCommand::PitchScale, pitch));
        queue.tryEnqueue (DspCommand::makeValue (DspCommand::PlayState, 1.0f));

        juce::AudioBuffer<float> out (2, blockSize);
        // Twenty blocks, about 0.23 s of output, are rendered before measuring so that start-up
        // work does not count.
        const int warmUp = 20;
        Result r;
        double cpuStart = 0.0;
        for (int b = 0; b < warmUp + blocks; ++b)
        {
            if (b == warmUp)
            {
                // Clearing the counters and reading the clock at the same block makes both totals
                // cover exactly the measured blocks.
                alloccount::resetCounts();
                cpuStart = threadSeconds();
            }
            // 86 blocks last 86 * 512 / 44100 = 0.998 s. With a warm-up of 20, b = 106 gives 1
            // (odd) and selects otherPitch, b = 192 gives 2 and goes back to pitch. An otherPitch
            // of 0 turns switching off, as a real pitch ratio is above zero.
            if (otherPitch > 0.0f && b > warmUp && (b - warmUp) % 86 == 0)
                queue.tryEnqueue (DspCommand::makeValue (DspCommand::PitchScale, ((b - warmUp) / 86) % 2 == 1 ? otherPitch : pitch));
            const double t0 = threadSeconds();
            {
                // The scope covers the audio callback alone, so building commands above and
                // releasing them below is not charged to the audio thread.
                alloccount::ScopedAudioThread audio;
                processor.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, blockSize));
            }
            const double ms = (threadSeconds() - t0) * 1000.0;
            if (b >= warmUp)
            {
                r.worstBlockMs = std::max (r.worstBlockMs, ms);
                // Each late block adds 1 / blocks, so the sum ends as a share from 0 to 1. The
                // limit is about 5.8 ms.
                r.overHalfDeadline += ms > 0.5 * deadlineMs ? 1.0 / blocks : 0.0;
            }

            DspCommand::Ptr spent;
            // Commands handed back by the processor are released here, outside the block's timing
            // and the counted scope. Emptying the queue after each block also keeps it from
            // filling up.
            while (processor.getReturnQueue().tryDequeue (spent))
                spent = nullptr;
        }
        // Spans the whole loop, so it also holds the small cost of queue handling and clock reads
        // between blocks.
        r.cpuSeconds = threadSeconds() - cpuStart;
        // Seconds of audio per CPU second: 689 blocks are 8.0 s of output, so 0.4 s of CPU gives a
        // factor of 20.
        r.realTimeFactor = blocks * blockSize / rate / r.cpuSeconds;
        r.allocations = alloccount::allocations() + alloccount::frees();
        return r;
    }

    Result runRubberBand (const juce::AudioBuffer<float>& music, float speed, float pitch, int blocks)
    {
        // Takes its options from the processor's own stretcher class, so a change there carries
        // over to this baseline.
        RubberBand::RubberBandStretcher rb ((size_t) rate, 2, TimeStretcher_RubberBand::rubberBandOptions);
        // The time ratio is output length over input length, the inverse of speed: speed 2.0 gives
        // 0.5.
        rb.setTimeRatio (1.0f / speed);
        rb.setPitchScale (pitch);
        rb.setMaxProcessSize (4 * blockSize);

        MusicSource source (music);
        juce::AudioBuffer<float> in (2, 2 * blockSize);
        juce::AudioBuffer<float> out (2, blockSize);
        // Input frames that one output block uses up, rounded up: speed 1.5 gives 768. The grid's
        // top speed of 2.0 gives 1024, exactly the size of the input buffer.
        const int feed = (int) std::ceil (speed * blockSize);

        auto renderBlock = [&]
        {
            // The stretcher holds audio back and releases it unevenly, so a block may need no
            // feed, one or several. Worst block times therefore include these bursts, and the
            // first blocks, which fill its latency, fall into the warm-up.
            while (rb.available() < blockSize)
            {
                source.getNextAudioBlock (juce::AudioSourceChannelInfo (&in, 0, feed));
                // The final flag stays false because the looping source has no last block.
                rb.process (in.getArrayOfReadPointers(), (size_t) feed, false);
            }
            rb.retrieve (out.getArrayOfWritePointers(), blockSize);
        };

        const int warmUp = 20;
        for (int b = 0; b < warmUp; ++b)
            renderBlock();

        Result r;
        const double cpuStart = threadSeconds();
        for (int b = 0; b < blocks; ++b)
        {
            const double t0 = threadSeconds();
            renderBlock();
            const double ms = (threadSeconds() - t0) * 1000.0;
            r.worstBlockMs = std::max (r.worstBlockMs, ms);
            r.overHalfDeadline += ms > 0.5 * deadlineMs ? 1.0 / blocks : 0.0;
        }
        r.cpuSeconds = threadSeconds() - cpuStart;
        r.realTimeFactor = blocks * blockSize / rate / r.cpuSeconds;
        return r;
    }
}

int main (int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof (argv[1]) : 8.0;
    const int runs = argc > 2 ? std::max (1, std::atoi (argv[2])) : 3;
    // Optional cells "speed:semitones,..." (default: the whole grid, then the
    // pitch switched between none and +3 and +12 every second at normal speed);
    // "speed:a/b" switches between a and b semitones every second.
    struct Cell { float speed; int semitones; int other; bool switching; };
    // A cell's second pitch is used only when its switching flag is set.
    std::vector<Cell> cells;
    if (argc > 3)
    {
        for (auto& cell : juce::StringArray::fromTokens (argv[3], ",", ""))
        {
            const auto pitches = cell.fromFirstOccurrenceOf (":", false, false);
            // "1.0:0/12" gives speed 1.0, 0 semitones, the other pitch 12 and switching on. A cell
            // without a colon, such as "1.5", has speed 1.5 and no shift.
            cells.push_back ({ cell.upToFirstOccurrenceOf (":", false, false).getFloatValue(), pitches.getIntValue(),
                               pitches.fromFirstOccurrenceOf ("/", false, false).getIntValue(), pitches.contains ("/") });
        }
    }
    else
    {
        for (float speed : { 0.5f, 1.0f, 1.5f, 2.0f })
            for (int semitones : { 0, 3, -5, 12 })
                cells.push_back ({ speed, semitones, 0, false });
        cells.push_back ({ 1.0f, 0, 3, true });
        cells.push_back ({ 1.0f, 0, 12, true });
    }
    // Rounds down to whole blocks: 8 s gives 689.
    const int blocks = (int) (seconds * rate / blockSize);
    const auto music = makeMusic();

    std::printf ("Processor vs. Rubber Band alone (R3 finer, formants, HQ pitch), stereo 44.1 kHz, %d-frame blocks,\n"
                 "%.1f s of output per cell, one core, median of %d runs. RTF = seconds of output per CPU second.\n"
                 "Worst block = most CPU time one block took (thread CPU clock, so waiting for\n"
                 "other processes is not counted); deadline per block: %.2f ms.\n\n", blockSize, seconds, runs, deadlineMs);
    std::printf ("| speed | pitch (st) | processor RTF | Rubber Band RTF | processor / RB cost | worst block ms (processor) | worst block ms (RB) | blocks over half the deadline (processor) | (RB) | audio-thread allocs |\n");
    std::printf ("|---|---|---|---|---|---|---|---|---|---|\n");

    // Takes the vector by value, so sorting leaves the caller's order alone. An even count yields
    // the upper of the two middle values, and the vector must not be empty, which the minimum of
    // one run ensures.
    auto median = [] (std::vector<double> v)
    {
        std::sort (v.begin(), v.end());
        return v[v.size() / 2];
    };
    for (const auto& cell : cells)
    {
        const float speed = cell.speed;
        const int semitones = cell.semitones;
        // Semitones to frequency ratio: 12 gives 2.0, 3 gives about 1.189, -5 gives about 0.749.
        const float pitch = std::pow (2.0f, (float) semitones / 12.0f);
        const float other = cell.switching ? std::pow (2.0f, (float) cell.other / 12.0f) : 0.0f;
        // Medians of the runs, against other load on the machine.
        std::vector<double> dCpu, pCpu, dWorst, pWorst, dHalf, pHalf;
        std::size_t allocations = 0;
        for (int run = 0; run < runs; ++run)
        {
            // The two contestants alternate within each run, so a slow change in machine speed
            // touches both columns alike.
            const auto d = runRubberBand (music, speed, pitch, blocks);
            const auto p = runProcessor (music, speed, pitch, blocks, other);
            dCpu.push_back (d.cpuSeconds);
            pCpu.push_back (p.cpuSeconds);
            dWorst.push_back (d.worstBlockMs);
            pWorst.push_back (p.worstBlockMs);
            dHalf.push_back (d.overHalfDeadline);
            pHalf.push_back (p.overHalfDeadline);
            // Summed over the runs instead of taking a median, so a single allocation in one run
            // still shows.
            allocations += p.allocations;
        }
        // Uses the rounded block count, not the requested seconds, so the factors match what was
        // rendered.
        const double output = blocks * blockSize / rate;
        const auto pitchText = cell.switching ? juce::String::formatted ("%+d/%+d", semitones, cell.other) : juce::String::formatted ("%+d", semitones);
        std::printf ("| %.1f | %s | %.2f | %.2f | %.3f | %.2f | %.2f | %.1f %% | %.1f %% | %zu |\n", speed, pitchText.toRawUTF8(),
                     output / median (pCpu), output / median (dCpu), median (pCpu) / median (dCpu), median (pWorst),
                     median (dWorst), 100.0 * median (pHalf), 100.0 * median (dHalf), allocations);
        // Shows each row as soon as it is done, even when the output goes to a file or pipe.
        std::fflush (stdout);
    }
    return 0;
}
