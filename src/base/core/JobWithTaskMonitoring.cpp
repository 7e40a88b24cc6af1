/*
 * Links a pool job to a shared task, forcing unfinished progress to 1.0 on destruction and merging
 * two stop signals into one answer.
 */
#include "core/JobWithTaskMonitoring.h"

JobWithTaskMonitoring::~JobWithTaskMonitoring()
{
    if (task != nullptr && ! task->isFinished())
        task->setProgress (1.0);
    task.reset();
}

void JobWithTaskMonitoring::setTaskProgressMonitor (std::shared_ptr<ProgressMonitorTask> newTask)
{
    task = std::move (newTask);
}

bool JobWithTaskMonitoring::shouldStopWork() const
{
    return shouldExit() || (task != nullptr && task->cancelRequested.load());
}
