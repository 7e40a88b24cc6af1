/*
 * Runs the section analysis on a pool thread and delivers the outcome to the message thread.
 * runJob hands the shared audio and beats to analyse, which has a ChordRecognizer turn them into
 * beat-wise chroma, lets TovoSegment cut and name the song, and writes the sections as markers
 * into a tree. A progress function travels down the same path: it carries percentages up to the
 * task and brings a request to stop back. The job lets go of its inputs before it posts the
 * callback.
 */
#include "harmony/SectionDetectJob.h"

#include "harmony/ChordRecognizer.h"
#include "harmony/TovoSegment.h"
#include "core/LogLine.h"
#include "music/ChordNames.h"
#include "music/SectionTimingVT.h"

#include <stdexcept>

namespace
{
    float noteFrequency (const char* name)
    {
        const int m = noteNameToMidiNumber (name);
        // MIDI number 69 gives 69 / 12 - 5.75 = 0 and so 440 Hz; 57 gives -1 and so 220 Hz.
        return (float) (440.0 * std::exp2 (m / 12.0 - 5.75));
    }
}

SectionDetectJob::SectionDetectJob (const juce::String& name, std::shared_ptr<const std::vector<double>> a,
                                    std::shared_ptr<std::vector<double>> beats, double length, double frequency,
                                    float offset, Callback cb)
    : JobWithTaskMonitoring (name.isEmpty() ? juce::String ("Section 1") : name), audio (std::move (a)),
      beatTimes (std::move (beats)), duration (length), tuningFrequency (frequency), tuningOffset (offset),
      callback (std::move (cb))
{
    if (! callback)
        throw std::invalid_argument ("SectionDetectJob needs a callback");
}

ChordRecognitionParams SectionDetectJob::sectionParams()
{
    ChordRecognitionParams p;
    p.sampleRate = 11025;
    p.hopSize = 1024;
    p.minFrequency = noteFrequency ("C1");
    p.maxFrequency = noteFrequency ("C8");
    p.binsPerOctave = 12;
    p.compressionGamma = 1;
    p.localNormalisation = 0;
    p.frontEndFlag = 1;
    p.frontEndThreshold = 0.0005f;
    p.chromaNormalisation = 4;
    p.modelSetCount = 1;
    p.modelSetWeights[0] = 1.0;
    p.beatSynchronous = 1;
    p.beatMean = 1;
    p.minBeatTempo = 0;
    p.beatCentreFraction = 0.6f;
    p.verbose = 0;
    p.writeChroma = 0;
    return p;
}

juce::ValueTree SectionDetectJob::analyse (const std::vector<double>& audio, const std::vector<double>& beats,
                                           double duration, double tuningFrequency, float tuningOffset,
                                           const std::function<bool (int)>& progress)
{
    juce::ValueTree tree ("SectionTimings");
    std::vector<FeatureMatrix> bands;
    {
        // The inner scope destroys the recogniser before the segmentation starts; bands keeps its
        // own copies of the chroma.
        ChordRecognizer front (sectionParams(), tuningFrequency, tuningOffset);
        front.computeFeatures (audio, "sectionAlgo", beats, {}, (float) tuningFrequency, tuningOffset);
        for (int j = 0; j < front.getNumModelSets(); ++j)
            bands.push_back (front.getBeatChroma (j));
    }
    // No chroma (no model set) is a song without sections, not a crash.
    if (bands.empty())
        return tree;

    TovoSegment segment;
    segment.computeSegments (bands.front(), progress, duration);
    if (progress (100))
        return tree;
    // A stopped or too short run leaves labels empty. When labels are filled, boundaryTimes holds
    // one entry more, so j + 1 stays in range.
    for (size_t j = 0; j < segment.labels.size(); ++j)
    {
        const float start = segment.boundaryTimes[j], end = segment.boundaryTimes[j + 1];
        // Beats past the end of the audio could give a section of no length.
        if (! (end > start))
            continue;
        juce::ValueTree marker ("Marker");
        SectionTimingVT view (marker);
        view.startTime = start;
        view.endTime = end;
        view.markerText = juce::String::fromUTF8 (segment.labels[j].c_str());
        tree.appendChild (marker, nullptr);
    }
    return tree;
}

juce::ThreadPoolJob::JobStatus SectionDetectJob::runJob()
{
    logLine ("Analyzing Sections...");
    auto progress = [this] (int percent) {
        if (task == nullptr)
            return false;
        task->setProgress (std::min (percent * 0.01, 1.0));
        if (task->cancelRequested.load())
            return true;
        return juce::Thread::currentThreadShouldExit();
    };

    juce::ValueTree tree ("SectionTimings");
    auto status = SectionDetectTask::Result;
    try
    {
        if (audio != nullptr)
            tree = analyse (*audio, beatTimes != nullptr ? *beatTimes : std::vector<double>(), duration,
                            tuningFrequency, tuningOffset, progress);
    }
    catch (const std::exception& e)
    {
        logLine ("Section analysis failed: " + juce::String (e.what()));
        tree = juce::ValueTree ("SectionTimings");
        status = SectionDetectTask::Failed;
    }
    // Drops the job's shares of the audio and beats now, since the job object may outlive the run.
    // A second run would find no audio and deliver an empty tree.
    audio.reset();
    beatTimes.reset();
    if (task != nullptr)
        task->setProgress (1.0);
    // Cancellation is looked at last and outranks both Result and Failed.
    if (task != nullptr && task->cancelRequested.load())
        status = SectionDetectTask::Aborted;
    // The lambda owns copies of the callback, tree and status, so it needs nothing from the job,
    // which may be deleted by then. It is mutable because the callback takes the tree by non-const
    // reference.
    juce::MessageManager::callAsync ([cb = callback, tree, status]() mutable { cb (tree, status); });
    return jobHasFinished;
}
