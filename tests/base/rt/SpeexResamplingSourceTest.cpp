/*
 * Drives the resampler with sines of known frequency and judges it by what it asks of its input
 * and by the tone, level and smoothness that come out. The recording source runs its phase on from
 * request to request, so its position tells how much input was used. The last test renders one
 * signal in two block patterns and compares the results while counting allocations.
 */
#include "support/AllocationCounter.h"
#include "support/AudioTestSupport.h"

#include "rt/SpeexResamplingSource.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // A four-channel sine source, one frequency per channel, that records
    // how many samples each request asked for.
    struct RecordingSource : juce::AudioSource
    {
        void prepareToPlay (int block, double rate) override
        {
            preparedBlock = block;
            preparedRate = rate;
        }
        void releaseResources() override {}
        void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
        {
            // push_back can allocate, so the test that counts allocations turns recording off.
            if (record)
                requests.push_back (info.numSamples);
            for (int ch = 0; ch < info.buffer->getNumChannels(); ++ch)
                for (int i = 0; i < info.numSamples; ++i)
                    info.buffer->setSample (ch, info.startSample + i,
                                            0.5f * (float) std::sin (juce::MathConstants<double>::twoPi
                                                                     * frequencies[(size_t) (ch & 3)] * (double) (position + i) / 44100.0));
            // Runs on by the count asked for, so the tone is continuous whatever the request
            // sizes.
            position += info.numSamples;
        }

        std::array<double, 4> frequencies { 500.0, 1000.0, 1500.0, 3000.0 };
        std::vector<int> requests;
        juce::int64 position = 0;
        int preparedBlock = 0;
        double preparedRate = 0.0;
        bool record = true;
    };
}

TEST (SpeexResamplingSource, AsksItsInputForTheRatioOfEachBlockAndConvertsEveryChannel)
{
    RecordingSource input;
    SpeexResamplingSource resampler (&input, false, 4, 44100, 48000);
    EXPECT_DOUBLE_EQ (resampler.getRatio(), 0.91875);

    const int block = 480;
    resampler.prepareToPlay (block, 48000.0);
    // 480 output samples at 48000 need about 441 input samples at 44100; the input is prepared
    // with its own rate, not the output's.
    EXPECT_EQ (input.preparedBlock, (int) std::ceil (0.91875 * block));
    EXPECT_DOUBLE_EQ (input.preparedRate, 44100.0);

    const int blocks = 400;
    juce::AudioBuffer<float> out (4, block * blocks);
    for (int b = 0; b < blocks; ++b)
    {
        // The view shares out's memory from b * block on, so consecutive calls fill one continuous
        // recording.
        juce::AudioBuffer<float> view (out.getArrayOfWritePointers(), 4, b * block, block);
        resampler.getNextAudioBlock (juce::AudioSourceChannelInfo (&view, 0, block));
    }

    ASSERT_FALSE (input.requests.empty());
    for (int r : input.requests)
        EXPECT_LE (r, (int) std::ceil (0.91875 * block));
    // Every input sample is used: about as many as the ratio says, none dropped.
    EXPECT_NEAR ((double) input.position, 0.91875 * block * blocks, 64.0);

    // Each channel keeps its own tone at the new rate, with no gaps or jumps.
    const int analysed = 1 << 15;
    for (int ch = 0; ch < 4; ++ch)
    {
        const float* tail = out.getReadPointer (ch, out.getNumSamples() - analysed);
        const double found = audiotest::peakFrequency (tail, analysed, 48000.0);
        EXPECT_NEAR (audiotest::centsBetween (found, input.frequencies[(size_t) ch]), 0.0, 2.0) << ch;

        // The steepest step of a sine is amplitude * 2 pi * f / rate: about 0.033 for 500 Hz and
        // 0.196 for 3000 Hz. A step more than 10 % above that betrays a jump; the loop starts at
        // 2000 to leave out the onset.
        const double maxStep = 0.5 * juce::MathConstants<double>::twoPi * input.frequencies[(size_t) ch] / 48000.0;
        for (int i = 2000; i < out.getNumSamples(); ++i)
            ASSERT_LT (std::abs (out.getSample (ch, i) - out.getSample (ch, i - 1)), maxStep * 1.1) << ch << " at " << i;
    }
}

TEST (SpeexResamplingSource, PassesAudioThroughAtEqualRatesAndOwnsItsInputWhenAsked)
{
    // The resampler deletes this because of the true argument, so the test must not; it stays
    // readable while resampler lives.
    auto* input = new RecordingSource();
    SpeexResamplingSource resampler (input, true, 2, 44100, 44100);
    resampler.prepareToPlay (512, 44100.0);

    juce::AudioBuffer<float> out (2, 512 * 40);
    for (int b = 0; b < 40; ++b)
    {
        juce::AudioBuffer<float> view (out.getArrayOfWritePointers(), 2, b * 512, 512);
        resampler.getNextAudioBlock (juce::AudioSourceChannelInfo (&view, 0, 512));
    }
    for (int r : input->requests)
        EXPECT_LE (r, 512);
    const float* tail = out.getReadPointer (0, out.getNumSamples() - 8192);
    EXPECT_NEAR (audiotest::peakFrequency (tail, 8192, 44100.0), 500.0, 1.0);
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt (2), about 0.354, so the level must pass
    // unchanged.
    EXPECT_NEAR (out.getRMSLevel (0, 4096, 8192), 0.5f / std::sqrt (2.0f), 0.01f);
}

// A device block longer than the one prepared (a device that changes its
// block, or a first block before the new size arrives) is converted through
// the buffer made by prepareToPlay: nothing is allocated on the audio thread,
// and the output is the one blocks of the prepared size give.
TEST (SpeexResamplingSource, BlocksLongerThanPreparedNeitherAllocateNorChangeTheOutput)
{
    const int prepared = 256;
    const int sizes[] = { 256, 1024, 3000, 100, 4096, 256 };
    int total = 0;
    for (int n : sizes)
        total += n;

    auto render = [&] (bool uneven)
    {
        RecordingSource input;
        input.record = false;
        SpeexResamplingSource resampler (&input, false, 2, 44100, 48000);
        resampler.prepareToPlay (prepared, 48000.0);
        juce::AudioBuffer<float> out (2, total);
        out.clear();
        // Reset after setup, so the buffers made by prepareToPlay and out itself are not counted,
        // just the rendering loop.
        alloccount::resetCounts();
        int at = 0;
        for (int i = 0; at < total; ++i)
        {
            // The sizes add up to total = 8732, so i stays inside the array. The even run needs 34
            // blocks of 256 and a last one of 28.
            const int n = uneven ? sizes[i] : juce::jmin (prepared, total - at);
            alloccount::ScopedAudioThread audio;
            resampler.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, at, n));
            at += n;
        }
        EXPECT_EQ (alloccount::allocations(), 0u);
        EXPECT_EQ (alloccount::frees(), 0u);
        return out;
    };

    const auto even = render (false);
    const auto uneven = render (true);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < total; ++i)
            ASSERT_NEAR (uneven.getSample (ch, i), even.getSample (ch, i), 1e-6f) << ch << " at " << i;
}
