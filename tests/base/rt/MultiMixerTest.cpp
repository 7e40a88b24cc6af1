/*
 * Checks how MultiMixer sums tracks, applies gain, pan and mute, and behaves when other threads
 * touch it during playback. Each test builds tracks of constant value, so an output sample is a
 * plain sum that shows which tracks and gains went into it. Edits to sources and trackChannels are
 * made under the lock and take effect for playback through publishTracks. Two tests use threads to
 * show that playing neither waits for that lock nor mixes two track sets within a block.
 */
#include "support/AllocationCounter.h"

#include "rt/MultiMixer.h"
#include "rt/ProgressableMemoryAudioSource.h"
#include <gtest/gtest.h>
#include <cmath>
#include <thread>

namespace
{
    // Channel ch holds value × (ch + 1), so a track of 0.1 has 0.1 on the left and 0.2 on the
    // right, and swapped channels are noticed.
    std::shared_ptr<ProgressableMemoryAudioSource> constantTrack (int channels, int length, float value)
    {
        ReferenceCountedBuffer::Ptr b = new ReferenceCountedBuffer ("allAudio", channels, length, 44100.0);
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (b->buffer.getWritePointer (ch), value * (float) (ch + 1), length);
        // The loaded count is set after the samples are written, so that it does not cover
        // unfilled ones.
        b->numSamplesLoaded.store (length);
        return std::make_shared<ProgressableMemoryAudioSource> (b, 0.0);
    }

    // The buffer is deliberately not cleared. JUCE leaves its contents undefined, so the mixer has
    // to write every sample, even when it has no tracks.
    juce::AudioBuffer<float> render (MultiMixer& m, int n)
    {
        juce::AudioBuffer<float> out (2, n);
        juce::AudioSourceChannelInfo info (&out, 0, n);
        m.getNextAudioBlock (info);
        return out;
    }
}

