/*
 * Runs one lyric lookup synchronously on a pool thread and posts its outcome, including errors and
 * cancellation, to the message thread as a single completion call.
 */
#include "lyrics/LyricDownloadJob.h"

#include "lyrics/LyricServiceDownloader.h"

LyricDownloadJob::LyricDownloadJob (const juce::String& name, juce::String t, juce::String al, juce::String ar,
                                    float d, Completion done)
    : JobWithTaskMonitoring (name),
      title (std::move (t)),
      album (std::move (al)),
      artist (std::move (ar)),
      duration (d),
      completion (std::move (done))
{
}

juce::ThreadPoolJob::JobStatus LyricDownloadJob::runJob()
{
    juce::Logger::writeToLog ("Downloading Lyrics...");
    if (task != nullptr)
        task->state = ProgressMonitorTask::indeterminate;

    LyricType type = LyricType::Error;
    juce::String lyrics, message;
    {
        // The downloader's own thread is never started: the lookup runs on this pool thread.
        LyricServiceDownloader downloader (
            [&] (LyricType t, const juce::String& l, const juce::String& m) {
                // Writing to locals by reference works because the final false argument makes
                // run() call this before it returns.
                type = t;
                lyrics = l;
                message = m;
            },
            title, artist, album, duration, false);
        downloader.shouldStop = [this] { return shouldStopWork(); };
        downloader.retryDelayMs = retryDelayMs;
        downloader.run();
    }

    if (task != nullptr)
        task->setProgress (1.0);
    // Read after the lookup, so an abort that comes once the reply is in still counts as
    // cancelled.
    const bool cancelled = shouldStopWork();
    // Everything is captured by value, so the posted call does not depend on this job still
    // existing.
    juce::MessageManager::callAsync ([done = completion, type, lyrics, message, cancelled] {
        if (done)
            done (type, lyrics, message, cancelled);
    });
    return jobHasFinished;
}
