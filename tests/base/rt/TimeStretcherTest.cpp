#include "support/AudioTestSupport.h"

#include "rt/TimeStretcher_RubberBand.h"

#include <gtest/gtest.h>

#include <cmath>

using audiotest::SignalSource;
using audiotest::value;

TEST (TimeStretcher_RubberBand, ParametersAndThePitchThatPrepareRestores)
{
    TimeStretcher_RubberBand stretcher;
    EXPECT_EQ (stretcher.getParameter (7), 1.0f);

    stretcher.setParameter (4, 0.25f);
    EXPECT_EQ (stretcher.getParameter (4), 0.25f);

    const juce::dsp::ProcessSpec processSpec { 44100.7, 512, 2 };
    stretcher.prepare (processSpec);
    stretcher.setPitchScale (0.5f);
    stretcher.prepare (processSpec);
    EXPECT_EQ (stretcher.getParameter (5), 1.0f);  // setPitchScale does not store

    stretcher.setParameter (5, 1.5f);
    stretcher.setPitchScale (0.5f);
    stretcher.prepare (processSpec);
    EXPECT_EQ (stretcher.getParameter (5), 1.5f);

    stretcher.setSpeed (2.0f);
    EXPECT_NEAR (stretcher.getSpeed(), 2.0, 1e-6);
}

// A sine played through the processor with the real stretcher keeps the
// requested pitch whatever the speed.
TEST (TimeStretcher_RubberBand, ProcessorKeepsThePitchAtEverySpeed)
{
    const double input = 440.0;
    for (float speed : { 0.5f, 1.5f })
    {
        for (int semitones : { 0, 3, -5, 12 })
        {
            SCOPED_TRACE (juce::String (speed) + " x, " + juce::String (semitones) + " st");
            DspProcessor processor (nullptr, DspProcessor::Rendering::inBlock);
            const float ratio = std::pow (2.0f, (float) semitones / 12.0f);
            std::vector<audiotest::TimedCommand> timeline {
                { 0, DspCommand::makeSource (SignalSource::sine (input, 0.5f, 44100 * 20)) },
                { 0, value (DspCommand::Speed, speed) },
                { 0, value (DspCommand::PitchScale, ratio) },
                { 0, value (DspCommand::PlayState, 1.0f) },
            };
            const int blocks = 2 * 44100 / 512;
            auto out = audiotest::renderOffline (processor, blocks, 512, timeline);

            const int analysed = 1 << 15;
            const float* tail = out.getReadPointer (0, out.getNumSamples() - analysed);
            const double found = audiotest::peakFrequency (tail, analysed, 44100.0);
            EXPECT_NEAR (audiotest::centsBetween (found, input * ratio), 0.0, 5.0) << found;

            // Neither silent nor blown up. Formant preservation follows the
            // source's spectral envelope, which for a lone sine falls steeply
            // above its own frequency, so an octave up comes out much quieter.
            const float rms = out.getRMSLevel (0, out.getNumSamples() - analysed, analysed);
            EXPECT_GT (rms, semitones > 0 ? 0.001f : 0.1f);
            EXPECT_LT (rms, 0.6f);
        }
    }
}

// At normal speed with no pitch shift the stretcher is left out: the song
// plays itself, sample for sample.
TEST (TimeStretcher_RubberBand, NormalSpeedAndPitchPlayTheSourceItself)
{
    DspProcessor processor (nullptr, DspProcessor::Rendering::inBlock);
    const int blocks = 40;
    auto out = audiotest::renderOffline (processor, blocks, 512, {
        { 0, DspCommand::makeSource (SignalSource::sine (440.0, 0.5f, 44100 * 20)) },
        { 0, value (DspCommand::PlayState, 1.0f) },
    });
    juce::AudioBuffer<float> song (2, blocks * 512);
    SignalSource::sine (440.0, 0.5f, 44100 * 20)->getNextAudioBlock (juce::AudioSourceChannelInfo (&song, 0, song.getNumSamples()));
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < song.getNumSamples(); ++i)
            ASSERT_EQ (out.getSample (ch, i), song.getSample (ch, i)) << ch << " " << i;
}

