// Message-thread side of the command queue: posts commands to the processor
// in order, keeps those that do not fit in an overflow list, and releases
// the commands the processor hands back.
#pragma once

#include "audio/DspCommand.h"

#include <deque>

class DspProcessor;

class DspCommunicator : private juce::Timer
{
public:
    explicit DspCommunicator (DspProcessor& processor);
    ~DspCommunicator() override;

    // Message thread only.
    void postCommand (DspCommand::Ptr command);

    // Commands still waiting for room in the queue.
    size_t getNumWaiting() const { return overflow.size(); }

    void timerCallback() override;

    static constexpr int releasePeriodMs = 500;

private:
    bool flushOverflow();

    DspProcessor& processor;
    std::deque<DspCommand::Ptr> overflow;

    JUCE_DECLARE_NON_COPYABLE (DspCommunicator)
};
