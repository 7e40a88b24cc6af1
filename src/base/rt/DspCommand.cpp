/*
 * Builds the commands that carry a change to playback. Each factory returns a counted pointer to a
 * new command and moves any payload into it, so the caller gives up its own hold on what it
 * passed.
 */
#include "rt/DspCommand.h"

DspCommand::DspCommand (int categoryIn, int kindIn, float valueIn, float value2In)
    : category (categoryIn), kind (kindIn), value (valueIn), value2 (value2In)
{
}

DspCommand::~DspCommand() = default;

DspCommand::Ptr DspCommand::makeValue (int kindIn, float valueIn, float value2In)
{
    return new DspCommand (SetValue, kindIn, valueIn, value2In);
}

DspCommand::Ptr DspCommand::makeSource (std::shared_ptr<juce::PositionableAudioSource> newSource)
{
    Ptr c = new DspCommand (SetSource);
    c->source = std::move (newSource);
    return c;
}

DspCommand::Ptr DspCommand::makeReset()
{
    return new DspCommand (Reset);
}

DspCommand::Ptr DspCommand::makeMetronomeBars (BeatTimingsPtr bars)
{
    // The kind alone tells the processor which payload to swap; value and value2 stay 0.
    Ptr c = new DspCommand (SetValue, MetronomeBars);
    c->barTimings = std::move (bars);
    return c;
}

DspCommand::Ptr DspCommand::makeTimeSignatures (std::unique_ptr<TimeSignatureTable> table)
{
    Ptr c = new DspCommand (SetValue, TimeSignatures);
    c->timeSignatures = std::move (table);
    return c;
}