TEST (MultiMixer, SetTracksNamesAndDefaults)
{
    MultiMixer m (44100.0);
    m.setTracks ({ constantTrack (2, 100, 0.1f), constantTrack (2, 100, 0.2f), constantTrack (1, 100, 0.3f) }, { 2, 2, 1 });
    ASSERT_EQ (m.getNumTracks(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (m.trackNames[(size_t) i], "Trk_" + juce::String (i + 1));
        EXPECT_EQ (m.getTrackGain (i), 1.0f);
        EXPECT_EQ (m.getTrackPan (i), 0.0f);
    }
    EXPECT_TRUE (m.mutedTracks.isZero());
    // Two stereo tracks and a mono one: 2 + 2 + 1.
    EXPECT_EQ (m.totalChannels, 5);
    EXPECT_EQ (m.channelSuppliers.size(), 5u);
}

TEST (MultiMixer, MutedTrackStillAdvancesAndPanGainScale)
{
    MultiMixer m (44100.0);
    auto a = constantTrack (2, 1000, 0.1f);
    auto b = constantTrack (2, 1000, 0.25f);
    m.setTracks ({ a, b }, { 2, 2 });
    m.prepareToPlay (256, 44100.0);
    m.setTrackMuted (1, true);
    m.setTrackPan (0, 0.5f);
    m.setTrackGain (0, 0.8f);
    auto out = render (m, 256);
    // The left gets gain 0.8 × (1 - 0.5) = 0.4, while the right keeps the full 0.8, as panning
    // right lowers just the left.
    EXPECT_NEAR (out.getSample (0, 10), 0.1f * 0.4f, 1e-6);
    EXPECT_NEAR (out.getSample (1, 10), 0.2f * 0.8f, 1e-6);
    // The muted track must move along with the others, otherwise it would come back 256 samples
    // late once unmuted.
    EXPECT_EQ (b->getNextReadPosition(), 256);
    EXPECT_EQ (m.getNextReadPosition(), 256);

    m.setTrackMuted (1, false);
    m.setTrackPan (0, -1.0f);
    m.setTrackGain (0, 1.0f);
    out = render (m, 16);
    // Sample 0 is checked, so the new settings must hold from the first sample of the next block.
    // Track a, now fully left, adds 0.1 there and nothing on the right, where the 0.5 of track b
    // remains.
    EXPECT_NEAR (out.getSample (0, 0), 0.1f + 0.25f, 1e-6);
    EXPECT_NEAR (out.getSample (1, 0), 0.5f, 1e-6);
}

TEST (MultiMixer, NullTrackKeepsChannelNumberingAndLengthComesFromFirstSource)
{
    MultiMixer m (44100.0);
    auto b = constantTrack (2, 500, 0.25f);
    // A null track adds no channels to the total but still takes up the two numbers declared for
    // it. So the second track answers to channels 2 and 3, while 0 and 1, like the out-of-range 4
    // and -1, give zeros.
    m.setTracks ({ nullptr, b }, { 2, 2 });
    EXPECT_EQ (m.totalChannels, 2);
    EXPECT_EQ (m.getTotalLength(), 500);
    struct Case { int channel; float lo, hi; };
    for (auto c : { Case { 0, 0, 0 }, Case { 1, 0, 0 }, Case { 2, 0.25f, 0.25f }, Case { 3, 0.5f, 0.5f }, Case { 4, 0, 0 }, Case { -1, 0, 0 } })
    {
        auto [lo, hi] = m.getMinMax (c.channel, 0, 100);
        EXPECT_FLOAT_EQ (lo, c.lo) << c.channel;
        EXPECT_FLOAT_EQ (hi, c.hi) << c.channel;
    }
    m.prepareToPlay (64, 44100.0);
    m.setNextReadPosition (100);
    EXPECT_EQ (m.getNextReadPosition(), 100);
    auto out = render (m, 64);
    EXPECT_NEAR (out.getSample (0, 0), 0.25f, 1e-6);
    EXPECT_EQ (m.getNextReadPosition(), 164);
}

TEST (MultiMixer, BlockPlaysWhileAnotherThreadHoldsTheLock)
{
    MultiMixer m (44100.0);
    m.setTracks ({ constantTrack (2, 1000, 0.5f) }, { 2 });
    m.prepareToPlay (64, 44100.0);
    std::atomic<bool> held { false }, release { false };
    std::thread holder ([&] {
        const juce::ScopedLock sl (m.lock);
        held = true;
        while (! release)
            std::this_thread::yield();
    });
    // Playing starts once the other thread surely has the lock. It is released further down, so a
    // block call that waited for it would hang the test.
    while (! held)
        std::this_thread::yield();
    juce::AudioBuffer<float> out (2, 64);
    out.applyGain (0.0f);
    // Old content of 1.0 has to be replaced and not added to: the left must read 0.5, not 1.5.
    juce::FloatVectorOperations::fill (out.getWritePointer (0), 1.0f, 64);
    juce::AudioSourceChannelInfo info (&out, 0, 64);
    m.getNextAudioBlock (info);
    EXPECT_NEAR (out.getSample (0, 10), 0.5f, 1e-6);
    EXPECT_NEAR (out.getSample (1, 10), 1.0f, 1e-6);
    // A seek made meanwhile is not lost; it lands with the next block.
    m.setNextReadPosition (500);
    // The seek is made while the lock is still held, so it may not wait for it either. The new
    // position is reported at once, and the next block plays from it and ends at 500 + 64 = 564.
    EXPECT_EQ (m.getNextReadPosition(), 500);
    release = true;
    holder.join();
    render (m, 64);
    EXPECT_EQ (m.getNextReadPosition(), 564);
}

// New track sets replace the playing one while a thread renders: every block
// plays one whole set, and the replaced sets are freed by the publisher.
TEST (MultiMixer, TracksPublishedWhilePlayingAreTakenWhole)
{
    MultiMixer m (44100.0);
    m.setTracks ({ constantTrack (2, 1 << 20, 0.25f) }, { 2 });
    m.prepareToPlay (64, 44100.0);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, badBlocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> out (2, 64);
        while (! stop)
        {
            out.clear();
            m.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, 64));
            // One track of 0.25 or two of 0.25 + 0.5: never silence, never a mix.
            const float v = out.getSample (0, 0);
            if (std::abs (v - 0.25f) > 1e-6f && std::abs (v - 0.75f) > 1e-6f)
                ++badBlocks;
            // The signal is constant within one track set, so a sample that differs from the first
            // means the set changed in the middle of a block.
            for (int i = 1; i < 64; ++i)
                if (out.getSample (0, i) != v)
                    ++badBlocks;
            ++blocks;
            if (m.getNextReadPosition() > (1 << 19))
                m.setNextReadPosition (0);  // stay inside the tracks, however long this runs
        }
    });
    for (int i = 0; i < 200; ++i)
    {
        // The three steps below belong together: sources and trackChannels must have equal length
        // when they are published, and the lock covers them until then.
        const juce::ScopedLock sl (m.lock);
        // Even rounds add a 0.5 track, so the sum becomes 0.75, and odd rounds remove it again,
        // which returns it to 0.25.
        if (i % 2 == 0)
            m.sources.push_back (constantTrack (2, 1 << 20, 0.5f));
        else
            m.sources.pop_back();
        m.trackChannels.assign (m.sources.size(), 2);
        m.publishTracks();
    }
    // The 200 changes may be over before the other thread has played much, so at least 100 blocks
    // are required before the result counts.
    while (blocks < 100)
        std::this_thread::yield();
    stop = true;
    audio.join();
    EXPECT_EQ (badBlocks.load(), 0);
}

