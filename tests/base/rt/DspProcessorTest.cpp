/*
 * Runs a DspProcessor on signals whose samples can be worked out by hand, so that positions,
 * gains, loops and routing can be compared number by number. The offline tests build a timeline of
 * block index and command, starting from startPlaying, pass it to renderOffline, then check the
 * returned buffer and what the processor and its stretcher report. The stretcher they use passes
 * audio through, so at speed 1 an output sample equals the song sample it came from. One test
 * instead paces the processor in real time with a stretcher that is too slow at its first level,
 * so its outcome depends on the clock.
 */
#include "support/AudioTestSupport.h"

#include "rt/MetronomeAudioSource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using audiotest::PassThroughStretcher;
using audiotest::renderOffline;
using audiotest::SignalSource;
using audiotest::value;

namespace
{
    constexpr int blockSize = 512;

    // Keeps a view of the stretcher after the processor has taken ownership, so that a test can
    // read its reset count and speed. The raw pointer is valid just as long as processor is alive.
    struct PassThroughProcessor
    {
        explicit PassThroughProcessor (int pad = 0)
        {
            auto s = std::make_unique<PassThroughStretcher> (pad);
            // Taken before the std::move below, after which s is empty and get() would return
            // null.
            stretcher = s.get();
            // Rendering in the block call, not ahead of it, lets a test tie a command's block
            // number to an exact output sample.
            processor = std::make_unique<DspProcessor> (std::move (s), DspProcessor::Rendering::inBlock);
        }
        PassThroughStretcher* stretcher;
        std::unique_ptr<DspProcessor> processor;
    };

    // The number in front of a command is the block at whose start it applies: 0 means from output
    // sample 0, 2 means from sample 1024. Tests append their own commands behind these two.
    std::vector<audiotest::TimedCommand> startPlaying (std::shared_ptr<juce::PositionableAudioSource> source)
    {
        return { { 0, DspCommand::makeSource (std::move (source)) }, { 0, value (DspCommand::PlayState, 1.0f) } };
    }
}

TEST (DspProcessor, PlaysTheSourceSampleExactlyAfterPrimingTheStretcher)
{
    for (int pad : { 0, 300 })
    {
        SCOPED_TRACE (pad);
        PassThroughProcessor p (pad);
        // The ramp holds n at sample n on the left and -n on the right, so a lost, repeated or
        // shifted sample shows up as a wrong number. Floats hold whole numbers exactly up to 2^24,
        // far above the 10240 samples rendered here, which is why no tolerance is needed.
        auto out = renderOffline (*p.processor, 20, blockSize, startPlaying (SignalSource::ramp (1 << 20)));
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            ASSERT_EQ (out.getSample (0, i), (float) i) << i;
            ASSERT_EQ (out.getSample (1, i), -(float) i) << i;
        }
        EXPECT_EQ (p.processor->getPosition(), 20 * blockSize);
        // The position is 10240 after 20 blocks, while the next read position is reported as 9760.
        // A pad of 0 or 300 changes neither.
        EXPECT_EQ (p.processor->getNextReadPosition(), 20 * blockSize - 480);
    }
}

