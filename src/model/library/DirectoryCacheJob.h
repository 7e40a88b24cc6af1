// Fills a folder tree's search cache on a worker thread: every sub-folder and
// every file whose extension matches the cache's pattern, with a lower-case
// name to search in, reported back on the message thread.
#pragma once

#include "core/JobWithTaskMonitoring.h"

#include <JuceHeader.h>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

struct DirectoryCacheRecord
{
    std::string name; // UTF-8; folders keep their extension, files lose it; ASCII lower-cased
    bool isDirectory = false;
    juce::File file;
};

// Shared by the browser's directory list and the job. Its entries may be read
// only after the job reported status 0 (ranToEnd).
struct DirectoryCache
{
    juce::File directory;
    std::regex filter; // matched against a file's whole extension, dot included
    std::vector<DirectoryCacheRecord> entries;
};

namespace DirectoryCacheTask
{
    enum CallbackStatus : int
    {
        ranToEnd = 0,
        stoppedOrFailed = 1 // cancelled, asked to exit, or failed: the entries are incomplete
    };
}

class DirectoryCacheJob : public JobWithTaskMonitoring
{
public:
    using Callback = std::function<void (DirectoryCacheTask::CallbackStatus)>;

    // Start it with ProgressMonitoredThreadPool::addJob, which owns it and
    // gives it its progress task. The callback runs once, on the message thread.
    DirectoryCacheJob (std::shared_ptr<DirectoryCache> cacheToFill, Callback onDone);
    ~DirectoryCacheJob() override;

    JobStatus runJob() override;

    // The record name of a path as the cache keeps it.
    static std::string recordName (const juce::File& file, bool isDirectory);

private:
    void post (DirectoryCacheTask::CallbackStatus status);

    std::shared_ptr<DirectoryCache> cache;
    Callback callback;
};
