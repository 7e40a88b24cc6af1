// How the analysis chain and commands start each analysis: one small adapter
// per job that queues it on the application's pool and hands its result back
// on the message thread. An empty step means that analysis is not available
// in this build; tests put their own steps in.
#pragma once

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

    // How the completions end, whatever the job's own enumeration; the values
    // are the ones the logs and the earlier integer statuses used.
    enum class TuningStatus : int
    {
        done = 0,
        aborted = 1,   // the gauge's Abort: the values came anyway and are not used
        noEstimate = 2 // silence or too short: 440 Hz, which is not stored as measured
    };
    enum class StepStatus : int
    {
        result = 1,  // the step ran to its end (the result may still be empty)
        aborted = 2, // cancelled, or nothing to work with: no result
        failed = 3   // the analysis failed or could not start: the song keeps what it had
    };

    using TuningDone = std::function<void (double frequency, double offsetSemitones, TuningStatus status)>;
    // (tree "BeatTimings" with "beatsPerBar" and "firstDownbeat", beat times in seconds, 0, status)
    using BeatsDone = std::function<void (juce::ValueTree result, std::shared_ptr<std::vector<double>> beats, float,
                                          StepStatus status)>;
    using ChordsDone = std::function<void (const juce::ValueTree& chords, StepStatus status)>;
    using SectionsDone = std::function<void (juce::ValueTree& hierarchy, StepStatus status)>;

    // Each returns false when it could not start (the completion is then never
    // called). trackName names the job after the track it fills, whose
    // progress gauge shows it; empty gives the job's default name ("Bars 1",
    // "Chord 1" or "Section 1").
    std::function<bool (Audio, TuningDone)> startTuning;
    std::function<bool (Audio, const juce::String& trackName, BeatsDone)> startBeats;
    std::function<bool (Audio, const juce::String& trackName, BeatTimes, float tuningHz, float offset, ChordsDone)> startChords;
    // algorithm: 0 levels fused and aligned, 1 unfused levels (a hierarchy of
    // levels), 2 the chroma section detector (a "SectionTimings" marker list).
    std::function<bool (Audio, const juce::String& trackName, const SectionAnalysisInput&, int algorithm, SectionsDone)>
        startSections;

    // Bars and meter chosen from the chord changes among the given meters,
    // written into the song's bars and first time signature. False (nothing
    // written) when no chord changes on a beat: the caller keeps its own bars.
    std::function<bool (const std::vector<double>& beats, const std::vector<int>& meters, const juce::ValueTree& chords,
                        juce::UndoManager* um)> barsFromChordChanges;

    // The application's jobs on its pool; the chord-change step writes into
    // the models of the registry. Both must outlive the steps.
    static AnalysisSteps application (ProgressMonitoredThreadPool& pool, DataModelStore& models);
};