TEST (MultiMixer, ReleaseDropsTracksButKeepsSettings)
{
    MultiMixer m (44100.0);
    m.setTracks ({ constantTrack (2, 100, 0.5f) }, { 2 });
    m.setTrackGain (0, 0.3f);
    m.releaseResources();
    // The tracks go, but the gain set for index 0 stays. Playing afterwards must give zeros and a
    // length of 0, not stale audio.
    EXPECT_TRUE (m.sources.empty());
    EXPECT_FLOAT_EQ (m.getTrackGain (0), 0.3f);
    auto out = render (m, 32);
    EXPECT_EQ (out.getMagnitude (0, 32), 0.0f);
    EXPECT_EQ (m.getTotalLength(), 0);
}

// Whatever channel count and block length the reader asks for, prepared or
// not, the mixer plays through the room its snapshot was made with: nothing
// is allocated or freed while it plays, and every sample is the tracks' sum.
TEST (MultiMixer, AnyChannelCountAndBlockLengthPlaysWithoutAllocating)
{
    for (bool prepared : { true, false })
        for (int channels : { 1, 2, 4 })
        {
            SCOPED_TRACE (juce::String (channels) + (prepared ? " prepared" : " unprepared"));
            MultiMixer m (44100.0);
            m.setTracks ({ constantTrack (2, 40000, 0.1f), constantTrack (1, 40000, 0.25f) }, { 2, 1 });
            if (prepared)
                m.prepareToPlay (256, 44100.0);

            juce::AudioBuffer<float> out (channels, 12000);
            int at = 0;
            // Reset after the tracks and the output buffer exist, so that the memory needed to set
            // them up does not count.
            alloccount::resetCounts();
            // 1024 and 5000 are longer than the 256 prepared for, and a short block between two
            // long ones shows that room is not given back and fetched again. Together they are
            // 11388 samples, which fit into the 12000 of the buffer.
            for (int n : { 64, 1024, 5000, 300, 5000 })
            {
                // Covers just the mixer call, so the checks and trace messages outside it may
                // allocate.
                alloccount::ScopedAudioThread audio;
                m.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, at, n));
                at += n;
            }
            EXPECT_EQ (alloccount::allocations(), 0u);
            EXPECT_EQ (alloccount::frees(), 0u);
            EXPECT_EQ (m.getNextReadPosition(), at);

            // Left: 0.1 + 0.25; right: 0.2 + 0.25 (the mono track on both); further channels silent.
            const float expected[] = { 0.35f, 0.45f, 0.0f, 0.0f };
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < at; i += 97)
                    ASSERT_NEAR (out.getSample (ch, i), expected[ch], 1e-6f) << ch << " at " << i;
        }
}
