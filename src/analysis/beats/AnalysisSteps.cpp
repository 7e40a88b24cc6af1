/*
 * Builds the table of functions that start the application's analyses. Most of them adapt one job
 * class: they pass the input on and wrap the caller's completion so that it gets the job's status
 * as a plain int. The bar estimate is different, as it is called directly on the data models. Pool
 * and models are looked up in Analyzers::host() at each call, so the table can be built before the
 * host is filled.
 */
#include "analysis/beats/AnalysisSteps.h"

#include "analysis/beats/Analyzers.h"
#include "analysis/beats/BarsFromChordChanges.h"
#include "analysis/harmony/ChordEstimatorJob.h"
#include "analysis/harmony/SectionDetectJob.h"
#include "analysis/harmony/TuningEstimatorJob.h"
#include "analysis/sections/SectionLsdJob.h"
#include "document/core/ProgressMonitoredThreadPool.h"

namespace
{
    // Whether any chord change after the first beat weighs in the meter
    // choice; without one every meter scores 0 and the first would win on no
    // evidence at all (a held chord would turn a 4/4 song into 3/4).
    bool chordsChangeOnBeats (const std::vector<double>& beats, const juce::ValueTree& chords)
    {
        const auto indices = BarsFromChordChanges::chordBeatIndices (beats, chords);
        // Compares neighbours: indices 0, 4, 8 give true at the pair 4, 8, while 0, 4 alone gives
        // false because 0 is not above 0. Writing i + 1 on the left keeps an empty list from
        // wrapping size() - 1 around.
        for (size_t i = 0; i + 1 < indices.size(); ++i)
            if (indices[i] > 0 && indices[i + 1] > indices[i])
                return true;
        return false;
    }
}

AnalysisSteps AnalysisSteps::application()
{
    AnalysisSteps steps;

    steps.startTuning = [] (Audio audio, TuningDone done)
    {
        auto* pool = Analyzers::host().pool;
        // On false the completion is not called, so the caller has to go on by itself.
        if (pool == nullptr || audio == nullptr)
            return false;
        pool->addJob (new TuningEstimatorJob (std::move (audio), 11025,
                                              [done = std::move (done)] (double f, double o, TuningEstimator::CallbackStatus s)
                                              { done (f, o, (int) s); }));
        return true;
    };

    steps.startBeats = [] (Audio audio, BeatsDone done)
    {
        std::string name;
        BarDetectorJob::startJob (std::move (audio), name, std::move (done));
        return true;
    };

    steps.startChords = [] (Audio audio, BeatTimes beats, float tuningHz, float offset, ChordsDone done)
    {
        std::string name;
        // The job gets a copy of the beats, apart from the caller's list; null becomes an empty
        // list, so the job need not expect a null pointer.
        auto beatList = std::make_shared<std::vector<double>> (beats != nullptr ? *beats : std::vector<double>());
        // Without a pool the job answers Failed itself, so the completion always comes.
        ChordEstimatorJob::startJob (std::move (audio), std::move (beatList), name,
                                     [done = std::move (done)] (const juce::ValueTree& tree, ChordEstimatorTask::CallbackStatus s)
                                     { done (tree, (int) s); },
                                     tuningHz, offset);
        return true;
    };

    steps.startSections = [] (Audio audio, BeatTimes beats, int beatsPerBar, float bpm, double tuningHz, float offset,
                              int algorithm, SectionsDone done)
    {
        auto beatList = std::make_shared<std::vector<double>> (beats != nullptr ? *beats : std::vector<double>());
        // From 2 up SectionDetectJob runs, which takes neither beatsPerBar nor bpm. Below that
        // SectionLsdJob runs, with fuseLevels on for 0 and off for 1.
        if (algorithm >= 2)
        {
            auto* pool = Analyzers::host().pool;
            if (pool == nullptr || audio == nullptr)
                return false;
            // Must be worked out before the next statement moves audio away. 220,500 samples give
            // 20 s.
            const double duration = (double) audio->size() / 11025.0;
            pool->addJob (new SectionDetectJob ("Section 1", std::move (audio), std::move (beatList), duration, tuningHz,
                                                offset,
                                                [done = std::move (done)] (juce::ValueTree& t, SectionDetectTask::CallbackStatus s)
                                                { done (t, (int) s); }));
            return true;
        }
        SectionLsdParams params;
        params.fuseLevels = algorithm == 0;
        SectionLsdJob::startJob (std::move (audio), std::move (beatList), beatsPerBar, 0.0f, -1.0f, params, {}, {},
                                 [done = std::move (done)] (juce::ValueTree& hierarchy, SectionLsdDetectTask::CallbackStatus s)
                                 { done (hierarchy, (int) s); },
                                 bpm, tuningHz, offset);
        return true;
    };

    steps.barsFromChordChanges = [] (const std::vector<double>& beats, const std::vector<int>& meters,
                                     const juce::ValueTree& chords, juce::UndoManager* um)
    {
        auto* models = Analyzers::host().models;
        // The cheap checks come first and guard the dereference of models below; on false the
        // models have not been touched.
        if (models == nullptr || meters.empty() || ! chordsChangeOnBeats (beats, chords))
            return false;
        estimateBarsFromChordChanges (beats, meters, &chords, *models, um);
        return true;
    };

    return steps;
}
