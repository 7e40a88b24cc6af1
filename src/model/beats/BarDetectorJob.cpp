/*
 * Finds the beat times and bar layout of a recording on a pool thread and hands them to the
 * message thread. runJob gives the audio to the static analyse, which goes from features through
 * network activations to decoded beats, then uses the features again for the beats per bar and the
 * first downbeat. Between these stages it reports progress and asks whether to stop. An abort or a
 * caught failure reaches the callback too, as a status.
 */
#include "beats/BarDetectorJob.h"

#include "beats/BeatDetector.h"
#include "beats/DownbeatEstimator.h"
#include "core/ProgressMonitoredThreadPool.h"

#include <atomic>
#include <iostream>

std::shared_ptr<ProgressMonitorTask> BarDetectorJob::startJob (ProgressMonitoredThreadPool& pool,
                                                               std::shared_ptr<std::vector<double>> audio,
                                                               std::string& jobName, Callback callback)
{
    if (jobName.empty())
        jobName = "Bars 1";
    return pool.addJob (new BarDetectorJob (jobName, std::move (audio), std::move (callback)));
}

BarDetectorJob::BarDetectorJob (const std::string& name, std::shared_ptr<std::vector<double>> a, Callback cb)
    : JobWithTaskMonitoring (name), audio (std::move (a)), callback (std::move (cb))
{
}

BarDetectorJob::Result BarDetectorJob::analyse (const std::vector<double>& audio,
                                                const std::function<bool (double)>& progress)
{
    Result result;
    // A true from progress means stop. With an empty function nothing is reported and the analysis
    // runs to its end.
    auto stop = [&] (double p) { return progress && progress (p); };
    try
    {
        auto& detector = BeatDetector::instance();
        detector.loadModel();

        std::vector<float> features;
        int frames = 0;
        bool complete = false;
        // The features fill the first 0.6 of the progress: 50 percent reports 0.3 and 100 percent
        // 0.6, where the next check goes on.
        complete = BeatDetector::computeFeatures (audio.data(), (int) audio.size(), features, frames,
                                                  [&] (int percent) { return stop (percent * 0.006); });
        if (! complete || stop (0.6))
        {
            result.status = BarDetectorTask::Aborted;
            return result;
        }

        // The network only reads the features; the bar positions use them afterwards.
        auto activations = detector.runNetwork (features, frames);
        // The throw is caught below, so a mismatch ends as Failed with this text as its error.
        if ((int) activations.size() != frames)
            throw std::runtime_error ("the beat network gave " + std::to_string (activations.size())
                                      + " activations for " + std::to_string (frames) + " frames");
        if (stop (0.7))
        {
            result.status = BarDetectorTask::Aborted;
            return result;
        }

        detector.getDecoder().decode (std::move (activations), result.beats);
        // Shifted before the bars are estimated, so those are based on the final times. The clamp
        // keeps times from going negative: with an offset of -0.05, a beat at 0.03 would become 0,
        // not -0.02.
        for (auto& b : result.beats)
            b = std::max (0.0, b + beatTimeOffset);
        if (stop (0.95))
        {
            // The beats are already filled in at this point, unlike at the earlier stops, so they
            // are emptied to keep an aborted result without any.
            result.beats.clear();
            result.status = BarDetectorTask::Aborted;
            return result;
        }

        const auto bars = DownbeatEstimator::estimate (features, frames, BeatDetector::numFeatures,
                                                       BeatDetector::framesPerSecond, result.beats);
        result.beatsPerBar = bars.beatsPerBar;
        result.firstDownbeat = bars.firstDownbeat;
    }
    catch (const std::exception& e)
    {
        // Drops beats decoded before a later stage threw; the status has to be set after this
        // reset.
        result = {};
        result.status = BarDetectorTask::Failed;
        result.error = e.what();
    }
    return result;
}

juce::ThreadPoolJob::JobStatus BarDetectorJob::runJob()
{
    if (task != nullptr)
        task->beginTiming();
    // A named empty list, so the song's audio is read in place and not copied.
    static const std::vector<double> none;
    auto result = analyse (audio != nullptr ? *audio : none, [this] (double p) {
        // Held at 0.99 so that the full value comes only from the call after the analysis.
        if (task != nullptr)
            task->setProgress (std::min (p, 0.99));
        return shouldStopWork();
    });
    if (result.status == BarDetectorTask::Failed)
        std::cout << "Beat analysis failed: " << result.error << std::endl;
    if (task != nullptr)
        task->setProgress (1.0);

    juce::ValueTree tree ("BeatTimings");
    tree.setProperty ("beatsPerBar", result.beatsPerBar, nullptr);
    tree.setProperty ("firstDownbeat", result.firstDownbeat, nullptr);
    auto beats = std::make_shared<std::vector<double>> (std::move (result.beats));
    // Captures copies and not this, so the message can still run when the job object is gone. The
    // beats pointer is never null; after an abort or failure its list is empty.
    juce::MessageManager::callAsync ([cb = callback, tree, beats, status = result.status] {
        if (cb)
            cb (tree, beats, 0.0f, status);
    });
    return jobHasFinished;
}
