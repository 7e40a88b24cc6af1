// The background job that finds the beats of a song: beat features, the beat
// network, the beat decoder and the bar positions, reported on the message thread.
#pragma once

#include "core/JobWithTaskMonitoring.h"

#include <JuceHeader.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ProgressMonitoredThreadPool;

class BarDetectorTask
{
public:
    enum CallbackStatus
    {
        Completed = 1,
        Aborted = 2, // cancelled: no beats
        Failed = 3   // the analysis failed: no beats; the song's bars must stay
    };
};

class BarDetectorJob : public JobWithTaskMonitoring
{
public:
    // (tree "BeatTimings" with "beatsPerBar" and "firstDownbeat" (the index of the
    // first beat numbered 1), beat times in seconds, 0, status)
    using Callback = std::function<void (juce::ValueTree, std::shared_ptr<std::vector<double>>, float,
                                         BarDetectorTask::CallbackStatus)>;

    // Seconds added to every beat: the activation peaks a little after the
    // onsets (the flux compares with two frames back); measured on synthesised songs.
    static constexpr double beatTimeOffset = -0.015;

    // Queues a job on the pool; an empty name becomes "Bars 1". The callback
    // runs once, on the message thread. Returns the job's task.
    static std::shared_ptr<ProgressMonitorTask> startJob (ProgressMonitoredThreadPool& pool,
                                                          std::shared_ptr<std::vector<double>> audio,
                                                          std::string& jobName, Callback callback);

    struct Result
    {
        std::vector<double> beats;
        int beatsPerBar = 4;
        int firstDownbeat = 0;
        BarDetectorTask::CallbackStatus status = BarDetectorTask::Completed;
        std::string error;
    };

    // The whole analysis on the calling thread; progress gets fractions 0…1 and
    // answers true to stop (then the status is Aborted).
    static Result analyse (const std::vector<double>& audio, const std::function<bool (double)>& progress = {});

    BarDetectorJob (const std::string& name, std::shared_ptr<std::vector<double>> audio, Callback callback);
    JobStatus runJob() override;

private:
    std::shared_ptr<std::vector<double>> audio;
    Callback callback;
};
