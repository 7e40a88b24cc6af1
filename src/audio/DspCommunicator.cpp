/*
 * Sends commands straight to the processor's queue while nothing waits; otherwise they join the
 * overflow list, which is emptied from the front before a newer command may go. The first post
 * starts a timer that runs until destruction and serves both directions.
 */
#include "audio/DspCommunicator.h"

#include "audio/DspProcessor.h"

DspCommunicator::DspCommunicator (DspProcessor& p)
    : processor (p)
{
}

DspCommunicator::~DspCommunicator()
{
    stopTimer();
    overflow.clear();
}

bool DspCommunicator::flushOverflow()
{
    auto& queue = processor.getCommandQueue();
    while (! overflow.empty())
    {
        // Removed only once the queue has accepted it, so a full queue loses nothing and the order
        // holds.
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

    if (! isTimerRunning())
        startTimer (releasePeriodMs);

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
    while (returned.tryDequeue (spent))
        spent = nullptr;

    // Waiting commands are delivered even when nothing more is posted, so a
    // final stop or pause cannot stay stuck in the list.
    flushOverflow();
}
