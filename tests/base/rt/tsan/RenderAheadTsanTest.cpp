// The processor rendering ahead: a message thread posts commands (jumps,
// loops, speed, pitch, next-pass plans, new sources, resets) and releases the
// spent ones while an audio thread plays blocks and the processor's worker
// renders, under ThreadSanitizer, which fails the program on any data race.
// The program also checks that the song keeps coming.
#include "rt/DspProcessor.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace
{
    // Hands its input back after a start pad, like a stretcher would.
    class Echo : public ITimeStretcher
    {
    public:
        void setPitchScale (float) override {}
        // The speed is stored and reported but changes nothing in the audio: as many samples come
        // out as went in.
        void setSpeed (float s) override { speed = s; }
        void setParameter (int, float) override {}
        float getParameter (int) override { return 1.0f; }
        double getSpeed() override { return speed; }
        int available() override { return held; }
        void prepare (const juce::dsp::ProcessSpec&) override { reset(); }
        int retrieve (float* const* output, int n) override
        {
            // Reads from a ring and gives out no more than it holds. With start at 65530 and ten
            // samples asked and held, it reads indices 65530 to 65535, then 0 to 3, and start
            // becomes 4.
            const int k = std::min (n, held);
            for (int i = 0; i < k; ++i)
            {
                output[0][i] = data[0][(size_t) ((start + i) % capacity)];
                output[1][i] = data[1][(size_t) ((start + i) % capacity)];
            }
            start = (start + k) % capacity;
            held -= k;
            return k;
        }
        // The old samples stay in the ring but cannot be read, because held is 0 and process
        // writes from start + held.
        void reset() override { start = held = 0; }
        void process (const float* const* input, int n) override
        {
            // Input that no longer fits is dropped: once held reaches 65536 the loop stops, so
            // unread samples are not overwritten.
            for (int i = 0; i < n && held < capacity; ++i, ++held)
            {
                data[0][(size_t) ((start + held) % capacity)] = input[0][i];
                data[1][(size_t) ((start + held) % capacity)] = input[1][i];
            }
        }
        void process (const juce::dsp::ProcessContextNonReplacing<float>&) override {}
        int getPreferredStartPad() override { return 64; }
        int getStartDelay() override { return 64; }
        // Gives a fresh instance with an empty ring, speed 1 and level 0; no state is carried
        // over.
        std::unique_ptr<ITimeStretcher> createAnother() const override { return std::make_unique<Echo>(); }
        int getNumQualityLevels() const override { return 2; }
        int getQualityLevel() const override { return level; }
        void setQualityLevel (int l) override { level = l; }

    private:
        static constexpr int capacity = 1 << 16;
        std::array<std::vector<float>, 2> data { std::vector<float> (capacity), std::vector<float> (capacity) };
        int start = 0, held = 0, level = 0;
        double speed = 1.0;
    };

    struct Constant : juce::PositionableAudioSource
    {
        explicit Constant (float v) : value (v) {}
        void prepareToPlay (int, double) override {}
        void releaseResources() override {}
        void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
        {
            for (int ch = 0; ch < info.buffer->getNumChannels(); ++ch)
                juce::FloatVectorOperations::fill (info.buffer->getWritePointer (ch, info.startSample), value, info.numSamples);
            // The position moves on, but the samples do not depend on it, so a seek changes
            // nothing in the sound. With the non-zero values used here, silence in the output
            // cannot come from this source's content.
            position += info.numSamples;
        }
        void setNextReadPosition (juce::int64 p) override { position = p; }
        juce::int64 getNextReadPosition() const override { return position; }
        // 67108864 samples, about 25 minutes at 44.1 kHz, so a run of a few seconds stays far from
        // the end.
        juce::int64 getTotalLength() const override { return 1 << 26; }
        bool isLooping() const override { return false; }
        void setLooping (bool) override {}
        const float value;
        // Atomic so that one thread may seek or ask for the position while another renders.
        std::atomic<juce::int64> position { 0 };
    };
}