TEST (DspProcessor, LoopWrapsAtTheOuterEndAndOnlyTheInnerRegionIsHeard)
{
    PassThroughProcessor p;
    // Loop bounds and jumps are given in seconds and become samples at 44100 Hz: 0.1 s is 4410 and
    // 0.3 s is 13230, a loop of 8820 samples.
    auto timeline = startPlaying (SignalSource::ramp (1 << 20));
    // Outer [4410, 13230), inner [6615, 11025).
    timeline.push_back ({ 0, value (DspCommand::LoopRegion, 0.1f, 0.3f) });
    timeline.push_back ({ 0, value (DspCommand::LoopInnerRegion, 0.15f, 0.25f) });
    timeline.push_back ({ 0, value (DspCommand::Looping, 1.0f) });
    timeline.push_back ({ 0, value (DspCommand::PlayheadJump, 0.1f) });

    const int resetsBefore = 1;  // the jump
    auto out = renderOffline (*p.processor, 60, blockSize, timeline);

    for (int i = 0; i < out.getNumSamples(); ++i)
    {
        // Output starts at the jump target, the loop's outer start. Samples 0 to 2204 are silent,
        // 2205 to 6614 carry the inner region, 6615 to 8819 are silent again, and the pattern
        // repeats from 8820. The silent parts still take their full time.
        const int songPos = 4410 + i % 8820;
        const float expected = (songPos >= 6615 && songPos < 11025) ? (float) songPos : 0.0f;
        ASSERT_EQ (out.getSample (0, i), expected) << "output sample " << i;
    }
    // 60 blocks are 30720 samples, three whole loops of 8820 and 4260 more, so the position is
    // 8670.
    EXPECT_EQ (p.processor->getPosition(), 4410 + (60 * blockSize) % 8820);
    // The total is two: one reset for the jump and one from preparing. Three wraps happen in this
    // run, so a reset per wrap would give five.
    EXPECT_EQ (p.stretcher->resets, resetsBefore + 1);  // wraps keep the stretcher running
}

TEST (DspProcessor, PreviewJumpRepeatsItsWindowWithAResetEachTimeUntilAPlainJump)
{
    PassThroughProcessor p;
    auto timeline = startPlaying (SignalSource::ramp (1 << 20));
    // A second value of 1 makes the jump a preview: the 4410 samples from the target repeat until
    // another jump comes. The second value of 0 in the next command ends that, and playback runs
    // straight on from 44100.
    timeline.push_back ({ 2, value (DspCommand::PlayheadJump, 0.5f, 1.0f) });  // 22050
    timeline.push_back ({ 40, value (DspCommand::PlayheadJump, 1.0f, 0.0f) });  // 44100

    int resetsAtBlock39 = 0;
    auto out = renderOffline (*p.processor, 50, blockSize, timeline,
                              2, [&] (int b) { if (b == 39) resetsAtBlock39 = p.stretcher->resets; });

    for (int i = 2 * blockSize; i < 40 * blockSize; ++i)
        ASSERT_EQ (out.getSample (0, i), (float) (22050 + (i - 2 * blockSize) % 4410)) << i;
    for (int i = 40 * blockSize; i < 50 * blockSize; ++i)
        ASSERT_EQ (out.getSample (0, i), (float) (44100 + i - 40 * blockSize)) << i;

    // Blocks 2 to 39 play 19456 samples, and 19455 / 4410 gives 4 wraps, so 6 resets are expected
    // in total. One is subtracted because a window that ends exactly with the last sample has not
    // wrapped yet.
    const int wraps = (38 * blockSize - 1) / 4410;
    EXPECT_EQ (resetsAtBlock39, 2 + wraps);  // prepare, the jump, then one per wrap
}

TEST (DspProcessor, AJumpToTheCurrentPositionKeepsTheStretcherRunning)
{
    PassThroughProcessor p;
    auto timeline = startPlaying (SignalSource::ramp (1 << 20));
    // Playback already stands at 0, so this jump moves nothing. A reset would discard the
    // stretcher's state for no change of place.
    timeline.push_back ({ 0, value (DspCommand::PlayheadJump, 0.0f) });
    renderOffline (*p.processor, 4, blockSize, timeline);
    EXPECT_EQ (p.stretcher->resets, 1);  // only the one from prepare
}

