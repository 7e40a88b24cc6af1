// The background job that divides the song into named sections from its
// beat-synchronous chroma and hands a "SectionTimings" tree to the message thread.
#pragma once

#include "harmony/ChordRecognitionParams.h"
#include "core/JobWithTaskMonitoring.h"

#include <JuceHeader.h>
#include <functional>
#include <memory>
#include <vector>

class SectionDetectTask
{
public:
    enum CallbackStatus
    {
        Result = 1,   // the run reached its end (the tree may have no markers: too few beats)
        Aborted = 2,  // cancelled
        Failed = 3    // the analysis could not run (out of memory, unusable input)
    };
};

class SectionDetectJob : public JobWithTaskMonitoring
{
public:
    using Callback = std::function<void (juce::ValueTree&, SectionDetectTask::CallbackStatus)>;

    // The callback must not be empty; it runs once, on the message thread.
    SectionDetectJob (const juce::String& name, std::shared_ptr<const std::vector<double>> audio,
                      std::shared_ptr<std::vector<double>> beatTimes, double duration, double tuningFrequency,
                      float tuningOffset, Callback callback);

    JobStatus runJob() override;

    // The chroma front end's settings for sections: 12 bands an octave from C1 to
    // C8, beat-synchronous, one set, range normalisation.
    static ChordRecognitionParams sectionParams();

    // The whole analysis on the calling thread: a "SectionTimings" tree. progress
    // gets the segmentation's percentages, then 100 before the markers are made;
    // true stops the run and leaves the tree without markers.
    static juce::ValueTree analyse (const std::vector<double>& audio, const std::vector<double>& beatTimes,
                                    double duration, double tuningFrequency, float tuningOffset,
                                    const std::function<bool (int)>& progress);

private:
    std::shared_ptr<const std::vector<double>> audio;
    std::shared_ptr<std::vector<double>> beatTimes;
    double duration;
    double tuningFrequency;
    float tuningOffset;
    Callback callback;
};