// Going to normal speed and pitch and away from them fades between the
// stretched and the plain song, from the same song position: no click, and in
// the bypass the song plays exactly where the position says. Leaving it, the
// stretcher is primed at once, so the new speed or pitch is heard from the
// block it is set in.
TEST (TimeStretcher_RubberBand, EnteringAndLeavingTheBypassNeitherClicksNorJumps)
{
    const float up = std::pow (2.0f, 3.0f / 12.0f);
    DspProcessor processor (nullptr, DspProcessor::Rendering::inBlock);
    const int blocks = 450;
    auto out = audiotest::renderOffline (processor, blocks, 512, {
        { 0, DspCommand::makeSource (SignalSource::sine (440.0, 0.4f, 44100 * 20)) },
        { 0, value (DspCommand::Speed, 0.8f) },
        { 0, value (DspCommand::PlayState, 1.0f) },
        { 100, value (DspCommand::Speed, 1.0f) },      // in
        { 200, value (DspCommand::Speed, 0.8f) },      // out by the speed
        { 300, value (DspCommand::Speed, 1.0f) },      // in
        { 350, value (DspCommand::PitchScale, up) },   // out by the pitch
    });

    // A sine of 0.4 at 523 Hz moves at most 0.03 a sample; a cut between
    // renderings that disagree would jump by up to 0.8.
    float biggestStep = 0.0f;
    for (int i = 20 * 512 + 1; i < out.getNumSamples(); ++i)
        biggestStep = std::max (biggestStep, std::abs (out.getSample (0, i) - out.getSample (0, i - 1)));
    EXPECT_LT (biggestStep, 0.05f);

    // Song position of each block's first sample: 409.6 samples a block at 0.8.
    std::vector<double> blockStart { 0.0 };
    for (int b = 0; b < blocks; ++b)
        blockStart.push_back (blockStart.back() + ((b < 100 || (b >= 200 && b < 300)) ? 0.8 * 512 : 512.0));
    auto songAt = [] (juce::int64 position)
    {
        auto s = SignalSource::sine (440.0, 0.4f, 44100 * 20);
        juce::AudioBuffer<float> one (2, 1);
        s->setNextReadPosition (position);
        s->getNextAudioBlock (juce::AudioSourceChannelInfo (&one, 0, 1));
        return one.getSample (0, 0);
    };
    for (int b : { 101, 150, 199, 301, 349 })
        for (int k = 0; k < 512; k += 37)
            ASSERT_EQ (out.getSample (0, b * 512 + k), songAt (std::llround (blockStart[(size_t) b]) + k)) << b << " " << k;
    EXPECT_EQ (processor.getPosition(), (int) std::lround (blockStart.back()));

    // Stretched again after each leaving: slower, then a shifted pitch.
    const int analysed = 1 << 14;
    const double found = audiotest::peakFrequency (out.getReadPointer (0, blocks * 512 - analysed), analysed, 44100.0);
    EXPECT_NEAR (audiotest::centsBetween (found, 440.0 * up), 0.0, 5.0) << found;
}

