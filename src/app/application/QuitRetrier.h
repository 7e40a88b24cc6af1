// Repeats a quit request once the work that held it back has finished. At
// most one waits: a second one's dismissal of open dialogs could otherwise
// answer the save prompt that the first one's retry shows.
#pragma once

#include <JuceHeader.h>

#include <functional>

class QuitRetrier : private juce::Timer
{
public:
    // Polls stillBusy every 500 ms and runs retry once it answers false.
    // False (and nothing started) while another retrier waits.
    static bool start (std::function<bool()> stillBusy, std::function<void()> retry);
    static bool isWaiting() noexcept;
    // Drops a waiting retrier without running it (the window is going away).
    static void cancel();

private:
    QuitRetrier (std::function<bool()> stillBusy, std::function<void()> retry);
    ~QuitRetrier() override;
    void timerCallback() override;

    std::function<bool()> busy;
    std::function<void()> retryQuit;
};
