/*
 * Runs one separation on a pool thread and posts its outcome to the message thread.
 * setTaskProgressMonitor has to come before the run, as it gives the task the abort function that
 * raises the shared flag and cancels the backend. runJob reads the flag after the extraction, so a
 * cancel overrides the status that came back.
 */
#include "stems/SourceSeparationJob.h"

#include "rt/ProgressableMemoryAudioSource.h"
#include "stems/SourceSeparationProcessor.h"

SourceSeparationJob::SourceSeparationJob (std::shared_ptr<ProgressableMemoryAudioSource> s, SourceSeparationProcessor* p,
                                          Completion c)
    : JobWithTaskMonitoring (jobName), source (std::move (s)), processor (p), completion (std::move (c))
{
}

void SourceSeparationJob::setTaskProgressMonitor (std::shared_ptr<ProgressMonitorTask> newTask)
{
    JobWithTaskMonitoring::setTaskProgressMonitor (newTask);
    if (task == nullptr)
        return;
    // The abort runs on the message thread while the backend may be inside
    // an inference: the backend's cancel is made for that.
    auto* p = processor;
    task->onAbort = [flag = cancelled, p] {
        // Raised before the backend is told, so runJob finds it set even if the backend returns at
        // once.
        flag->store (true);
        if (p != nullptr && p->backend != nullptr)
            p->backend->cancelProcessing();
    };
}

juce::ThreadPoolJob::JobStatus SourceSeparationJob::runJob()
{
    auto done = completion;
    StemBufferMap stems;
    int status = NoAudio;
    if (source != nullptr && source->getBuffer() != nullptr)
        status = extractStemsSafely (processor, source->getBuffer()->buffer, stems, task);

    if (cancelled->load())
        status = Cancelled;
    else if (status == Done && stems.empty())
        status = Failed;

    // The message carries its own copies and the stems, so it needs nothing from the job.
    juce::MessageManager::callAsync ([done, p = processor, map = std::make_shared<StemBufferMap> (std::move (stems)), status] {
        juce::Logger::writeToLog ("Stem separation completed...");
        if (done)
            done (p, *map, status);
    });
    if (task != nullptr)
        task->setProgress (1.0);
    return jobHasFinished;
}
