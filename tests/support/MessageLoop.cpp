#include "support/MessageLoop.h"

namespace testenv
{
    namespace
    {
        // Instrumented builds run several times slower; a wait that holds in a
        // normal build gets the same margin there.
       #if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        constexpr juce::uint32 slowdown = 4;
       #else
        constexpr juce::uint32 slowdown = 1;
       #endif
    }

    int timeoutFactor() { return (int) slowdown; }

    bool runMessageLoopUntil (const std::function<bool()>& pred, int timeoutMs)
    {
        auto* mm = juce::MessageManager::getInstance();
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs * slowdown;
        while (! pred())
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return pred();
            mm->runDispatchLoopUntil (5);
        }
        return true;
    }

    void runMessageLoopFor (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
}
