/*
 * Turns progress reports into an estimated finish time on a monotonic clock. Timing starts with
 * beginTiming or with the first report strictly between 0 and 1 in the running state; until an
 * estimate exists, finishTimeMs is -1.
 */
#include "core/ProgressMonitorTask.h"

#include <algorithm>
#include <chrono>
#include <cmath>

std::int64_t ProgressMonitorTask::nowMs() noexcept
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds> (
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    return static_cast<std::int64_t> (ns / 1000000);
}

void ProgressMonitorTask::setProgress (double p)
{
    setProgressAt (p, nowMs());
}

void ProgressMonitorTask::setProgressAt (double p, std::int64_t now)
{
    const double stored = std::isnan (p) ? 1.0 : std::min (p, 1.0);
    progress = stored;

    if (state.load() != running)
        return;

    if (! (stored > 0.0 && stored < 1.0))
    {
        finishTimeMs = -1;
        return;
    }

    if (startTimeMs.load() < 0)
    {
        startTimeMs = now;
        startProgress = 0.0;
    }

    const auto elapsed = now - startTimeMs.load();
    const double gained = stored - startProgress.load();

    // With no gain, or under 750 ms of history, there is no estimate, which also keeps the
    // division below from a zero divisor.
    if (gained <= 0.0 || elapsed < 750)
    {
        finishTimeMs = -1;
        return;
    }

    // Assumes a steady rate: 0.25 gained from 0 in 1000 ms leaves 1000 * 0.75 / 0.25 = 3000 ms.
    const double remaining = std::max (0.0, static_cast<double> (elapsed) * (1.0 - stored) / gained);
    finishTimeMs = now + static_cast<std::int64_t> (remaining);
}

void ProgressMonitorTask::beginTiming()
{
    state = running;
    setProgress (0.0);
    startTimeMs = nowMs();
    startProgress = progress.load();
    finishTimeMs = -1;
}

void ProgressMonitorTask::cancel()
{
    cancelRequested = true;
    if (onAbort)
        onAbort();
}
