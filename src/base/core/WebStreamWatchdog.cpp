/*
 * Runs a thread that wakes about every 25 ms, checks the deadline first and then the stop
 * callback, and cancels the stream at most once. The destructor ends and joins that thread, so the
 * stream must outlive the watchdog.
 */
#include "core/WebStreamWatchdog.h"

WebStreamWatchdog::WebStreamWatchdog (juce::WebInputStream& stream, int deadlineMs, std::function<bool()> stop)
    : shouldStop (std::move (stop))
{
    thread = std::thread ([this, &stream, deadlineMs] { watch (stream, deadlineMs); });
}

WebStreamWatchdog::~WebStreamWatchdog()
{
    {
        const std::scoped_lock hold (lock);
        finished = true;
    }
    wake.notify_all();
    thread.join();
}

void WebStreamWatchdog::watch (juce::WebInputStream& stream, int deadlineMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (juce::jmax (0, deadlineMs));
    std::unique_lock<std::mutex> hold (lock);
    while (! finished)
    {
        if (std::chrono::steady_clock::now() >= deadline)
            passed = true;
        else if (shouldStop && shouldStop())
            stopRequested = true;
        if (passed || stopRequested)
        {
            hold.unlock();
            // The reason flags are set before the cancel, so a reader whose read it ends finds
            // them already true.
            stream.cancel();
            return;
        }
        wake.wait_for (hold, std::chrono::milliseconds (25));
    }
}
