// The rows of one folder for the file browser: a plain listing filtered by
// extension in natural name order, or, with a search text, every cached entry
// beneath the folder whose name holds the text. Follows the folder on disk.
#pragma once

#include "library/DirectoryCacheJob.h"
#include "library/FileSystemWatcher.h"

#include <JuceHeader.h>
#include <atomic>
#include <memory>
#include <regex>
#include <string>
#include <vector>

class ProgressMonitoredThreadPool;

class DirectoryList_Searchable : public juce::ChangeBroadcaster,
                                 public FileSystemWatcher::Listener
{
public:
    // What a row shows of its entry.
    struct FileInfo
    {
        juce::String filename;
        juce::String fullPath;
        juce::int64 fileSize = 0;
        juce::Time modificationTime;
        juce::Time creationTime;
        bool isDirectory = false;
        bool isReadOnly = false;
    };

    // A stretch of the cache's records: [begin, end).
    struct Range
    {
        size_t begin = 0, end = 0;
        bool operator== (const Range& o) const { return begin == o.begin && end == o.end; }
    };

    // pool: where the search cache is built.
    DirectoryList_Searchable (const juce::String& folderPath, const std::regex& filter, ProgressMonitoredThreadPool& pool);
    ~DirectoryList_Searchable() override;

    void setDirectory (const juce::String& path);
    void setRootDirectory (const juce::String& path);
    void getFilesInCurrentDirectory();
    void cacheFilesInBG();
    void setSearchText (const juce::String& text);
    void invalidateCache();

    void fileChanged (const juce::File& file, FileSystemWatcher::FileSystemEvent event) override;

    int getNumFiles() const noexcept { return (int) files.size(); }
    // Full path of a row; empty outside the rows.
    juce::String getFilePath (int index) const;
    const std::vector<juce::String>& getFiles() const noexcept { return files; }
    const juce::String& getCurrentDirectory() const noexcept { return currentDirectory; }
    const juce::String& getRootDirectory() const noexcept { return rootDirectory; }
    const juce::String& getSearchText() const noexcept { return searchText; }
    bool isCachingNow() const noexcept { return isCaching.load(); }
    bool cacheNeedsRebuild() const noexcept { return needsRecache.load(); }
    const std::shared_ptr<DirectoryCache>& getCache() const noexcept { return cache; }
    const FileSystemWatcher& getWatcher() const noexcept { return watcher; }

    // The records searched for a folder: all of them at the cache's root, else
    // those beneath the folder's own record (empty when it has none).
    static Range findFolderRange (const DirectoryCache& cache, const juce::String& folder);
    // Paths of the records in the range whose name holds the text (ASCII
    // letters compared without case); every record for an empty text.
    static std::vector<juce::String> filterPathsContaining (std::string text, const DirectoryCache& cache, Range range);

    // The plain listing's order: natural, letters without case.
    static void sortNaturally (std::vector<juce::String>& paths);

private:
    void cacheJobDone (DirectoryCacheTask::CallbackStatus status);
    bool isUnderRoot (const juce::String& path) const;

    ProgressMonitoredThreadPool& cachePool;
    juce::String rootDirectory;
    juce::String currentDirectory;
    std::regex filter;
    std::vector<juce::String> files;
    juce::String searchText;
    Range searchRange;
    std::shared_ptr<DirectoryCache> cache;
    std::atomic<bool> isCaching { false };
    std::atomic<bool> needsRecache { true };
    FileSystemWatcher watcher;

    JUCE_DECLARE_WEAK_REFERENCEABLE (DirectoryList_Searchable)
    JUCE_DECLARE_NON_COPYABLE (DirectoryList_Searchable)
};
