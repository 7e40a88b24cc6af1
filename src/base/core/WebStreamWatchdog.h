// Ends a web download that runs too long or should stop. A web stream's read
// blocks until its piece is full or the server stops sending, so a server
// that sends a few bytes a second keeps a reader in one read for minutes; a
// thread of the watchdog's own cancels the stream instead, which ends any
// read or connect within a fraction of a second.
#pragma once

#include <JuceHeader.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class WebStreamWatchdog
{
public:
    // Watches until destroyed: cancels the stream once deadlineMs have passed
    // or shouldStop (called on the watchdog's thread) says so.
    WebStreamWatchdog (juce::WebInputStream& stream, int deadlineMs, std::function<bool()> shouldStop);
    ~WebStreamWatchdog();

    // Whether the watchdog cancelled the stream, and why.
    bool deadlinePassed() const noexcept { return passed.load(); }
    bool stopped() const noexcept { return stopRequested.load(); }

private:
    void watch (juce::WebInputStream& stream, int deadlineMs);

    std::function<bool()> shouldStop;
    std::mutex lock;
    std::condition_variable wake;
    bool finished = false;
    std::atomic<bool> passed { false }, stopRequested { false };
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (WebStreamWatchdog)
};
