/*
 * Adapts a real-time RubberBand stretcher to the stretcher interface. The library object exists
 * only after prepare(), which builds it from the quality level and the stored pitch; apart from
 * setParameter(), the calls that reach it need prepare() first. Input goes in through process()
 * and comes out through available() and retrieve().
 */
#include "rt/TimeStretcher_RubberBand.h"

#include <rubberband/RubberBandStretcher.h>

// Stops the build if the constant in the header no longer equals these library flags.
static_assert (TimeStretcher_RubberBand::rubberBandOptions
               == (RubberBand::RubberBandStretcher::OptionProcessRealTime
                   | RubberBand::RubberBandStretcher::OptionFormantPreserved
                   | RubberBand::RubberBandStretcher::OptionPitchHighQuality
                   | RubberBand::RubberBandStretcher::OptionChannelsTogether
                   | RubberBand::RubberBandStretcher::OptionEngineFiner));

TimeStretcher_RubberBand::TimeStretcher_RubberBand() = default;

int TimeStretcher_RubberBand::optionsForLevel (int level)
{
    using RB = RubberBand::RubberBandStretcher;
    // Level 1 keeps the finer engine with a short window, level 2 takes the finer engine's flag
    // out, and any other level uses the full set.
    switch (level)
    {
        case 1:  return rubberBandOptions | RB::OptionWindowShort;
        case 2:  return rubberBandOptions & ~RB::OptionEngineFiner;
        default: return rubberBandOptions;
    }
}
TimeStretcher_RubberBand::~TimeStretcher_RubberBand() = default;

void TimeStretcher_RubberBand::setPitchScale (float ratio)
{
    rubberBand->setPitchScale ((double) ratio);
}

void TimeStretcher_RubberBand::setSpeed (float speed)
{
    // The time ratio is output length over input length, so speed 2 gives 0.5. getSpeed() inverts
    // it again.
    rubberBand->setTimeRatio (1.0f / speed);
}

void TimeStretcher_RubberBand::setParameter (int id, float value)
{
    if (id == 5)
    {
        // Kept even before prepare(), which applies it. setPitchScale() does not store its ratio,
        // so that one has to be set again after each prepare().
        pitch = value;
        if (rubberBand != nullptr)
            rubberBand->setPitchScale ((double) value);
    }
    else if (id == 4)
    {
        parameter4 = value;
    }
}

float TimeStretcher_RubberBand::getParameter (int id)
{
    if (id == 4)
        return parameter4;
    if (id == 5)
        return pitch;
    return 1.0f;
}

double TimeStretcher_RubberBand::getSpeed()
{
    return 1.0 / rubberBand->getTimeRatio();
}

int TimeStretcher_RubberBand::available()
{
    return rubberBand->available();
}

void TimeStretcher_RubberBand::prepare (const juce::dsp::ProcessSpec& processSpec)
{
    // Replaces any earlier stretcher along with the audio it held, and speed goes back to 1.
    rubberBand = std::make_unique<RubberBand::RubberBandStretcher> (
        (size_t) processSpec.sampleRate, (size_t) processSpec.numChannels, optionsForLevel (qualityLevel));
    rubberBand->setTimeRatio (1.0);
    rubberBand->setPitchScale ((double) pitch);
    // The largest input of one process() call: four blocks, the same limit SongRenderer feeds by.
    rubberBand->setMaxProcessSize ((size_t) (4 * processSpec.maximumBlockSize));
}

int TimeStretcher_RubberBand::retrieve (float* const* output, int numSamples)
{
    return (int) rubberBand->retrieve (output, (size_t) numSamples);
}

void TimeStretcher_RubberBand::reset()
{
    rubberBand->reset();
}

void TimeStretcher_RubberBand::process (const float* const* input, int numSamples)
{
    rubberBand->process (input, (size_t) numSamples, false);
}

void TimeStretcher_RubberBand::process (const juce::dsp::ProcessContextNonReplacing<float>& context)
{
    const auto& in = context.getInputBlock();
    auto& out = context.getOutputBlock();

    if (in.getNumSamples() == 0 || ! enabled || context.isBypassed)
        return;

    const int numIn = (int) juce::jmin (out.getNumSamples(), in.getNumSamples());
    // A mono block gives both pointers its single channel, as min (1, 1 - 1) is 0.
    const float* inputs[2] = { in.getChannelPointer (0), in.getChannelPointer (juce::jmin<size_t> (1, in.getNumChannels() - 1)) };
    rubberBand->process (inputs, (size_t) numIn, false);

    // Takes only what is ready and fits; any surplus stays in the stretcher for a later call.
    const int wanted = juce::jmin (rubberBand->available(), (int) out.getNumSamples());
    if (wanted > 0)
    {
        float* outputs[2] = { out.getChannelPointer (0), out.getChannelPointer (juce::jmin<size_t> (1, out.getNumChannels() - 1)) };
        rubberBand->retrieve (outputs, (size_t) wanted);
    }
}

int TimeStretcher_RubberBand::getPreferredStartPad()
{
    return (int) rubberBand->getPreferredStartPad();
}

int TimeStretcher_RubberBand::getStartDelay()
{
    return (int) rubberBand->getStartDelay();
}

int TimeStretcher_RubberBand::getSamplesRequired()
{
    return (int) rubberBand->getSamplesRequired();
}

std::unique_ptr<ITimeStretcher> TimeStretcher_RubberBand::createAnother() const
{
    // Copies the settings but no audio. The new one has no library object yet, so it needs its own
    // prepare().
    auto other = std::make_unique<TimeStretcher_RubberBand>();
    other->setParameter (5, pitch);
    other->setParameter (4, parameter4);
    other->enabled = enabled;
    other->qualityLevel = qualityLevel;
    return other;
}
