/*
 * Model callbacks reduce a change to a kind and up to two floats, or to a reset when the audio
 * source changes, and hand it to postCommand. From there a command enters the processor's queue,
 * or joins the back of overflow when there is no room, so the order of posting is kept. The first
 * post starts a timer that then runs until destruction, releasing returned commands and retrying
 * the overflow.
 */
#include "audio/DspCommunicator.h"

#include "rt/DspProcessor.h"
#include "core/Identifiers.h"

#include <cmath>

DspCommunicator::DspCommunicator (DspProcessor& p, AudioDataModel* audio, DspDataModel* dsp, TransportModel* transport)
    : processor (p), audioModel (audio), dspModel (dsp), transportModel (transport)
{
    if (audioModel != nullptr)
        audioModel->addListener (this);
    if (dspModel != nullptr)
        dspModel->listeners.add (this);
    if (transportModel != nullptr)
        transportModel->listeners.add (this);
}

DspCommunicator::~DspCommunicator()
{
    if (audioModel != nullptr)
        audioModel->removeListener (this);
    if (dspModel != nullptr)
        dspModel->listeners.remove (this);
    if (transportModel != nullptr)
        transportModel->listeners.remove (this);
    stopTimer();
    overflow.clear();
}

float DspCommunicator::limitRatio (float ratio)
{
    // Comparisons with NaN are false, so jlimit would let it through; it becomes 1, the ratio that
    // changes nothing. Positive infinity needs no such case, as the limit turns it into 16.
    if (std::isnan (ratio))
        return 1.0f;
    return juce::jlimit (minimumRatio, maximumRatio, ratio);
}

void DspCommunicator::postValue (int kind, float value, float value2)
{
    postCommand (DspCommand::makeValue (kind, value, value2));
}

void DspCommunicator::dspDataChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    static const std::pair<const juce::Identifier*, int> kinds[] = {
        { &IDs::songVolume, DspCommand::SongVolume },
        { &IDs::masterVolume, DspCommand::MasterVolume },
        { &IDs::speed, DspCommand::Speed },
        { &IDs::pitch_scale, DspCommand::PitchScale },
        { &IDs::isoPan, DspCommand::Pan },
        { &IDs::songMuted, DspCommand::SongMuted },
    };

    for (const auto& [id, kind] : kinds)
    {
        if (property != *id)
            continue;

        // A missing property reads as 0, which the limit below turns into 0.0625 for speed and
        // pitch. Properties outside the table post nothing.
        auto value = (float) (double) tree.getProperty (property, 0.0);
        if (kind == DspCommand::Speed || kind == DspCommand::PitchScale)
            value = limitRatio (value);
        postValue (kind, value);
        return;
    }
}

void DspCommunicator::dspNextPassChanged (float speed, float pitchScale)
{
    // 0 keeps the setting; a value is limited as the setting itself would be.
    auto planned = [] (float v) { return v > 0.0f ? limitRatio (v) : 0.0f; };
    postValue (DspCommand::NextPass, planned (speed), planned (pitchScale));
}

void DspCommunicator::playheadJumped (double time, bool jumpPreview)
{
    if (followingAudio)
        return;
    // Counted even if the command ends up in overflow, so isJumpPending holds from here until the
    // processor's count catches up.
    ++jumpsPosted;
    postValue (DspCommand::PlayheadJump, (float) time, jumpPreview ? 1.0f : 0.0f);
}

bool DspCommunicator::isJumpPending() const
{
    return processor.getJumpsApplied() != jumpsPosted;
}

void DspCommunicator::loopRegionChanged (juce::Range<float>& range)
{
    postValue (DspCommand::LoopRegion, range.getStart(), range.getEnd());
}

void DspCommunicator::loopInnerRegionChanged (juce::Range<float>& range)
{
    postValue (DspCommand::LoopInnerRegion, range.getStart(), range.getEnd());
}

void DspCommunicator::loopingChanged (bool on)
{
    postValue (DspCommand::Looping, on ? 1.0f : 0.0f);
}

void DspCommunicator::loopCounterChanged (int count)
{
    postValue (DspCommand::LoopCounter, (float) count);
}

void DspCommunicator::playStateChanged (PlayState state)
{
    postValue (DspCommand::PlayState, (float) (int) state);
}

bool DspCommunicator::flushOverflow()
{
    auto& queue = processor.getCommandQueue();
    while (! overflow.empty())
    {
        // The front is removed only once the queue has taken it, so a refusal loses nothing and
        // the next attempt resumes at the same command.
        if (! queue.tryEnqueue (overflow.front()))
            return false;
        overflow.pop_front();
    }
    return true;
}

void DspCommunicator::postCommand (DspCommand::Ptr command)
{
    if (command == nullptr)
        return;

    // Starting a running JUCE timer again resets its countdown, so posts less than 500 ms apart
    // would keep putting the callback off.
    if (! isTimerRunning())
        startTimer (releasePeriodMs);

    // Older commands go first: if one still waits, a new one sent directly would overtake it, and
    // an outdated volume could be applied last.
    if (! flushOverflow())
    {
        overflow.push_back (std::move (command));
        return;
    }

    if (! processor.getCommandQueue().tryEnqueue (command))
    {
        juce::Logger::writeToLog ("DspProcessor command queue is full.");
        overflow.push_back (std::move (command));
    }
}

void DspCommunicator::timerCallback()
{
    DspCommand::Ptr spent;
    auto& returned = processor.getReturnQueue();
    // Clearing the pointer drops the reference on this thread, so a command whose last owner this
    // is gets deleted here.
    while (returned.tryDequeue (spent))
        spent = nullptr;

    // Waiting commands are delivered even when nothing more is posted, so a
    // final stop or pause cannot stay stuck in the list.
    flushOverflow();
}

void DspCommunicator::audioSourceChanged (std::shared_ptr<juce::PositionableAudioSource>, bool, int, double)
{
    postCommand (DspCommand::makeReset());
}
