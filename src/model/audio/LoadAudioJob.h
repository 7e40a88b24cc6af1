// Background job that decodes one reader into a shared buffer, resampling to
// the target rate, and reports every chunk to the message thread.
#pragma once

#include "audio/AudioFileLoader.h"
#include "core/JobWithTaskMonitoring.h"

class LoadAudioJob : public JobWithTaskMonitoring
{
public:
    LoadAudioJob (const juce::String& jobName, std::unique_ptr<juce::AudioFormatReader> reader,
                  AudioFileLoader::Callback callback, double targetSampleRate, int loadId);

    JobStatus runJob() override;

    // Output frames per chunk when resampling from F to R.
    static int chunkFrames (double F, double R, int channels);

private:
    void post (ReferenceCountedBuffer::Ptr buffer, AudioFileLoader::CallbackStatus status, int loaded) const;

    std::unique_ptr<juce::AudioFormatReader> reader;
    AudioFileLoader::Callback callback;
    double targetSampleRate = 44100.0;
    int loadId = 0;
};
