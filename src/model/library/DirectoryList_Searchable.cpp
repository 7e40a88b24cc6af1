/*
 * Lists one folder, either straight from disk or, while search text is set, from a cache of the
 * whole tree under the root. needsRecache says that the cache is stale and isCaching that a job is
 * writing it; it is searched only when neither holds. searchRange marks the slice of records
 * belonging to the current folder and has to be renewed when the folder or the cache changes. Job
 * results and file events come back through weak references on the message thread, so a deleted
 * list is simply passed over.
 */
#include "library/DirectoryList_Searchable.h"

#include "core/ProgressMonitoredThreadPool.h"

#include <algorithm>
#include <iostream>

namespace
{
    // The same test as in the cache job, so that browsing and searching accept the same files.
    bool extensionMatches (const juce::File& file, const std::regex& filter)
    {
        return std::regex_match (file.getFileExtension().toStdString(), filter);
    }

    // Must fold letters exactly as DirectoryCacheJob::recordName does, or typed capitals would
    // find nothing.
    std::string lowerAscii (std::string text)
    {
        for (auto& c : text)
            if (c >= 'A' && c <= 'Z')
                c = (char) (c - 'A' + 'a');
        return text;
    }
}

DirectoryList_Searchable::DirectoryList_Searchable (const juce::String& folderPath, const std::regex& filterToUse,
                                                    ProgressMonitoredThreadPool& pool)
    : cachePool (pool), rootDirectory (folderPath), filter (filterToUse), cache (std::make_shared<DirectoryCache>())
{
    // A path that is not absolute becomes an empty File, as juce::File expects absolute paths.
    cache->directory = juce::File::isAbsolutePath (folderPath) ? juce::File (folderPath) : juce::File();
    cache->filter = filter;
    setDirectory (folderPath);
    watcher.addListener (this);
}

DirectoryList_Searchable::~DirectoryList_Searchable()
{
    // The listener goes first so that no new event arrives during teardown. Clearing the weak
    // references then makes callbacks already queued find a null pointer.
    watcher.removeListener (this);
    masterReference.clear();
    watcher.removeAllFolders();
    // A running cache job keeps the cache alive through its own pointer.
}

juce::String DirectoryList_Searchable::getFilePath (int index) const
{
    return juce::isPositiveAndBelow (index, (int) files.size()) ? files[(size_t) index] : juce::String();
}

bool DirectoryList_Searchable::isUnderRoot (const juce::String& path) const
{
    // Whole path components: "/music" is no root of "/home/u/music/x".
    if (! juce::File::isAbsolutePath (path) || ! juce::File::isAbsolutePath (rootDirectory))
        return false;
    const juce::File root (rootDirectory), folder (path);
    return folder == root || folder.isAChildOf (root);
}

void DirectoryList_Searchable::setDirectory (const juce::String& path)
{
    // Setting the same folder again does nothing, not even a refresh.
    if (path == currentDirectory)
        return;

    // The records may be read here only if they are current and no job is writing them. Otherwise
    // the range is worked out when the build completes.
    if (searchText.isNotEmpty() && ! needsRecache.load() && ! isCaching.load())
        searchRange = findFolderRange (*cache, path);

    if (! files.empty())
    {
        files.clear();
        sendChangeMessage();
    }
    // Must be set before the listing below, which reads it.
    currentDirectory = path;

    // Only the folder being listed is watched, not its sub-folders.
    watcher.removeAllFolders();
    if (juce::File::isAbsolutePath (path) && juce::File (path).isDirectory())
        watcher.addFolder (juce::File (path));

    sendChangeMessage();
    getFilesInCurrentDirectory();
}

void DirectoryList_Searchable::setRootDirectory (const juce::String& path)
{
    // Absolute paths are compared as files, so a trailing separator makes no difference; anything
    // else is compared as text.
    const bool same = juce::File::isAbsolutePath (path) && juce::File::isAbsolutePath (rootDirectory)
                          ? juce::File (path) == juce::File (rootDirectory)
                          : path == rootDirectory;
    if (same)
        return;
    rootDirectory = path;
    // Marked before the folder changes, so that an active search does not look through the old
    // root's records.
    needsRecache = true;
    // If the path is already the current folder this returns at once. getFilesInCurrentDirectory
    // relies on that when it makes the listed folder the root, as it would otherwise call itself
    // again.
    setDirectory (path);
}

void DirectoryList_Searchable::getFilesInCurrentDirectory()
{
    // Cleared up front, so each early return below leaves an empty list.
    files.clear();
    if (currentDirectory.isEmpty() || ! juce::File::isAbsolutePath (currentDirectory)
        || ! juce::File (currentDirectory).isDirectory())
        return;

    if (searchText.isNotEmpty())
    {
        if (rootDirectory.isNotEmpty() && ! isUnderRoot (currentDirectory))
        {
            // Searching outside the old root: the listed folder becomes the root
            // (and the cache goes stale, so the build below starts).
            setRootDirectory (currentDirectory);
        }

        // With a stale cache the list stays empty for now; cacheJobDone fills it in. A build
        // already under way is not started twice.
        if (needsRecache.load())
        {
            if (! isCaching.load())
            {
                // Changed only while no job runs, because the job reads this field on its own
                // thread.
                if (juce::File::isAbsolutePath (rootDirectory) && cache->directory != juce::File (rootDirectory))
                    cache->directory = juce::File (rootDirectory);
                cacheFilesInBG();
            }
            return;
        }

        // Matches keep the order of the scan; sortNaturally is used only for the listing from
        // disk.
        files = filterPathsContaining (searchText.toStdString(), *cache, searchRange);
        sendChangeMessage();
        return;
    }

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File (currentDirectory), false, "*",
                                                            juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
    {
        try
        {
            const auto file = entry.getFile();
            if (entry.isDirectory() || extensionMatches (file, filter))
                files.push_back (file.getFullPathName());
        }
        catch (...)
        {
            std::cout << "getFilesInCurrentDirectory: Error caught in directory iteration" << std::endl;
        }
    }
    sortNaturally (files);
    sendChangeMessage();
}

