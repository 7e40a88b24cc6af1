/*
 * Fills buffers with a ramp that is never zero, so a played sample tells its own position and
 * silence cannot be mistaken for audio. The sources read such a shared buffer, and
 * numSamplesLoaded, which some tests raise midway, limits how far they may read. Playback, seeking
 * and the minimum and maximum queries are checked around that limit.
 */
#include "rt/AudioBufferChannelAsAudioSource.h"
#include "rt/ProgressableMemoryAudioSource.h"
#include <gtest/gtest.h>

namespace
{
    // A buffer whose sample i holds (i + 1) / 1e6 on channel 0 and -(i + 1) / 1e6 on channel 1.
    ReferenceCountedBuffer::Ptr makeRamp (int channels, int length, int loaded)
    {
        ReferenceCountedBuffer::Ptr b = new ReferenceCountedBuffer ("allAudio", channels, length, 44100.0);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < length; ++i)
                b->buffer.setSample (ch, i, (ch % 2 == 0 ? 1.0f : -1.0f) * (float) (i + 1) / 1.0e6f);
        // The ramp fills the whole buffer, even past the loaded mark, so a source that ignored the
        // mark would give nonzero output.
        b->numSamplesLoaded.store (loaded);
        return b;
    }
}

TEST (ProgressableMemoryAudioSource, ReadAcrossTheLoadedEndGivesSilenceAndWaits)
{
    auto buf = makeRamp (2, 100000, 10000);
    // A rate of 0 means the buffer's own rate, here 44100; a positive one, like 48000 in the next
    // test, replaces it.
    ProgressableMemoryAudioSource src (buf, 0.0);
    EXPECT_EQ (src.getSampleRate(), 44100.0);
    src.setNextReadPosition (8000);

    juce::AudioBuffer<float> out (2, 4096);
    out.clear();
    juce::AudioSourceChannelInfo info (&out, 0, 4096);
    src.getNextAudioBlock (info);
    // Only 2000 of the 4096 samples are loaded from 8000 on, so the position stops at 10000
    // instead of running on to 12096.
    EXPECT_EQ (src.getNextReadPosition(), 10000);
    EXPECT_FLOAT_EQ (out.getSample (0, 0), 8001.0f / 1.0e6f);
    EXPECT_FLOAT_EQ (out.getSample (1, 1999), -10000.0f / 1.0e6f);
    for (int i = 2000; i < 4096; ++i)
        ASSERT_EQ (out.getSample (0, i), 0.0f) << i;

    src.getNextAudioBlock (info);
    EXPECT_EQ (out.getMagnitude (0, 4096), 0.0f);
    EXPECT_EQ (src.getNextReadPosition(), 10000);

    buf->numSamplesLoaded.store (20000);
    src.getNextAudioBlock (info);
    EXPECT_FLOAT_EQ (out.getSample (0, 0), 10001.0f / 1.0e6f);
    EXPECT_EQ (src.getNextReadPosition(), 14096);

    // A seek beyond the loaded part plays silence and falls back to the loaded end.
    src.setNextReadPosition (50000);
    src.getNextAudioBlock (info);
    EXPECT_EQ (out.getMagnitude (0, 4096), 0.0f);
    EXPECT_EQ (src.getNextReadPosition(), 20000);
}

TEST (ProgressableMemoryAudioSource, MonoSongPlaysOnBothSidesAndPositionsClamp)
{
    auto buf = makeRamp (1, 1000, 1000);
    ProgressableMemoryAudioSource src (buf, 48000.0);
    EXPECT_EQ (src.getSampleRate(), 48000.0);
    juce::AudioBuffer<float> out (3, 16);
    out.clear();
    // A marker on a third output channel, which the source must clear since the song feeds only
    // the first two.
    out.setSample (2, 3, 0.5f);
    juce::AudioSourceChannelInfo info (&out, 0, 16);
    src.getNextAudioBlock (info);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ (out.getSample (0, i), out.getSample (1, i));
        EXPECT_EQ (out.getSample (2, i), 0.0f);
    }

    for (auto [asked, expected] : std::vector<std::pair<juce::int64, juce::int64>> { { -5, 0 }, { 5000, 1000 }, { 300, 300 } })
    {
        src.setNextReadPosition (asked);
        EXPECT_EQ (src.getNextReadPosition(), expected) << asked;
    }
}

TEST (ProgressableMemoryAudioSource, MinMaxIsCutAtTheEndAndAtTheLoadedPart)
{
    auto buf = makeRamp (2, 1000, 600);
    ProgressableMemoryAudioSource src (buf, 0.0);
    struct Case { int ch, start, count; float lo, hi; };
    // Start 590 with count 100 reaches only samples 590 to 599, whose values are 591 to 600
    // millionths. A start at or past the loaded part, or a channel that does not exist, gives 0
    // and 0.
    for (auto c : { Case { 0, 0, 10, 1e-6f, 10e-6f }, Case { 1, 0, 10, -10e-6f, -1e-6f },
                    Case { 0, 590, 100, 591e-6f, 600e-6f }, // cut at the loaded part
                    Case { 0, 600, 10, 0, 0 }, Case { 0, 2000, 10, 0, 0 }, Case { 5, 0, 10, 0, 0 } })
    {
        auto [lo, hi] = src.getMinMax (c.ch, c.start, c.count);
        EXPECT_FLOAT_EQ (lo, c.lo) << c.ch << " " << c.start;
        EXPECT_FLOAT_EQ (hi, c.hi) << c.ch << " " << c.start;
    }
    buf->numSamplesLoaded.store (1000);
    auto [lo, hi] = src.getMinMax (0, 990, 100);
    EXPECT_FLOAT_EQ (lo, 991e-6f);
    EXPECT_FLOAT_EQ (hi, 1000e-6f);
}

TEST (AudioBufferChannelAsAudioSource, PlaysOneChannelOnBothSides)
{
    auto buf = makeRamp (4, 100, 100);
    AudioBufferChannelAsAudioSource src (1, buf);
    juce::AudioBuffer<float> out (2, 64);
    juce::AudioSourceChannelInfo info (&out, 0, 64);
    src.setNextReadPosition (60);
    src.getNextAudioBlock (info);
    EXPECT_FLOAT_EQ (out.getSample (0, 0), -61e-6f);
    EXPECT_FLOAT_EQ (out.getSample (1, 39), -100e-6f);
    // out was never cleared and 60 + 40 reaches the end at 100, so the source itself must write
    // the silence from sample 40 on.
    EXPECT_EQ (out.getSample (0, 40), 0.0f);
    EXPECT_EQ (src.getNextReadPosition(), 100);
    auto [lo, hi] = src.getMinMax (0, 0, 5);
    EXPECT_FLOAT_EQ (lo, -5e-6f);
    EXPECT_FLOAT_EQ (hi, -1e-6f);
}

TEST (ReferenceCountedBuffer, ReferringFormChecksItsData)
{
    // The 20 floats hold two channels of 10, one after the other, used in place: channel 1 starts
    // at data + 10. A length of 11 would need 22, so that buffer ends up empty.
    auto data = std::make_shared<std::vector<float>> (20, 0.25f);
    ReferenceCountedBuffer ok ("stem", data, 10, 44100.0);
    EXPECT_EQ (ok.getLength(), 10);
    EXPECT_EQ (ok.getNumSamplesLoaded(), 10);
    EXPECT_EQ (ok.buffer.getReadPointer (1), data->data() + 10);

    ReferenceCountedBuffer tooShort ("stem", data, 11, 44100.0);
    EXPECT_EQ (tooShort.getLength(), 0);
}
