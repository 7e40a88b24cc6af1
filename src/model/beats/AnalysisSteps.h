// How the analysis chain and commands start each analysis: one small adapter
// per job that queues it on the application's pool and hands its result back
// on the message thread. An empty step means that analysis is not available
// in this build; tests put their own steps in.
#pragma once

#include "beats/BarDetectorJob.h"
#include "beats/SectionAnalysisInput.h"

#include <JuceHeader.h>
#include <functional>
#include <memory>
#include <vector>

class DataModelStore;
class ProgressMonitoredThreadPool;

struct AnalysisSteps
{
    using Audio = std::shared_ptr<std::vector<double>>;
    using BeatTimes = std::shared_ptr<const std::vector<double>>;

    // Status values of the completions, whatever the job's own enumeration:
    // tuning 0 done, 1 aborted, 2 no estimate (440 Hz); the others 1 result,
    // 2 aborted or no result, 3 failed.
    using TuningDone = std::function<void (double frequency, double offsetSemitones, int status)>;
    using BeatsDone = BarDetectorJob::Callback;
    using ChordsDone = std::function<void (const juce::ValueTree& chords, int status)>;
    using SectionsDone = std::function<void (juce::ValueTree& hierarchy, int status)>;

    // Each returns false when it could not start (the completion is then never called).
    std::function<bool (Audio, TuningDone)> startTuning;
    std::function<bool (Audio, BeatsDone)> startBeats;
    std::function<bool (Audio, BeatTimes, float tuningHz, float offset, ChordsDone)> startChords;
    // algorithm: 0 levels fused and aligned, 1 unfused levels (a hierarchy of
    // levels), 2 the chroma section detector (a "SectionTimings" marker list).
    std::function<bool (Audio, const SectionAnalysisInput&, int algorithm, SectionsDone)> startSections;

    // Bars and meter chosen from the chord changes among the given meters,
    // written into the song's bars and first time signature. False (nothing
    // written) when no chord changes on a beat: the caller keeps its own bars.
    std::function<bool (const std::vector<double>& beats, const std::vector<int>& meters, const juce::ValueTree& chords,
                        juce::UndoManager* um)> barsFromChordChanges;

    // The application's jobs on its pool; the chord-change step writes into
    // the models of the registry. Both must outlive the steps.
    static AnalysisSteps application (ProgressMonitoredThreadPool& pool, DataModelStore& models);
};