TEST (DspProcessor, PanLawLowersOnlyTheOppositeChannelLinearly)
{
    struct Case { float pan, left, right; };
    const float gain = 0.8f;
    // The source is 0.5 and the gain 0.8, so an untouched channel reads 0.4. Panning right by 0.5
    // leaves the right at 0.4 and takes the left to 0.4 × (1 - 0.5) = 0.2. A pan of 0.005 counts
    // as centre, since a strict calculation would give 0.398, and 3.0 is limited to 1.0.
    for (auto c : { Case { 0.0f, 0.4f, 0.4f }, Case { 0.005f, 0.4f, 0.4f }, Case { 0.5f, 0.2f, 0.4f },
                    Case { -0.5f, 0.4f, 0.2f }, Case { 1.0f, 0.0f, 0.4f }, Case { -1.0f, 0.4f, 0.0f },
                    Case { 3.0f, 0.0f, 0.4f } })
    {
        SCOPED_TRACE (c.pan);
        PassThroughProcessor p;
        auto timeline = startPlaying (SignalSource::constant (0.5f, 0.5f, 1 << 20));
        timeline.push_back ({ 0, value (DspCommand::SongVolume, gain) });
        timeline.push_back ({ 0, value (DspCommand::Pan, c.pan) });
        auto out = renderOffline (*p.processor, 3, blockSize, timeline);
        EXPECT_FLOAT_EQ (out.getSample (0, 1000), c.left);
        EXPECT_FLOAT_EQ (out.getSample (1, 1000), c.right);
    }

    // Muting has to give exact zeros from the first sample on, not just a low level.
    PassThroughProcessor muted;
    auto timeline = startPlaying (SignalSource::constant (0.5f, 0.5f, 1 << 20));
    timeline.push_back ({ 0, value (DspCommand::SongMuted, 1.0f) });
    auto out = renderOffline (*muted.processor, 3, blockSize, timeline);
    EXPECT_EQ (out.getMagnitude (0, out.getNumSamples()), 0.0f);
}

TEST (DspProcessor, MasterGainRampsLinearlyOverOneBlock)
{
    PassThroughProcessor p;
    auto timeline = startPlaying (SignalSource::constant (0.5f, 0.5f, 1 << 20));
    timeline.push_back ({ 3, value (DspCommand::MasterVolume, 0.0f) });
    auto out = renderOffline (*p.processor, 5, blockSize, timeline);

    // The new gain is reached across block 3: its first sample still has the full 0.5, sample 256
    // has 0.25, and block 4 is exactly zero. A sudden step would fail at the second sample of the
    // block.
    for (int i = 0; i < blockSize; ++i)
        ASSERT_NEAR (out.getSample (0, 3 * blockSize + i), 0.5f * (1.0f - (float) i / blockSize), 1e-6f) << i;
    EXPECT_EQ (out.getMagnitude (4 * blockSize, blockSize), 0.0f);
    // The last sample before the ramp, on the other channel, shows that the change does not start
    // early.
    EXPECT_FLOAT_EQ (out.getSample (1, 3 * blockSize - 1), 0.5f);
}

TEST (DspProcessor, MetersReportPeakAndRmsAndCountClippedBlocks)
{
    struct Case { float gain; int clippedBlocks; };
    // With a source of 0.5, a gain of 2.0 peaks at exactly 1.0, which does not count as clipping.
    // 2.02 peaks at 1.01, and since the signal is constant all four blocks count.
    for (auto c : { Case { 1.0f, 0 }, Case { 2.0f, 0 }, Case { 2.02f, 4 } })
    {
        SCOPED_TRACE (c.gain);
        PassThroughProcessor p;
        auto timeline = startPlaying (SignalSource::constant (0.5f, -0.25f, 1 << 20));
        timeline.push_back ({ 0, value (DspCommand::SongVolume, c.gain) });
        renderOffline (*p.processor, 4, blockSize, timeline);
        EXPECT_FLOAT_EQ (p.processor->getPeakLevel (0), 0.5f * c.gain);
        // The right channel is negative, so the meter has to report its magnitude. For a constant
        // signal the RMS equals that magnitude too, hence the same numbers below.
        EXPECT_FLOAT_EQ (p.processor->getPeakLevel (1), 0.25f * c.gain);
        EXPECT_NEAR (p.processor->getRmsLevel (0), 0.5f * c.gain, 1e-5f);
        EXPECT_NEAR (p.processor->getRmsLevel (1), 0.25f * c.gain, 1e-5f);
        EXPECT_EQ (p.processor->getClipCount(), c.clippedBlocks);
    }

    // No source: meters read zero.
    PassThroughProcessor p;
    auto timeline = startPlaying (SignalSource::constant (0.5f, 0.5f, 1 << 20));
    // The source is taken away for the last block alone. Three blocks at 0.5 came before it, so
    // meters that kept their last reading would fail here.
    timeline.push_back ({ 3, DspCommand::makeSource ({}) });
    renderOffline (*p.processor, 4, blockSize, timeline);
    EXPECT_EQ (p.processor->getPeakLevel (0), 0.0f);
    EXPECT_EQ (p.processor->getRmsLevel (1), 0.0f);
}

