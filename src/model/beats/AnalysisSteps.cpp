/*
 * Builds the functions through which analyses are started. Four of them queue a job on the pool
 * and return at once; the one for bars from chord changes calls its estimate directly, in the
 * caller's thread. On the way back a job's own status goes through a statusOf overload, so the
 * receivers see one set of values. The lambdas hold the pool or the model store by reference, and
 * copies of the struct share those references.
 */
#include "beats/AnalysisSteps.h"

#include "beats/BarDetectorJob.h"
#include "beats/BarsFromChordChanges.h"
#include "harmony/ChordEstimatorJob.h"
#include "harmony/SectionDetectJob.h"
#include "harmony/TuningEstimatorJob.h"
#include "sections/SectionLsdJob.h"
#include "core/ProgressMonitoredThreadPool.h"

namespace
{
    using TuningStatus = AnalysisSteps::TuningStatus;
    using StepStatus = AnalysisSteps::StepStatus;

    // Each job's own status in the completions' terms. A value a job does not
    // name goes on as it is: the receivers ignore what they do not know.
    TuningStatus statusOf (TuningEstimator::CallbackStatus s)
    {
        switch (s)
        {
            case TuningEstimator::Completed:  return TuningStatus::done;
            case TuningEstimator::Aborted:    return TuningStatus::aborted;
            case TuningEstimator::NoEstimate: return TuningStatus::noEstimate;
        }
        return static_cast<TuningStatus> (s);
    }

    // The steps' jobs each name their three endings differently.
    template <typename JobStatus>
    StepStatus statusOf (JobStatus s, JobStatus result, JobStatus aborted, JobStatus failed)
    {
        // The job's constants arrive as arguments, so they are compared instead of switched on.
        // All four parameters share one deduced type, so mixing the enumerations of two jobs does
        // not compile.
        if (s == result)  return StepStatus::result;
        if (s == aborted) return StepStatus::aborted;
        if (s == failed)  return StepStatus::failed;
        return static_cast<StepStatus> (s);
    }

    // Whether any chord change after the first beat weighs in the meter
    // choice; without one every meter scores 0 and the first would win on no
    // evidence at all (a held chord would turn a 4/4 song into 3/4).
    bool chordsChangeOnBeats (const std::vector<double>& beats, const juce::ValueTree& chords)
    {
        const auto indices = BarsFromChordChanges::chordBeatIndices (beats, chords);
        // Looks for a rising pair that starts above index 0: {0, 4, 8} passes through 4 and 8,
        // while {0, 4} and {4, 4} do not. Writing i + 1 < size() keeps an empty list out of the
        // loop, where size() - 1 would wrap round to a huge number.
        for (size_t i = 0; i + 1 < indices.size(); ++i)
            if (indices[i] > 0 && indices[i + 1] > indices[i])
                return true;
        return false;
    }
}

AnalysisSteps AnalysisSteps::application (ProgressMonitoredThreadPool& pool, DataModelStore& models)
{
    AnalysisSteps steps;

    steps.startTuning = [&pool] (Audio audio, TuningDone done)
    {
        // Refused before anything is queued, so done is not called and the caller has to go on
        // from the false.
        if (audio == nullptr)
            return false;
        pool.addJob (new TuningEstimatorJob (std::move (audio), 11025,
                                              [done = std::move (done)] (double f, double o, TuningEstimator::CallbackStatus s)
                                              { done (f, o, statusOf (s)); }));
        return true;
    };

    steps.startBeats = [&pool] (Audio audio, const juce::String& trackName, BeatsDone done)
    {
        // startJob takes a std::string& and writes its default name into it when it is empty, so
        // it needs a local that may change; trackName is const.
        std::string name = trackName.toStdString();
        BarDetectorJob::startJob (pool, std::move (audio), name,
                                  [done = std::move (done)] (juce::ValueTree tree, std::shared_ptr<std::vector<double>> beats,
                                                             float zero, BarDetectorTask::CallbackStatus s)
                                  {
                                      if (done)
                                          done (std::move (tree), std::move (beats), zero,
                                               statusOf (s, BarDetectorTask::Completed, BarDetectorTask::Aborted, BarDetectorTask::Failed));
                                  });
        // True even for null audio: the job then runs on an empty list and reports its ending
        // through done.
        return true;
    };

    steps.startChords = [&pool] (Audio audio, const juce::String& trackName, BeatTimes beats, float tuningHz, float offset,
                                 ChordsDone done)
    {
        std::string name = trackName.toStdString();
        // Copies the shared, read-only beat times into a list made for this job; a null pointer
        // becomes an empty list.
        auto beatList = std::make_shared<std::vector<double>> (beats != nullptr ? *beats : std::vector<double>());
        ChordEstimatorJob::startJob (pool, std::move (audio), std::move (beatList), name,
                                     [done = std::move (done)] (const juce::ValueTree& tree, ChordEstimatorTask::CallbackStatus s)
                                     { done (tree, statusOf (s, ChordEstimatorTask::Completed, ChordEstimatorTask::Aborted, ChordEstimatorTask::Failed)); },
                                     tuningHz, offset);
        return true;
    };

    steps.startSections = [&pool] (Audio audio, const juce::String& trackName, const SectionAnalysisInput& input,
                                   int algorithm, SectionsDone done)
    {
        const auto& beats = input.beats;
        const double tuningHz = input.tuningHz;
        const float offset = input.tuningOffset;
        auto beatList = std::make_shared<std::vector<double>> (beats != nullptr ? *beats : std::vector<double>());
        // 2 and every higher number take the section detector; 0, 1 and negative numbers go on to
        // the job below.
        if (algorithm >= 2)
        {
            if (audio == nullptr)
                return false;
            // Counts 11025 samples to the second, so 1,984,500 samples give 180 s. The length has
            // to be read before the next statement, which moves audio away and leaves it null.
            const double duration = (double) audio->size() / 11025.0;
            pool.addJob (new SectionDetectJob (trackName, std::move (audio), std::move (beatList), duration, tuningHz,
                                                offset,
                                                [done = std::move (done)] (juce::ValueTree& t, SectionDetectTask::CallbackStatus s)
                                                { done (t, statusOf (s, SectionDetectTask::Result, SectionDetectTask::Aborted, SectionDetectTask::Failed)); }));
            return true;
        }
        SectionLsdParams params;
        // Only 0 fuses the levels; every other number that gets this far leaves them unfused.
        params.fuseLevels = algorithm == 0;
        SectionLsdJob::startJob (pool, std::move (audio), std::move (beatList), input.beatsPerBar, 0.0f, -1.0f, params, {},
                                 trackName,
                                 [done = std::move (done)] (juce::ValueTree& hierarchy, SectionLsdDetectTask::CallbackStatus s)
                                 { done (hierarchy, statusOf (s, SectionLsdDetectTask::Completed, SectionLsdDetectTask::Aborted,
                                                              SectionLsdDetectTask::Failed)); },
                                 input.bpm, tuningHz, offset);
        return true;
    };

    steps.barsFromChordChanges = [&models] (const std::vector<double>& beats, const std::vector<int>& meters,
                                            const juce::ValueTree& chords, juce::UndoManager* um)
    {
        // Without a meter there is nothing to choose from, and testing that first saves working
        // out the chord indices. Both refusals come before the estimate, the only call here that
        // is given the models and the undo manager.
        if (meters.empty() || ! chordsChangeOnBeats (beats, chords))
            return false;
        estimateBarsFromChordChanges (beats, meters, &chords, models, um);
        return true;
    };

    return steps;
}
