// Runs the JUCE message loop from inside a test until a condition holds.
#pragma once

#include <JuceHeader.h>
#include <functional>
#include <gtest/gtest.h>

namespace testenv
{
    // Dispatches messages until pred() is true or timeoutMs passes; returns pred().
    bool runMessageLoopUntil (const std::function<bool()>& pred, int timeoutMs = 5000);
    // How many times longer waits and time limits are in this build (instrumented builds run slower).
    int timeoutFactor();

    // Dispatches messages for the given time.
    void runMessageLoopFor (int milliseconds);
}

// Fixture for tests that need posted messages, timers or async callbacks.
class MessageLoopTest : public ::testing::Test
{
protected:
    bool runUntil (const std::function<bool()>& pred, int timeoutMs = 5000)
    {
        return testenv::runMessageLoopUntil (pred, timeoutMs);
    }
    void runFor (int ms) { testenv::runMessageLoopFor (ms); }
};