TEST (DspProcessor, StoppedPausedOrPastTheEndIsSilentAndKeepsThePosition)
{
    {
        PassThroughProcessor p;
        auto timeline = startPlaying (SignalSource::constant (0.5f, 0.5f, 1 << 20));
        // Play state 2 takes effect at sample 1024. From there the output is silent and the
        // position must stay at 1024 through the remaining three blocks.
        timeline.push_back ({ 2, value (DspCommand::PlayState, 2.0f) });
        auto out = renderOffline (*p.processor, 5, blockSize, timeline);
        EXPECT_EQ (out.getMagnitude (2 * blockSize, 3 * blockSize), 0.0f);
        EXPECT_EQ (p.processor->getPosition(), 2 * blockSize);
    }
    {
        PassThroughProcessor p;
        // The source has 1000 samples, so it ends inside the second block. That block is still
        // counted in full, which puts the position at 1024 and not at 1000, and later blocks no
        // longer move it.
        auto out = renderOffline (*p.processor, 5, blockSize, startPlaying (SignalSource::constant (0.5f, 0.5f, 1000)));
        EXPECT_EQ (p.processor->getPosition(), 2 * blockSize);
        EXPECT_EQ (out.getMagnitude (2 * blockSize, 3 * blockSize), 0.0f);
    }
}