int main()
{
    DspProcessor processor (std::make_unique<Echo>());
    processor.prepareToPlay (256, 44100.0);
    auto& queue = processor.getCommandQueue();
    // Source and play state are queued before the audio thread starts, so its first blocks already
    // find something to play. Later posts come from this same thread, which keeps it the queue's
    // one producer.
    queue.tryEnqueue (DspCommand::makeSource (std::make_shared<Constant> (0.5f)));
    queue.tryEnqueue (DspCommand::makeValue (DspCommand::PlayState, 1.0f));

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, heard { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> out (2, 256);
        while (! stop.load())
        {
            // Cleared each round, so that a block the processor leaves untouched counts as silent
            // instead of repeating the last one.
            out.clear();
            processor.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, 256));
            if (out.getMagnitude (0, 0, 256) > 0.0f)
                ++heard;
            ++blocks;
            // A block of 256 samples lasts about 5.8 ms at 44.1 kHz, so this asks for audio up to
            // about eleven times faster than playback and presses the worker hard.
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    for (int i = 0; i < 4000; ++i)
    {
        // The last digit of i picks the command, so the kinds interleave in a fixed order. The
        // result of tryEnqueue is ignored: a refused command is simply lost, which this test can
        // bear.
        switch (i % 10)
        {
            // Targets run from 0 to 6, and the second value alternates between 1 and 0. For i = 30
            // the values are 30 % 7 = 2 and 0, because 30 % 20 is 10.
            case 0: queue.tryEnqueue (DspCommand::makeValue (DspCommand::PlayheadJump, (float) (i % 7), (i % 20) == 0 ? 1.0f : 0.0f)); break;
            // Cycles through three speeds: i = 1 gives 1.0, i = 11 gives 1.5 and i = 21 gives 0.5.
            case 1: queue.tryEnqueue (DspCommand::makeValue (DspCommand::Speed, 0.5f + (float) (i % 3) * 0.5f)); break;
            // Alternates, as 2 % 4 is 2 and gives 1.0, while 12 % 4 is 0 and gives 1.25.
            case 2: queue.tryEnqueue (DspCommand::makeValue (DspCommand::PitchScale, (i % 4) == 2 ? 1.0f : 1.25f)); break;
            case 3: queue.tryEnqueue (DspCommand::makeValue (DspCommand::LoopRegion, 1.0f, 1.5f)); break;
            // On for one in three of these: i = 4 and 14 switch looping off, i = 24 switches it
            // on.
            case 4: queue.tryEnqueue (DspCommand::makeValue (DspCommand::Looping, (i % 3) == 0 ? 1.0f : 0.0f)); break;
            case 5: queue.tryEnqueue (DspCommand::makeValue (DspCommand::NextPass, 0.75f, 1.5f)); break;
            // Forty new sources over the run, with values of 0.25, 0.35 and 0.45 in turn. None is
            // zero, so a swap cannot make the song count as silent.
            case 6: if (i % 100 == 6) queue.tryEnqueue (DspCommand::makeSource (std::make_shared<Constant> (0.25f + (float) (i % 3) * 0.1f))); break;
            // Twenty resets over the run, at i = 7, 207, 407 and so on.
            case 7: if (i % 200 == 7) queue.tryEnqueue (DspCommand::makeReset()); break;
            case 8: queue.tryEnqueue (DspCommand::makeValue (DspCommand::LoopInnerRegion, 1.0f, 1.5f)); break;
            default: break;
        }
        // Spent commands are taken back every round, so the return queue does not fill up during
        // the run and references are dropped here, outside the audio callback.
        DspCommand::Ptr spent;
        while (processor.getReturnQueue().tryDequeue (spent))
            spent = nullptr;
        // The values are thrown away. The calls are made so that ThreadSanitizer sees these
        // getters run beside the audio thread and the worker.
        if (i % 50 == 0)
            (void) processor.getPosition(), (void) processor.getQueuedSamples(), (void) processor.getQualityLevel();
        std::this_thread::sleep_for (std::chrono::microseconds (300));
    }
    stop = true;
    // Joined before the last drain, so no block is still sending commands back while the queue is
    // emptied.
    audio.join();
    DspCommand::Ptr spent;
    while (processor.getReturnQueue().tryDequeue (spent))
        spent = nullptr;
    std::printf ("render ahead: %d blocks, %d heard\n", blocks.load(), heard.load());
    // Over a quarter of the blocks must carry sound, which leaves room for silent blocks around
    // jumps, resets and source changes. A run without any block fails too, since 0 > 0 is false.
    return heard.load() > blocks.load() / 4 ? 0 : 1;
}
