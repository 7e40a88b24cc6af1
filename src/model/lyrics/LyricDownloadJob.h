// The lyric download as a pool job named "Lyric": one service lookup on a
// worker thread, its result handed back on the message thread.
#pragma once

#include "core/JobWithTaskMonitoring.h"
#include "lyrics/LyricType.h"

#include <JuceHeader.h>
#include <functional>

class LyricDownloadJob : public JobWithTaskMonitoring
{
public:
    // Runs on the message thread; cancelled when the job's gauge was aborted.
    using Completion = std::function<void (LyricType, juce::String lyrics, juce::String message, bool cancelled)>;

    LyricDownloadJob (const juce::String& name, juce::String title, juce::String album, juce::String artist,
                      float duration, Completion completion);

    JobStatus runJob() override;

    // Pause before the retry after "not found" (tests shorten it).
    static inline int retryDelayMs = 3000;

private:
    juce::String title, album, artist;
    float duration;
    Completion completion;
};
