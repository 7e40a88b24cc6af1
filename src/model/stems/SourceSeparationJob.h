// The background job that separates the song's decoded audio into stems and
// hands them to the message thread.
#pragma once

#include "core/JobWithTaskMonitoring.h"
#include "stems/SourceSeparation_Backend.h"

#include <atomic>
#include <functional>
#include <memory>

class ProgressableMemoryAudioSource;
struct SourceSeparationProcessor;

class SourceSeparationJob : public JobWithTaskMonitoring
{
public:
    // 0 done, 1 cancelled, 3 failed or no stems, 99 no audio.
    enum SeparationStatus
    {
        Done = 0,
        Cancelled = 1,
        Failed = 3,
        NoAudio = 99
    };

    using Completion = std::function<void (SourceSeparationProcessor*, StemBufferMap&, int)>;

    SourceSeparationJob (std::shared_ptr<ProgressableMemoryAudioSource> source, SourceSeparationProcessor* processor,
                         Completion completion);

    JobStatus runJob() override;
    void setTaskProgressMonitor (std::shared_ptr<ProgressMonitorTask> newTask) override;

    static constexpr const char* jobName = "Separate Tracks";

private:
    std::shared_ptr<ProgressableMemoryAudioSource> source;
    SourceSeparationProcessor* processor = nullptr;
    // Shared with the task's abort function, which may run after the job is gone.
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>> (false);
    Completion completion;
};
