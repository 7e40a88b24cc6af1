// The background job that recognises a song's chords with the built-in chord
// models and hands them to the message thread as a "Chords" tree of markers.
#pragma once

#include "harmony/ChordClassifier.h"
#include "core/JobWithTaskMonitoring.h"

#include <JuceHeader.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ProgressMonitoredThreadPool;

class ChordEstimatorTask
{
public:
    enum CallbackStatus
    {
        Completed = 1,
        Aborted = 2, // cancelled, or the models were unreadable: no chords
        Failed = 3   // the analysis failed: no chords; the song's chords must stay
    };
};

class ChordEstimatorJob : public JobWithTaskMonitoring
{
public:
    using Callback = std::function<void (const juce::ValueTree&, ChordEstimatorTask::CallbackStatus)>;

    // Queues a job on the pool; an empty name becomes "Chord 1". A tuning
    // frequency of 0 makes the job estimate the tuning. The callback runs
    // once, on the message thread.
    static std::shared_ptr<ProgressMonitorTask> startJob (ProgressMonitoredThreadPool& pool,
                                                          std::shared_ptr<const std::vector<double>> audio,
                                                          std::shared_ptr<std::vector<double>> beatTimes,
                                                          std::string& trackName, Callback callback,
                                                          float tuningFrequency, float tuningOffset);


    struct Result
    {
        std::vector<ChordClassifier::LabeledSegment> segments;
        ChordEstimatorTask::CallbackStatus status = ChordEstimatorTask::Completed;
        float tuningFrequency = 440.0f, tuningOffset = 0.0f;
        std::string error;
    };

    // The whole analysis on the calling thread. progress gets percentages and
    // answers true to stop (then the status is Aborted and there are no segments).
    // modelBytes: a chord model file in memory; empty takes the built-in one.
    static Result analyse (const std::vector<double>& audio, const std::vector<double>& beatTimes, float tuningFrequency,
                           float tuningOffset, const std::function<bool (int)>& progress = {},
                           const std::string* modelBytes = nullptr);

    // The built-in chord model file.
    static const char* builtInModels();
    static size_t builtInModelsSize();

    // The "Chords" tree of the segments: one "Marker" per segment.
    static juce::ValueTree makeChordsTree (const std::vector<ChordClassifier::LabeledSegment>& segments);

    ChordEstimatorJob (const std::string& name, std::shared_ptr<const std::vector<double>> audio,
                       std::shared_ptr<std::vector<double>> beatTimes, Callback callback, float tuningFrequency,
                       float tuningOffset);
    JobStatus runJob() override;

private:
    std::shared_ptr<const std::vector<double>> audio;
    float tuningFrequency;
    float tuningOffset;
    std::shared_ptr<std::vector<double>> beatTimes;
    Callback callback;
};
