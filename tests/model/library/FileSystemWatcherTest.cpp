/*
 * Makes real changes in temporary folders and compares the events FileSystemWatcher reports with
 * an expected list. Events reach listeners through the message loop, so eventsOf attaches a
 * recorder, makes one change, runs the loop and then returns what was collected. The second test
 * covers the opposite case, where a folder has been removed from the watcher or the watcher itself
 * has gone and nothing may be reported.
 */
#include "library/FileSystemWatcher.h"

#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"

namespace
{
    struct Recorder : FileSystemWatcher::Listener
    {
        void fileChanged (const juce::File& file, FileSystemWatcher::FileSystemEvent event) override
        {
            // Only the last part of the path is kept, so expected lists do not depend on the
            // temporary folder's name.
            events.push_back ({ file.getFileName().toStdString(), event });
        }
        std::vector<std::pair<std::string, FileSystemWatcher::FileSystemEvent>> events;
    };

    using Watcher = FileSystemWatcher;
    using Event = std::pair<std::string, FileSystemWatcher::FileSystemEvent>;

    class FileSystemWatcherTest : public MessageLoopTest
    {
    protected:
        // Runs one change and returns the events it caused, in order.
        std::vector<Event> eventsOf (Watcher& watcher, const std::function<void()>& change, size_t expected)
        {
            Recorder recorder;
            watcher.addListener (&recorder);
            change();
            // The result is not checked here: if too few events arrive, the caller's comparison
            // fails and shows which ones came.
            runUntil ([&] { return recorder.events.size() >= expected; }, 3000);
            // Catches surplus events after the expected ones. With none expected the wait above
            // returns at once, so this longer run is the only time in which an unwanted event
            // could appear.
            runFor (expected == 0 ? 300 : 50);
            // The recorder is a local, so it has to be detached before the function returns.
            watcher.removeListener (&recorder);
            return recorder.events;
        }
    };
}

TEST_F (FileSystemWatcherTest, ReportsEntriesDirectlyInsideTheWatchedFolder)
{
    auto dir = testenv::makeTempFolder ("watch");
    // Not watched, so a move between the two folders shows the watcher only one half of a rename.
    auto other = testenv::makeTempFolder ("other");
    // Made before watching starts, so its own creation is not among the events.
    dir.getChildFile ("sub").createDirectory();
    Watcher watcher;
    ASSERT_TRUE (watcher.addFolder (dir));
    EXPECT_FALSE (watcher.addFolder (dir.getChildFile ("missing")));

    // The order matters, because the rows work on the same files: a.song is created, written to
    // and renamed to b.song, which then leaves, comes back as c.song and is deleted.
    const struct
    {
        const char* what;
        std::function<void()> change;
        std::vector<Event> expected;
    } cases[] = {
        { "create", [&] { dir.getChildFile ("a.song").create(); }, { { "a.song", Watcher::fileCreated } } },
        { "write", [&] { dir.getChildFile ("a.song").appendText ("x"); }, { { "a.song", Watcher::fileUpdated } } },
        { "rename", [&] { dir.getChildFile ("a.song").moveFileTo (dir.getChildFile ("b.song")); },
          { { "a.song", Watcher::fileRenamedOldName }, { "b.song", Watcher::fileRenamedNewName } } },
        { "move out", [&] { dir.getChildFile ("b.song").moveFileTo (other.getChildFile ("b.song")); },
          { { "b.song", Watcher::fileRenamedOldName } } },
        { "move in", [&] { other.getChildFile ("b.song").moveFileTo (dir.getChildFile ("c.song")); },
          { { "c.song", Watcher::fileRenamedNewName } } },
        { "delete", [&] { dir.getChildFile ("c.song").deleteFile(); }, { { "c.song", Watcher::fileDeleted } } },
        { "deeper", [&] { dir.getChildFile ("sub/deep.song").create(); }, {} },
        { "new folder", [&] { dir.getChildFile ("made").createDirectory(); }, { { "made", Watcher::fileCreated } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto events = eventsOf (watcher, c.change, c.expected.size());
        // A write may come as several reports; one is enough to tell.
        if (! events.empty() && events[0].second == Watcher::fileUpdated)
            events.resize (1);
        EXPECT_EQ (events, c.expected);
    }
}

TEST_F (FileSystemWatcherTest, RemovedFoldersAndAGoneWatcherReportNothing)
{
    auto dir = testenv::makeTempFolder ("watch");
    {
        Watcher watcher;
        ASSERT_TRUE (watcher.addFolder (dir));
        EXPECT_EQ (watcher.getWatchedFolders().size(), 1);
        watcher.removeAllFolders();
        EXPECT_TRUE (watcher.getWatchedFolders().isEmpty());
        // The watcher is still alive and has a listener; only the folder is gone from it.
        EXPECT_TRUE (eventsOf (watcher, [&] { dir.getChildFile ("x").create(); }, 0).empty());
    }

    // Events still queued when the watcher goes are dropped.
    Recorder recorder;
    {
        Watcher watcher;
        watcher.addListener (&recorder);
        ASSERT_TRUE (watcher.addFolder (dir));
        dir.getChildFile ("y").create();
        // Blocks this thread without running the message loop, so the event for "y" can be queued
        // but not delivered before the watcher is destroyed at the end of the block.
        juce::Thread::sleep (100);
    }
    // Runs the loop now. The recorder was declared outside the block, so a late delivery would
    // still be seen.
    runFor (200);
    EXPECT_TRUE (recorder.events.empty());
}
