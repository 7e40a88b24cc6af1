/*
 * Runs the chord analysis of one song and delivers its outcome as a ValueTree. startJob queues a
 * job, whose runJob calls analyse on the pool thread with a callback that reports progress and
 * passes stop requests back. analyse settles the tuning, reads the model sets, computes one chroma
 * matrix per set, classifies them and collects the labelled segments. Problems come back as a
 * status and an error text in Result, since exceptions are caught inside analyse. runJob then
 * posts the result to the message thread, where makeChordsTree builds the tree just before the
 * callback gets it.
 */
#include "harmony/ChordEstimatorJob.h"

#include "harmony/ChordModelFile.h"
#include "harmony/ChordRecognizer.h"
#include "harmony/TuningEstimatorJob.h"
#include "core/ProgressMonitoredThreadPool.h"

#include <BinaryData.h>

#include <atomic>
#include <cmath>
#include <iostream>

const char* ChordEstimatorJob::builtInModels() { return BinaryData::ChordModels_bin; }
size_t ChordEstimatorJob::builtInModelsSize() { return (size_t) BinaryData::ChordModels_binSize; }

std::shared_ptr<ProgressMonitorTask> ChordEstimatorJob::startJob (ProgressMonitoredThreadPool& pool,
                                                                  std::shared_ptr<const std::vector<double>> audio,
                                                                  std::shared_ptr<std::vector<double>> beatTimes,
                                                                  std::string& trackName, Callback callback,
                                                                  float tuningFrequency, float tuningOffset)
{
    // trackName is a reference, so the caller sees the substituted name too; it has to be filled
    // in before the job is built from it.
    if (trackName.empty())
        trackName = "Chord 1";
    return pool.addJob (new ChordEstimatorJob (trackName, std::move (audio), std::move (beatTimes),
                                                std::move (callback), tuningFrequency, tuningOffset));
}

ChordEstimatorJob::ChordEstimatorJob (const std::string& name, std::shared_ptr<const std::vector<double>> a,
                                      std::shared_ptr<std::vector<double>> b, Callback cb, float frequency, float offset)
    : JobWithTaskMonitoring (name), audio (std::move (a)), tuningFrequency (frequency), tuningOffset (offset),
      beatTimes (std::move (b)), callback (std::move (cb))
{
}

ChordEstimatorJob::Result ChordEstimatorJob::analyse (const std::vector<double>& audio,
                                                      const std::vector<double>& beats, float tuningFrequency,
                                                      float tuningOffset, const std::function<bool (int)>& progress,
                                                      const std::string* modelBytes)
{
    Result result;
    // Any stop request ends the analysis without chords, also one at the
    // classifier's last reports, which leave its path in place.
    bool stopped = false;
    // Once a stop has been answered it stays answered: later reports return true without calling
    // progress again. An empty progress function never stops the run.
    const std::function<bool (int)> stop = [&] (int percent) {
        stopped = stopped || (progress && progress (percent));
        return stopped;
    };
    // Only the segments and the status change here, so an error text set beforehand and the tuning
    // already found still reach the caller.
    auto aborted = [&result] {
        result.segments.clear();
        result.status = ChordEstimatorTask::Aborted;
        return result;
    };
    try
    {
        // Zero or a negative frequency asks for an estimate, and the offset passed in is then
        // replaced as well, so both values come from the same source.
        if (tuningFrequency <= 0.0f)
        {
            // No estimate (silence, too short): the equal-tempered grid on 440 Hz.
            const auto tuning = TuningEstimatorJob::analyse (audio, 11025);
            tuningFrequency = tuning.hasEstimate ? (float) tuning.frequency : 440.0f;
            tuningOffset = tuning.hasEstimate ? (float) tuning.offset : 0.0f;
        }
        result.tuningFrequency = tuningFrequency;
        result.tuningOffset = tuningOffset;

        auto data = std::make_shared<ChordRecognitionModelData>();
        {
            std::vector<GmmModelList> sets;
            // Only a null pointer selects the built-in bytes. The stream reads them in place, so
            // they must stay valid until the sets have been read.
            const char* bytes = modelBytes != nullptr ? modelBytes->data() : builtInModels();
            const size_t size = modelBytes != nullptr ? modelBytes->size() : builtInModelsSize();
            memstream in (bytes, size);
            // A file that reads without error but holds no set is refused here too, with the same
            // message and the status Aborted.
            if (! ReadChordModels (in, *data, sets) || sets.empty())
            {
                result.error = "the chord models are unreadable";
                return aborted();
            }
            data->modelSets = std::move (sets);
        }

        // Developer output stays off in a normal analysis.
        auto params = data->header;
        params.verbose = 0;
        params.reserved181 = 0;
        params.writeChroma = 0;

        ClassifierSettings settings;
        settings.normalisation = 1;
        // A row stands for a beat or for a short frame, and the value follows the same flag that
        // picks the beat or frame matrices below.
        settings.selfTransition = params.beatSynchronous != 0 ? 0.045 : 0.96;

        // Offsets up to 0.05 either way count as none for the front end: 0.04 becomes 0, while
        // -0.12 is passed on. The result keeps the offset as it was before this step.
        const float frontEndOffset = std::abs (tuningOffset) > 0.05f ? tuningOffset : 0.0f;
        ChordRecognizer recognizer (params, tuningFrequency, frontEndOffset);
        ChordClassifier classifier (settings, {}, params);
        if (! classifier.setModelData (data))
        {
            result.error = "the chord models hold no usable model set";
            return aborted();
        }
        if (! recognizer.computeFeatures (audio, "RefName", beats, stop, tuningFrequency, frontEndOffset))
            return aborted();

        std::vector<const FeatureMatrix*> features;
        // The list holds addresses of matrices that belong to the recognizer, so the recognizer
        // must outlive the classify call. There is one entry per model set, in set order.
        for (int j = 0; j < recognizer.getNumModelSets(); ++j)
            features.push_back (params.beatSynchronous != 0 ? &recognizer.getBeatChroma (j)
                                                            : &recognizer.getFrameChroma (j));
        classifier.classify (features, "RefName", stop);
        // classify returns nothing, so the flag kept by the stop function is what tells a stopped
        // run from a finished one.
        if (stopped)
            return aborted();
        classifier.getLabeledSegments (result.segments);
    }
    catch (const std::exception& e)
    {
        // Resetting drops partial segments and puts the tuning back to 440 Hz and 0. A fresh
        // Result says Completed, so the status must be set after the reset.
        result = {};
        result.status = ChordEstimatorTask::Failed;
        result.error = e.what();
    }
    catch (...)
    {
        result = {};
        result.status = ChordEstimatorTask::Failed;
        result.error = "unknown error";
    }
    return result;
}

