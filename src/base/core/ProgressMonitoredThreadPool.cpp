/*
 * Runs jobs on worker threads while a message-thread timer watches their tasks. Adding a job lists
 * its task and starts the timer; each tick drops tasks whose progress reached 1.0, tells
 * listeners, and stops the timer once the list is empty. Stopping jobs leaves the list alone, so
 * their tasks also go out through the timer.
 */
#include "core/ProgressMonitoredThreadPool.h"

bool ProgressMonitoredThreadPool::AllButJobSelector::isJobSuitable (juce::ThreadPoolJob* job)
{
    return job != nullptr && job->getJobName() != juce::String::fromUTF8 (keep.c_str(), (int) keep.size());
}

ProgressMonitoredThreadPool::ProgressMonitoredThreadPool() = default;

ProgressMonitoredThreadPool::~ProgressMonitoredThreadPool()
{
    stopTimer();
}

std::shared_ptr<ProgressMonitorTask> ProgressMonitoredThreadPool::addJob (JobWithTaskMonitoring* job)
{
    jassert (job != nullptr);
    auto task = std::make_shared<ProgressMonitorTask> (job->getJobName().toStdString());
    tasks.push_back (task);
    startTimer (purgeIntervalMs);
    sendChangeMessage();
    // The task must be attached, and listeners told, before the job is queued below: a worker may
    // start it at once, and the pool may delete it when it ends.
    job->setTaskProgressMonitor (task);
    listeners.call ([&task] (Listener& l) { l.jobAdded (task); });
    threadPool.addJob (job, true);
    return task;
}

void ProgressMonitoredThreadPool::timerCallback()
{
    // Collect first, notify afterwards: a listener may add a job and so grow the list.
    std::vector<std::shared_ptr<ProgressMonitorTask>> finished;
    for (auto it = tasks.begin(); it != tasks.end();)
    {
        if ((*it)->progress.load() >= 1.0)
        {
            finished.push_back (*it);
            it = tasks.erase (it);
        }
        else
        {
            ++it;
        }
    }

    for (auto& task : finished)
        listeners.call ([&task] (Listener& l) { l.jobFinished (task); });

    if (! finished.empty())
        sendChangeMessage();

    if (tasks.empty())
        stopTimer();
}

void ProgressMonitoredThreadPool::StopAllJobs (const std::string& nameToKeep)
{
    // Copy: onAbort may end up adding or finishing work.
    const auto snapshot = tasks;
    // Cancelling comes before the removal so that running jobs polling their task can already be
    // winding down when the wait starts.
    for (auto& task : snapshot)
        if (task->progress.load() != 1.0 && task->name != nameToKeep)
            task->cancel();

    const auto numJobs = threadPool.getNumJobs();
    juce::Logger::writeToLog ("v--ProgressMonitoredThreadPool.StopAllJobs: num=" + juce::String (numJobs));
    if (numJobs != 0)
        for (auto& name : threadPool.getNamesOfAllJobs (true))
            juce::Logger::writeToLog ("Job: " + name);

    AllButJobSelector selector (nameToKeep);
    // Interrupts running jobs and waits at most stopWaitMs, 40 seconds, so jobs may remain
    // afterwards; the count logged below shows it.
    threadPool.removeAllJobs (true, stopWaitMs, &selector);

    juce::Logger::writeToLog ("^--ProgressMonitoredThreadPool.StopAllJobs: num=" + juce::String (threadPool.getNumJobs()));
}