// Behind a resampler the processor gets blocks of uneven length (470 or 471
// samples for 512 at 48 kHz from a 44.1 kHz song), so the direct playback
// rarely starts a block exactly where the primed stretcher takes over.
// Leaving the bypass must still end, and without a click, in a loop too.
TEST (TimeStretcher_RubberBand, LeavingTheBypassEndsWithUnevenBlocks)
{
    const std::pair<float, bool> cases[] = { { 0.5f, false }, { 1.25f, false }, { 0.5f, true } };
    for (auto [speed, loop] : cases)
    {
        SCOPED_TRACE (juce::String (speed) + (loop ? " looping" : ""));
        DspProcessor processor (nullptr, DspProcessor::Rendering::inBlock);
        processor.prepareToPlay (512, 44100.0);
        auto& queue = processor.getCommandQueue();
        queue.tryEnqueue (DspCommand::makeSource (SignalSource::sine (440.0, 0.4f, 44100 * 30)));
        queue.tryEnqueue (value (DspCommand::PlayState, 1.0f));
        if (loop)
        {
            queue.tryEnqueue (value (DspCommand::LoopRegion, 0.0f, 25.0f));
            queue.tryEnqueue (value (DspCommand::LoopInnerRegion, 0.0f, 25.0f));
            queue.tryEnqueue (value (DspCommand::Looping, 1.0f));
        }

        const int sizes[] = { 470, 471, 470, 470, 471, 471, 470, 471, 470 };
        const int blocks = 400;
        juce::AudioBuffer<float> out (2, blocks * 471);
        int written = 0, positionAfter300 = 0, samplesAfter300 = 0;
        for (int b = 0; b < blocks; ++b)
        {
            if (b == 50)
                queue.tryEnqueue (value (DspCommand::Speed, speed));
            const int n = sizes[b % 9];
            processor.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, written, n));
            written += n;
            if (b == 299)
                positionAfter300 = processor.getPosition();
            if (b >= 300)
                samplesAfter300 += n;
            DspCommand::Ptr spent;
            while (processor.getReturnQueue().tryDequeue (spent))
                spent = nullptr;
        }

        const double heard = (processor.getPosition() - positionAfter300) / (double) samplesAfter300;
        EXPECT_NEAR (heard, speed, 0.01);

        // A step of the sine is at most 0.025; a cut between the renderings
        // would jump by up to 0.8, a crossfade of slightly shifted ones less.
        float biggestStep = 0.0f;
        for (int i = 20 * 471 + 1; i < written; ++i)
            biggestStep = std::max (biggestStep, std::abs (out.getSample (0, i) - out.getSample (0, i - 1)));
        EXPECT_LT (biggestStep, 0.1f);

        const int analysed = 1 << 14;
        const double found = audiotest::peakFrequency (out.getReadPointer (0, written - analysed), analysed, 44100.0);
        EXPECT_NEAR (audiotest::centsBetween (found, 440.0), 0.0, 5.0) << found;
    }
}

namespace
{
    // The level of a frequency in a stretch of samples (a Hann-windowed
    // correlation), to tell two pitches apart in a short window.
    double levelAt (const float* x, int n, double frequency)
    {
        double re = 0.0, im = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const double w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (n - 1));
            const double phase = juce::MathConstants<double>::twoPi * frequency * i / 44100.0;
            re += w * x[i] * std::cos (phase);
            im += w * x[i] * std::sin (phase);
        }
        return std::sqrt (re * re + im * im);
    }

    int longestSilence (const juce::AudioBuffer<float>& b, int from, int to)
    {
        int longest = 0, run = 0;
        for (int i = from; i < to; ++i)
        {
            run = b.getSample (0, i) == 0.0f ? run + 1 : 0;
            longest = std::max (longest, run);
        }
        return longest;
    }
}

