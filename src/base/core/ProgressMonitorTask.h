// The progress record of one background job, shared by the job (worker thread),
// the pool and any gauge that shows it (message thread).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class ProgressMonitorTask
{
public:
    enum State : int
    {
        notStarted = 0,
        indeterminate = 1, // busy bar
        running = 2        // timed: the finish estimate is kept up to date
    };

    explicit ProgressMonitorTask (std::string taskName = {}) : name (std::move (taskName)) {}

    // Written only before the task is shared.
    std::string name;

    // Each field is read and written by two threads without a lock.
    std::atomic<double> progress { 0.0 };
    std::atomic<bool> cancelRequested { false };
    std::atomic<int> state { notStarted };
    std::atomic<std::int64_t> startTimeMs { -1 };
    std::atomic<double> startProgress { 0.0 };
    std::atomic<std::int64_t> finishTimeMs { -1 };

    // Optional. Set on the message thread before the job is queued; called only there.
    std::function<void()> onAbort;

    // Stores min(p, 1) (NaN stores 1) and, for a timed task, updates the finish estimate.
    void setProgress (double p);
    // The same with a clock reading taken by the caller.
    void setProgressAt (double p, std::int64_t nowMilliseconds);

    // Starts the timed part of the job.
    void beginTiming();

    bool isFinished() const noexcept { return progress.load() >= 1.0; }

    // Sets cancelRequested and calls onAbort; message thread only.
    void cancel();

    // Milliseconds of the monotonic clock.
    static std::int64_t nowMs() noexcept;
};
