#include "analysis/beats/AnalysisSteps.h"

#include "analysis/beats/Analyzers.h"
#include "analysis/harmony/TuningEstimatorJob.h"
#include "analysis/sections/SectionLsdJob.h"
#include "document/core/ProgressMonitoredThreadPool.h"

AnalysisSteps AnalysisSteps::application()
{
    AnalysisSteps steps;

    steps.startTuning = [] (Audio audio, TuningDone done)
    {
        auto* pool = Analyzers::host().pool;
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

    steps.startSections = [] (Audio audio, BeatTimes beats, int beatsPerBar, float bpm, double tuningHz, float offset,
                              int algorithm, SectionsDone done)
    {
        // The chroma section detector is not in this build.
        if (algorithm >= 2)
            return false;
        SectionLsdParams params;
        params.fuseLevels = algorithm == 0;
        auto beatList = std::make_shared<std::vector<double>> (beats != nullptr ? *beats : std::vector<double>());
        SectionLsdJob::startJob (std::move (audio), std::move (beatList), beatsPerBar, 0.0f, -1.0f, params, {}, {},
                                 [done = std::move (done)] (juce::ValueTree& hierarchy, SectionLsdDetectTask::CallbackStatus s)
                                 { done (hierarchy, (int) s); },
                                 bpm, tuningHz, offset);
        return true;
    };

    // Chords and the bars from chord changes join here when their jobs exist.
    return steps;
}