TEST (DspProcessor, UnusableSpeedOrPitchIsIgnored)
{
    // NaN is in the list because it fails every ordering comparison: a test such as "speed <= 0"
    // alone would let it through.
    for (float bad : { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        PassThroughProcessor p;
        auto timeline = startPlaying (SignalSource::ramp (1 << 20));
        timeline.push_back ({ 0, value (DspCommand::Speed, 1.5f) });
        timeline.push_back ({ 0, value (DspCommand::PitchScale, 0.8f) });
        // Usable values come first, at block 0, so the later checks can tell "kept the old value"
        // from "fell back to a default".
        timeline.push_back ({ 1, value (DspCommand::Speed, bad) });
        timeline.push_back ({ 1, value (DspCommand::PitchScale, bad) });
        renderOffline (*p.processor, 3, blockSize, timeline);
        // At speed 1.5 a block of 512 output samples uses 768 song samples, so three blocks reach
        // 2304, including the two after the bad values arrived.
        EXPECT_EQ (p.processor->getPosition(), 3 * 768);
        EXPECT_DOUBLE_EQ (p.stretcher->getSpeed(), 1.5);
        // What the processor reports rendering with is what it kept.
        EXPECT_EQ (p.processor->getSpeed(), 1.5f);
        EXPECT_EQ (p.processor->getPitchScale(), 0.8f);
    }
}

TEST (DspProcessor, RoutesSongAndMetronomeToTheirOutputs)
{
    MetronomeAudioSource metronome;
    metronome.changeSettings ([&] (auto& s)
    {
        s.subdivisions = 1;
        // A note of 0 silences the beats, which leaves one click per bar line at 0, 22050 and
        // 44100. The 51200 samples rendered hold exactly those three.
        s.beatNote = 0;
        s.enabled = true;
    });

    auto bars = std::make_shared<const BeatTimings> (BeatTimings { { 0.0f, 0, 1, 0 }, { 0.5f, 1, 1, 22050 }, { 1.0f, 2, 1, 44100 } });

    struct Case { std::vector<int> main, metro; int numChannels; bool songHeard; std::vector<int> clickChannels; };
    // Fields are the song's outputs, the metronome's outputs, the device's channel count, whether
    // the song is heard, and the channels that must carry clicks.
    for (auto c : { Case { { 2, 3 }, { 0 }, 4, true, { 0 } },
                    Case { {}, {}, 2, false, { 0, 1 } },      // no song outputs: the clicks still sound
                    Case { { 0, 1 }, { 5 }, 4, true, {} } })  // a metronome output the device lacks
    {
        PassThroughProcessor p;
        p.processor->setOutputRouting (c.main, c.metro);
        p.processor->setMetronome (&metronome);
        // The song is kept at a low 0.01, so that clicks stand out even where both share a
        // channel.
        auto timeline = startPlaying (SignalSource::constant (0.01f, 0.01f, 1 << 20));
        timeline.push_back ({ 0, DspCommand::makeMetronomeBars (bars) });
        auto out = renderOffline (*p.processor, 100, blockSize, timeline, c.numChannels);

        if (c.songHeard)
        {
            EXPECT_FLOAT_EQ (out.getSample (c.main[0], 100), 0.01f);
        }
        for (int ch = 0; ch < c.numChannels; ++ch)
        {
            const auto has = [ch] (const std::vector<int>& v) { return std::find (v.begin(), v.end(), ch) != v.end(); };
            if (has (c.clickChannels))
            {
                const auto found = audiotest::onsets (out.getReadPointer (ch), out.getNumSamples());
                ASSERT_EQ (found.size(), 3u) << ch;
                for (size_t i = 0; i < 3; ++i)
                    EXPECT_NEAR (found[i], 22050 * (int) i, 2) << ch;
            }
            else if (! has (c.main))
            {
                // A channel given to neither the song nor the clicks must be exactly silent. In
                // the last case these are channels 2 and 3: clicks meant for output 5 must not
                // turn up elsewhere.
                EXPECT_EQ (out.getMagnitude (ch, 0, out.getNumSamples()), 0.0f) << ch;
            }
        }
    }
}

TEST (DspProcessor, MetronomeClicksStayOnTheSongsBarsAtAnySpeed)
{
    auto bars = std::make_shared<const BeatTimings> (BeatTimings { { 0.2f, 0, 1, 8820 }, { 1.2f, 1, 1, 52920 }, { 2.2f, 2, 1, 97020 } });

    for (float speed : { 0.5f, 1.5f })
    {
        SCOPED_TRACE (speed);
        MetronomeAudioSource metronome;
        metronome.changeSettings ([&] (auto& s)
        {
            s.subdivisions = 1;
            s.enabled = true;
        });

        PassThroughProcessor p;
        p.processor->setMetronome (&metronome);
        // A silent song leaves just the clicks in the output, but it still has to play so that the
        // position moves.
        auto timeline = startPlaying (SignalSource::constant (0.0f, 0.0f, 1 << 20));
        timeline.push_back ({ 0, value (DspCommand::Speed, speed) });
        timeline.push_back ({ 0, DspCommand::makeMetronomeBars (bars) });
        auto out = renderOffline (*p.processor, 200, blockSize, timeline);

        // Bars of 44100 song samples, four beats each.
        std::vector<int> expected;
        for (int k = 0; k < 9; ++k)
        {
            // Beats lie 11025 song samples apart and are divided by the speed to get output
            // samples: the first, at 8820, is heard at 17640 at speed 0.5 and at 5880 at speed
            // 1.5.
            const int at = (int) ((8820 + k * 11025) / speed);
            // 102400 samples are rendered. At speed 0.5 the fifth beat would fall at 105840, so
            // four remain. At 1.5 all nine fit, and no click may follow, because the last listed
            // bar line has no next one to space beats against.
            if (at < out.getNumSamples())
                expected.push_back (at);
        }
        const auto found = audiotest::onsets (out.getReadPointer (0), out.getNumSamples());
        ASSERT_EQ (found.size(), expected.size());
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_NEAR (found[i], expected[i], 2) << i;
    }
}

namespace
{
    // Slower than real time at its best level, cheap at the next one.
    class CostlyStretcher : public PassThroughStretcher
    {
    public:
        using PassThroughStretcher::process;
        void process (const float* const* input, int numSamples) override
        {
            // 10 ms in one process call takes most of the 11.6 ms a block lasts, while any other
            // level costs next to nothing.
            if (level == 0)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
            PassThroughStretcher::process (input, numSamples);
        }
        // The new stretcher starts at level 0 whatever level this one has, so the level has to be
        // set on it separately.
        std::unique_ptr<ITimeStretcher> createAnother() const override { return std::make_unique<CostlyStretcher>(); }
        int getNumQualityLevels() const override { return 2; }
        int getQualityLevel() const override { return level; }
        void setQualityLevel (int l) override { level = l; }

    private:
        int level = 0;
    };
}

// Rendering ahead on a machine that cannot afford the stretcher's best, the
// processor steps down to the cheaper level once it falls behind, and from
// then on plays without a gap.
TEST (DspProcessor, RenderingAheadStepsDownToACheaperStretcherWhenItFallsBehind)
{
    // No rendering mode is passed, so the processor renders ahead, the mode in which it can fall
    // behind and change levels.
    DspProcessor processor (std::make_unique<CostlyStretcher>());
    processor.prepareToPlay (blockSize, 44100.0);
    auto& queue = processor.getCommandQueue();
    queue.tryEnqueue (DspCommand::makeSource (SignalSource::constant (0.25f, 0.25f, 1 << 24)));
    queue.tryEnqueue (value (DspCommand::PlayState, 1.0f));

    // Blocks come as a device sends them: one every 11.6 ms.
    juce::AudioBuffer<float> out (2, blockSize);
    const auto period = std::chrono::microseconds ((juce::int64) (1.0e6 * blockSize / 44100.0));
    auto next = std::chrono::steady_clock::now();
    juce::int64 gapsBeforeTheLastSecond = 0;
    const int blocks = (int) (4.0 * 44100.0 / blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        // The deadline advances by a fixed period from the start time and not from when the loop
        // woke up, so a late wake-up does not shift the blocks after it.
        std::this_thread::sleep_until (next);
        next += period;
        out.clear();
        processor.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, blockSize));
        DspCommand::Ptr spent;
        // The processor hands used commands back through this queue. Emptying it each block
        // releases them here and keeps room for more.
        while (processor.getReturnQueue().tryDequeue (spent))
            spent = nullptr;
        // 344 blocks are played and the count is taken at block 258. Gaps up to then are allowed
        // while the processor finds its level, but the 85 blocks that follow may add none.
        if (b == blocks - (int) (44100.0 / blockSize))
            gapsBeforeTheLastSecond = processor.getUnderrunSamples();
    }
    EXPECT_EQ (processor.getQualityLevel(), 1);
    EXPECT_EQ (processor.getUnderrunSamples(), gapsBeforeTheLastSecond);
    EXPECT_FLOAT_EQ (out.getSample (0, blockSize - 1), 0.25f);
}

