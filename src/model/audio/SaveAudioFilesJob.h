// Background job that writes decoded audio held in memory to audio files, one
// file per source, in the format its extension selects.
#pragma once

#include "core/JobWithTaskMonitoring.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SaveAudioFilesTask
{
    // FileDone: one file was written completely (its name as asked for).
    // The job ends with exactly one of AllDone (every file written), Failed
    // (at least one file could not be written) or Cancelled, with an empty name.
    enum CallbackStatus
    {
        AllDone = 0,
        FileDone = 1,
        Failed = 2,
        Cancelled = 3
    };
};

class SaveAudioFilesJob : public JobWithTaskMonitoring
{
public:
    using Callback = std::function<void (std::string, SaveAudioFilesTask::CallbackStatus)>;

    SaveAudioFilesJob (const juce::String& jobName,
                       std::vector<std::shared_ptr<juce::PositionableAudioSource>> sources,
                       std::vector<std::string> fileNames, Callback callback,
                       juce::AudioFormatManager* formatManager, juce::StringPairArray metadata, int quality);

    JobStatus runJob() override;

    static constexpr int outputSampleRate = 44100;

private:
    bool saveOne (size_t index);
    void post (const std::string& name, SaveAudioFilesTask::CallbackStatus status) const;

    std::vector<std::shared_ptr<juce::PositionableAudioSource>> sources;
    std::vector<std::string> fileNames;
    int sampleRate = outputSampleRate;
    Callback callback;
    juce::AudioFormatManager* formatManager = nullptr;
    juce::AudioFormatManager ownFormatManager;
    juce::StringPairArray metadata;
    int quality = 0;
};
