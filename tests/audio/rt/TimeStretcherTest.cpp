#include "support/AudioTestSupport.h"

#include "audio/rt/TimeStretcher_RubberBand.h"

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
            DspProcessor processor;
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