// Playing into a loop from before its start, the song is heard up to the
// loop, then the loop repeats with only its inner region heard.
TEST (DspProcessor, PlayingIntoALoopFromBeforeItHearsTheSongUpToIt)
{
    PassThroughProcessor p;
    auto timeline = startPlaying (SignalSource::ramp (1 << 20));
    // Outer [4410, 13230), inner [6615, 11025), playing from 0.
    timeline.push_back ({ 0, value (DspCommand::LoopRegion, 0.1f, 0.3f) });
    timeline.push_back ({ 0, value (DspCommand::LoopInnerRegion, 0.15f, 0.25f) });
    timeline.push_back ({ 0, value (DspCommand::Looping, 1.0f) });
    auto out = renderOffline (*p.processor, 60, blockSize, timeline);

    for (int i = 0; i < out.getNumSamples(); ++i)
    {
        // The first pass runs from 0 to the outer end at 13230, and after that the position
        // repeats within 4410 to 13229. Song samples 4410 to 6614 are silent even in the first
        // pass, because the loop has begun by then.
        const int songPos = i < 13230 ? i : 4410 + (i - 13230) % 8820;
        const bool heard = songPos < 4410 || (songPos >= 6615 && songPos < 11025);
        ASSERT_EQ (out.getSample (0, i), heard ? (float) songPos : 0.0f) << "output sample " << i;
    }
}
