#include "support/MessageLoop.h"

namespace testenv
{
    bool runMessageLoopUntil (const std::function<bool()>& pred, int timeoutMs)
    {
        auto* mm = juce::MessageManager::getInstance();
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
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
