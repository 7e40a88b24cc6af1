// The background job that runs the Laplacian section analysis of a song and
// hands its levels of sections, coarse to fine, back as a "Hierarchy" tree on
// the message thread.
#pragma once

#include "sections/SectionLsdParams.h"
#include "sections/SectionSegment.h"
#include "core/JobWithTaskMonitoring.h"

#include <JuceHeader.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ProgressMonitoredThreadPool;
class SectionsDataModel;

class SectionLsdDetectTask
{
public:
    enum CallbackStatus
    {
        Completed = 1, // levels, or the one-level fallback
        Aborted = 2,   // cancelled: the tree is the fallback and must not replace the song's sections
        Failed = 3     // the analysis threw: likewise
    };
};

class SectionLsdJob : public JobWithTaskMonitoring
{
public:
    using Callback = std::function<void (juce::ValueTree&, SectionLsdDetectTask::CallbackStatus)>;

    static constexpr int minClusters = 2;
    static constexpr int maxClusters = 13;


    // Queues a job on the pool. mono11k: the song's analysis audio at 11025 Hz;
    // beatTimes in seconds. An empty track name becomes "Section 1", the name
    // of the job and its task. The callback runs once, on the message thread.
    // The two floats and the tuning are carried for the callers and not read.
    // Returns the job's task.
    static std::shared_ptr<ProgressMonitorTask> startJob (ProgressMonitoredThreadPool& pool,
                                                          std::shared_ptr<std::vector<double>> mono11k,
                                                          std::shared_ptr<std::vector<double>> beatTimes, int beatsPerBar,
                                                          float, float, const SectionLsdParams& params,
                                                          const std::string& debugFolder, const juce::String& trackName,
                                                          Callback callback, float tempo, double tuningHz, float tuningCents);

    // What a caller does with the result: on Completed, installs the tree in the
    // model and shows its default main and sub levels; otherwise leaves the
    // model as it is. True when installed.
    static bool applyResult (SectionsDataModel& model, juce::ValueTree hierarchy,
                             SectionLsdDetectTask::CallbackStatus status, juce::UndoManager* undoManager);

    // The whole analysis on the calling thread: the tree that the job delivers.
    // progress gets percentages and answers true to stop (status Aborted).
    struct Result
    {
        juce::ValueTree hierarchy;
        SectionLsdDetectTask::CallbackStatus status = SectionLsdDetectTask::Completed;
    };
    static Result analyse (const std::vector<double>& mono11k, std::vector<double> beatTimes, int beatsPerBar,
                           const SectionLsdParams& params, float tempo, const std::function<bool (int)>& progress,
                           const std::string& debugFolder = {}, bool dumps = false);

    // The tree of the given levels: a level is added when it has more clusters
    // than the one before, or as many and at least as many segments; equal
    // neighbouring levels are kept once; no level gives the fallback.
    static juce::ValueTree buildHierarchy (const std::vector<SectionLevel>& levels);
    // One section from the start: "Id" 1, "Times" "0.0", "Labels" "A".
    static juce::ValueTree fallbackHierarchy();
    // A time as the song stores it: six significant digits, no trailing zeros.
    static juce::String formatTime (float seconds);

    SectionLsdJob (const juce::String& name, std::shared_ptr<std::vector<double>> mono11k,
                   std::shared_ptr<std::vector<double>> beatTimes, int beatsPerBar, const SectionLsdParams& params,
                   const std::string& debugFolder, float tempo, Callback callback);

    JobStatus runJob() override;

private:
    std::shared_ptr<std::vector<double>> mono;
    std::shared_ptr<std::vector<double>> beats;
    int beatsPerBar;
    float tempo;
    SectionLsdParams params;
    bool dumpSwitch = false; // no caller turns the debug files on
    std::string debugFolder;
    Callback callback;
};
