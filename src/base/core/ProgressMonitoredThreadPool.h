// The application's one pool of worker threads for long work; keeps the list of
// live tasks and tells listeners when a job is added and when its task finished.
#pragma once

#include "core/JobWithTaskMonitoring.h"
#include "core/ProgressMonitorTask.h"

#include <JuceHeader.h>
#include <memory>
#include <string>
#include <vector>

class ProgressMonitoredThreadPool : public juce::ChangeBroadcaster,
                                    private juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void jobAdded (std::shared_ptr<ProgressMonitorTask> task) = 0;
        virtual void jobFinished (std::shared_ptr<ProgressMonitorTask> task) = 0;
    };

    // Selects every job whose name differs from the one to keep.
    class AllButJobSelector : public juce::ThreadPool::JobSelector
    {
    public:
        explicit AllButJobSelector (std::string nameToKeep) : keep (std::move (nameToKeep)) {}
        bool isJobSuitable (juce::ThreadPoolJob* job) override;

    private:
        std::string keep;
    };

    static constexpr int numThreads = 3;
    static constexpr int purgeIntervalMs = 100;
    static constexpr int stopWaitMs = 40000;

    ProgressMonitoredThreadPool();
    ~ProgressMonitoredThreadPool() override;

    // Queues the job (the pool owns it from here) and returns its task. Message thread.
    std::shared_ptr<ProgressMonitorTask> addJob (JobWithTaskMonitoring* job);

    // Cancels and removes every job not named nameToKeep; waits for running ones. Message thread.
    void StopAllJobs (const std::string& nameToKeep);

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    const std::vector<std::shared_ptr<ProgressMonitorTask>>& getTasks() const noexcept { return tasks; }
    juce::ThreadPool& getThreadPool() noexcept { return threadPool; }
    bool isPurgeTimerRunning() const noexcept { return isTimerRunning(); }

private:
    void timerCallback() override;

    // Declared in this order so that destruction runs listeners, then the
    // thread pool (stopping its jobs), then the task list.
    std::vector<std::shared_ptr<ProgressMonitorTask>> tasks;
    juce::ThreadPool threadPool { numThreads };
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressMonitoredThreadPool)
};
