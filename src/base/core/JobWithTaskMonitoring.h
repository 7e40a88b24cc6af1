// Base of every background job: a thread-pool job that reports through a shared
// ProgressMonitorTask and polls it for cancellation.
#pragma once

#include "core/ProgressMonitorTask.h"

#include <JuceHeader.h>
#include <memory>

class JobWithTaskMonitoring : public juce::ThreadPoolJob
{
public:
    explicit JobWithTaskMonitoring (const juce::String& name) : juce::ThreadPoolJob (name) {}

    // Finishes the task if the job did not (it threw, returned early or was
    // removed from the queue), so no gauge waits for ever.
    ~JobWithTaskMonitoring() override;

    JobStatus runJob() override = 0;

    virtual void setTaskProgressMonitor (std::shared_ptr<ProgressMonitorTask> newTask);

protected:
    // True when the job should stop: its task was cancelled or the pool asked it to exit.
    bool shouldStopWork() const;

    std::shared_ptr<ProgressMonitorTask> task;
};
