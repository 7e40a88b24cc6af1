// A timer that calls a stored function; owners start and stop it as a juce::Timer.
#pragma once

#include <JuceHeader.h>
#include <functional>

class LambdaTimer : public juce::Timer
{
public:
    explicit LambdaTimer (std::function<void()> fn = {}) : callback (std::move (fn)) {}
    ~LambdaTimer() override { stopTimer(); }

    void timerCallback() override
    {
        if (callback)
            callback();
    }

    std::function<void()> callback;
};
