// Turns SIGINT and SIGTERM into an orderly quit on the message thread; a
// second signal while that quit is under way ends the process at once.
#pragma once

#include <JuceHeader.h>

class ShutdownSignals : private juce::Timer
{
public:
    explicit ShutdownSignals (std::function<void()> onSignal);
    ~ShutdownSignals() override;

private:
    void timerCallback() override;

    std::function<void()> m_onSignal;
    bool m_delivered = false;
};