void DirectoryList_Searchable::sortNaturally (std::vector<juce::String>& paths)
{
    // Natural order puts "Track 2" before "Track 10" and ignores case. Only the last path
    // component counts, so folders and files are mixed.
    std::sort (paths.begin(), paths.end(), [] (const juce::String& a, const juce::String& b)
    {
        return juce::File (a).getFileName().compareNatural (juce::File (b).getFileName(), false) < 0;
    });
}

void DirectoryList_Searchable::cacheFilesInBG()
{
    // Raised before the job is queued and lowered only in cacheJobDone; in between, the records
    // belong to the worker.
    isCaching = true;
    juce::WeakReference<DirectoryList_Searchable> self (this);
    auto* job = new DirectoryCacheJob (cache, [self] (DirectoryCacheTask::CallbackStatus status)
    {
        if (auto* list = self.get())
            list->cacheJobDone (status);
    });
    cachePool.addJob (job);
}

void DirectoryList_Searchable::cacheJobDone (DirectoryCacheTask::CallbackStatus status)
{
    if (status == DirectoryCacheTask::ranToEnd)
    {
        files.clear();
        // Uses the folder as it is now, and the search below the text as it is now, since both may
        // have changed while the job ran.
        searchRange = findFolderRange (*cache, currentDirectory);
        needsRecache = false;
        files = filterPathsContaining (searchText.toStdString(), *cache, searchRange);
        isCaching = false;
        sendChangeMessage();
        return;
    }

    // The flag and the text are reset before listing, which then reads from disk. With the text
    // still set, the stale cache would start another build, and a scan that keeps failing would
    // repeat without end.
    isCaching = false;
    searchText.clear();
    getFilesInCurrentDirectory();
    sendChangeMessage();
}

void DirectoryList_Searchable::setSearchText (const juce::String& text)
{
    if (text == searchText)
        return;
    // Stored before the check for a running build, because cacheJobDone filters by whatever text
    // is set when it runs.
    searchText = text;
    if (isCaching.load())
        return; // takes effect when the build completes
    if (! needsRecache.load())
        searchRange = findFolderRange (*cache, currentDirectory);
    getFilesInCurrentDirectory();
}

void DirectoryList_Searchable::invalidateCache()
{
    if (isCaching.load())
        return;
    needsRecache = true;
    // An active search needs the records again at once, and the old matches stay listed until the
    // job ends. Without one, the folder is read from disk and the rebuild waits for the next
    // search.
    if (searchText.isNotEmpty())
        cacheFilesInBG();
    else
        getFilesInCurrentDirectory();
}

void DirectoryList_Searchable::fileChanged (const juce::File& file, FileSystemWatcher::FileSystemEvent event)
{
    // Only events that add, remove or rename an entry can alter the list; a change of content
    // cannot.
    if (event != FileSystemWatcher::fileCreated && event != FileSystemWatcher::fileDeleted
        && event != FileSystemWatcher::fileRenamedNewName)
        return;

    juce::WeakReference<DirectoryList_Searchable> self (this);
    juce::MessageManager::callAsync ([self, file]
    {
        auto* list = self.get();
        // Tested when the message runs rather than when it is posted, since a search may have
        // begun in between. Search results are not refreshed by file events.
        if (list == nullptr || list->isCaching.load() || list->searchText.isNotEmpty())
            return;
        const auto& current = list->currentDirectory;
        if (! juce::File::isAbsolutePath (current) || ! juce::File (current).isDirectory())
            return;
        // Changes deeper in the tree do not affect this listing, so only direct children trigger a
        // refresh.
        if (file.getParentDirectory() == juce::File (current))
            list->getFilesInCurrentDirectory();
    });
}

// Relies on the scan recording a folder directly before everything inside it, so that its contents
// form one unbroken run. For the records A, A/x, A/y, B the folder A gives begin 1 and end 3. A
// folder without a record gives a default Range.
DirectoryList_Searchable::Range DirectoryList_Searchable::findFolderRange (const DirectoryCache& cache,
                                                                           const juce::String& folder)
{
    const auto& records = cache.entries;
    if (! juce::File::isAbsolutePath (folder))
        return {};
    const juce::File target (folder);
    // The scanned folder has no record of its own, and all the records lie inside it.
    if (target == cache.directory)
        return { 0, records.size() };

    size_t start = 0;
    while (start < records.size() && ! (records[start].isDirectory && records[start].file == target))
        ++start;
    if (start == records.size())
        return {};

    // Only records inside the folder itself, not those of a sibling whose name
    // merely starts with the folder's name ("Foo Bar" beside "Foo").
    size_t end = start + 1;
    while (end < records.size() && records[end].file.isAChildOf (target))
        ++end;
    return { start + 1, end };
}

std::vector<juce::String> DirectoryList_Searchable::filterPathsContaining (std::string text, const DirectoryCache& cache,
                                                                           Range range)
{
    text = lowerAscii (std::move (text));
    std::vector<juce::String> result;
    // Keeps a range that reaches past the current records from reading beyond them.
    const auto end = std::min (range.end, cache.entries.size());
    for (size_t i = range.begin; i < end; ++i)
    {
        const auto& record = cache.entries[i];
        // Looks for the text anywhere in the record's name, not in its path, so a folder that
        // matches does not bring in its contents. Empty text accepts every record in the range.
        if (text.empty() || record.name.find (text) != std::string::npos)
            result.push_back (record.file.getFullPathName());
    }
    return result;
}
