#include "support/MessageLoop.h"

namespace testenv
{
    namespace
    {
        // Instrumented builds run several times slower; a wait that holds in a
        // normal build gets the same margin there.
       #if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        constexpr juce::uint32 timeoutFactor = 4;
       #else
        constexpr juce::uint32 timeoutFactor = 1;
       #endif
    }

    bool runMessageLoopUntil (const std::function<bool()>& pred, int timeoutMs)
    {
        auto* mm = juce::MessageManager::getInstance();
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs * timeoutFactor;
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
