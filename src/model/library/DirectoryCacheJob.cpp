/*
 * Walks a folder tree on a pool thread, rebuilds the shared cache's records in place, and then
 * posts one status to the message thread. No lock guards the records, so the owner must leave them
 * alone until that status arrives. An exception on a single entry skips that entry, while one
 * outside the entry handling ends the job as failed.
 */
#include "library/DirectoryCacheJob.h"

#include <iostream>

DirectoryCacheJob::DirectoryCacheJob (std::shared_ptr<DirectoryCache> cacheToFill, Callback onDone)
    : JobWithTaskMonitoring ("dir cache"), cache (std::move (cacheToFill)), callback (std::move (onDone))
{
}

DirectoryCacheJob::~DirectoryCacheJob() = default;

// "My.Album" as a folder gives "my.album", and "Song.MP3" as a file gives "song". Only the bytes A
// to Z change, so multi-byte UTF-8 characters stay intact.
std::string DirectoryCacheJob::recordName (const juce::File& file, bool isDirectory)
{
    std::string name = (isDirectory ? file.getFileName() : file.getFileNameWithoutExtension()).toStdString();
    for (auto& c : name)
        if (c >= 'A' && c <= 'Z')
            c = (char) (c - 'A' + 'a');
    return name;
}

juce::ThreadPoolJob::JobStatus DirectoryCacheJob::runJob()
{
    try
    {
        // The number of entries is unknown until the walk ends, so no percentage can be shown.
        if (task != nullptr)
        {
            task->state = ProgressMonitorTask::indeterminate;
            task->progress = -1.0;
        }
        // A rebuild reuses the same cache object, and without this the old records would remain
        // beside the new ones.
        cache->entries.clear();

        bool stoppedEarly = false;
        int count = 0;
        // noCycles: a symbolic link back up the tree must not make the walk endless.
        for (const auto& entry : juce::RangedDirectoryIterator (cache->directory, true, "*",
                                                                juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles,
                                                                juce::File::FollowSymlinks::noCycles))
        {
            try
            {
                const auto file = entry.getFile();
                const auto path = file.getFullPathName();
                // Folders are recorded whatever their name; the filter applies to files only.
                if (path.isNotEmpty() && file.isDirectory())
                {
                    cache->entries.push_back ({ recordName (file, true), true, file });
                }
                else if (std::regex_match (file.getFileExtension().toStdString(), cache->filter))
                {
                    cache->entries.push_back ({ recordName (file, false), false, file });
                }
            }
            catch (...)
            {
                std::cout << "DirectoryCache: Error caught in directory iteration" << std::endl;
            }

            // Skipped entries count too. A stop request is noticed at the next multiple of 100, so
            // up to 99 more entries may be handled first.
            if (++count % 100 == 0 && shouldStopWork())
            {
                stoppedEarly = true;
                break;
            }
        }

        if (task != nullptr)
            task->setProgress (1.0);
        // A scan that stopped for any reason has an incomplete list and says so.
        const bool cancelled = task != nullptr && task->cancelRequested.load();
        // A cancel request that came after the last check in the loop still reports the scan as
        // stopped.
        post (stoppedEarly || cancelled ? DirectoryCacheTask::stoppedOrFailed : DirectoryCacheTask::ranToEnd);
    }
    catch (...)
    {
        std::cout << "ERROR: Caught exception in DirectoyCacheJob" << std::endl;
        if (task != nullptr)
            task->setProgress (1.0);
        post (DirectoryCacheTask::stoppedOrFailed);
    }
    return jobHasFinished;
}

void DirectoryCacheJob::post (DirectoryCacheTask::CallbackStatus status)
{
    if (! callback)
        return;
    // The message captures a copy of the callback rather than this job, which may be gone by the
    // time it runs.
    auto done = callback;
    juce::MessageManager::callAsync ([done, status] { done (status); });
}