// A loop pass planned with another key (as the key trainer plans the next
// pass) starts in it from its first sample: the 20 ms after the loop's start
// hold the new pitch and next to nothing of the old, the pass before it the
// old pitch, and nothing falls silent between them. Rendered in the block or
// ahead, the same.
TEST (TimeStretcher_RubberBand, APlannedLoopPassStartsInItsKeyFromItsFirstSample)
{
    const double input = 440.0;
    const float up = std::pow (2.0f, 5.0f / 12.0f);
    for (auto rendering : { DspProcessor::Rendering::inBlock, DspProcessor::Rendering::ahead })
    {
        SCOPED_TRACE (rendering == DspProcessor::Rendering::ahead ? "ahead" : "in the block");
        DspProcessor processor (nullptr, rendering);
        // A loop over [1 s, 2 s) from its start, so the second pass begins at output sample 44100.
        auto out = audiotest::renderOffline (processor, 200, 512, {
            { 0, DspCommand::makeSource (SignalSource::sine (input, 0.4f, 44100 * 20)) },
            { 0, value (DspCommand::LoopRegion, 1.0f, 2.0f) },
            { 0, value (DspCommand::LoopInnerRegion, 1.0f, 2.0f) },
            { 0, value (DspCommand::Looping, 1.0f) },
            { 0, value (DspCommand::PitchScale, std::pow (2.0f, 2.0f / 12.0f)) },
            { 0, value (DspCommand::PlayheadJump, 1.0f) },
            { 0, value (DspCommand::PlayState, 1.0f) },
            { 20, value (DspCommand::NextPass, 0.0f, up) },
            // The trainer's own change, once the pass has been heard to begin.
            { 90, value (DspCommand::PitchScale, up) },
        });

        const double oldPitch = input * std::pow (2.0, 2.0 / 12.0), newPitch = input * up;
        const int wrap = 44100, window = 882;
        const double newAfter = levelAt (out.getReadPointer (0, wrap), window, newPitch);
        const double oldAfter = levelAt (out.getReadPointer (0, wrap), window, oldPitch);
        const double oldBefore = levelAt (out.getReadPointer (0, wrap - window), window, oldPitch);
        const double newBefore = levelAt (out.getReadPointer (0, wrap - window), window, newPitch);
        EXPECT_GT (newAfter, 10.0 * oldAfter);
        EXPECT_GT (oldBefore, 10.0 * newBefore);

        const int analysed = 1 << 14;
        EXPECT_NEAR (audiotest::centsBetween (audiotest::peakFrequency (out.getReadPointer (0, wrap + 2000), analysed, 44100.0), newPitch), 0.0, 5.0);
        EXPECT_LT (longestSilence (out, 4096, out.getNumSamples()), 3);
        EXPECT_EQ (processor.getPitchScale(), up);
    }
}

// Rendering ahead, a pitch change while playing (out of normal pitch and
// then to another) is heard at the latest one block after what had been
// rendered when it came, with no silence on the way.
TEST (TimeStretcher_RubberBand, APitchChangeIsHeardOneBlockAfterWhatWasRenderedAhead)
{
    const double input = 440.0;
    const float third = std::pow (2.0f, 4.0f / 12.0f), fifth = std::pow (2.0f, 7.0f / 12.0f);
    DspProcessor processor;
    constexpr int n = 512;
    std::vector<int> heardFrom;
    std::vector<float> ratios;
    int queuedAtChange = 0;
    auto out = audiotest::renderOffline (processor, 300, n, {
        { 0, DspCommand::makeSource (SignalSource::sine (input, 0.4f, 44100 * 20)) },
        { 0, value (DspCommand::PlayState, 1.0f) },
        { 100, value (DspCommand::PitchScale, third) },
        { 200, value (DspCommand::PitchScale, fifth) },
    }, 2, [&] (int b)
    {
        // What is queued once the block before a change has played: the change
        // lands behind it.
        if (b == 99 || b == 199)
        {
            processor.waitForRendering();
            queuedAtChange = processor.getQueuedSamples();
            heardFrom.push_back ((b + 1) * n + queuedAtChange + n);
            ratios.push_back (b == 99 ? third : fifth);
        }
    });

    EXPECT_EQ (processor.getUnderrunSamples(), 0);
    EXPECT_LT (longestSilence (out, 4096, out.getNumSamples()), 3);
    for (size_t i = 0; i < heardFrom.size(); ++i)
    {
        SCOPED_TRACE (i);
        const int from = heardFrom[i];
        const double before = i == 0 ? input : input * third;
        const double after = input * ratios[i];
        EXPECT_GT (levelAt (out.getReadPointer (0, from), 2048, after), 10.0 * levelAt (out.getReadPointer (0, from), 2048, before));
        // Up to the change it played the pitch before.
        EXPECT_GT (levelAt (out.getReadPointer (0, from - 2 * n - 2048), 2048, before),
                   10.0 * levelAt (out.getReadPointer (0, from - 2 * n - 2048), 2048, after));
    }
}