juce::ValueTree ChordEstimatorJob::makeChordsTree (const std::vector<ChordClassifier::LabeledSegment>& segments)
{
    juce::ValueTree tree ("Chords");
    for (const auto& s : segments)
    {
        juce::ValueTree marker ("Marker");
        // The null argument is JUCE's undo manager, so building the tree leaves no undo steps.
        marker.setProperty ("startTime", s.startTime, nullptr);
        marker.setProperty ("markerText", juce::String (s.label), nullptr);
        marker.setProperty ("endTime", s.endTime, nullptr);
        tree.appendChild (marker, nullptr);
    }
    return tree;
}

juce::ThreadPoolJob::JobStatus ChordEstimatorJob::runJob()
{
    juce::Logger::writeToLog ("Analyzing Chords...");
    if (task != nullptr)
        task->beginTiming();
    // Stands in for missing audio or beats. It is static and const, so both conditionals below
    // yield references and the sample data is not copied.
    static const std::vector<double> none;
    auto result = analyse (audio != nullptr ? *audio : none, beatTimes != nullptr ? *beatTimes : none, tuningFrequency,
                           tuningOffset, [this] (int percent) {
                               // Percentages become a fraction capped at 1, for example 42 becomes
                               // 0.42.
                               if (task != nullptr)
                                   task->setProgress (std::min (percent * 0.01, 1.0));
                               return shouldStopWork();
                           });
    // A stop request that arrives after the last progress report still turns a completed run into
    // an aborted one. A Failed status is kept, because the caller treats it differently.
    if (result.status == ChordEstimatorTask::Completed && shouldStopWork())
        result.status = ChordEstimatorTask::Aborted;
    if (result.status != ChordEstimatorTask::Completed)
    {
        result.segments.clear();
        if (! result.error.empty())
            std::cout << "Chord analysis failed: " << result.error << std::endl;
    }
    if (task != nullptr)
        task->setProgress (0.99);

    // The lambda owns copies of the callback and status and takes over the segments. It does not
    // capture this, so it can run after the job object is gone.
    juce::MessageManager::callAsync ([cb = callback, segments = std::move (result.segments), status = result.status] {
        const auto tree = status == ChordEstimatorTask::Completed ? makeChordsTree (segments) : juce::ValueTree ("Chords");
        if (cb)
            cb (tree, status);
    });
    return jobHasFinished;
}
