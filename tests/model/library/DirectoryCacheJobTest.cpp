/*
 * Runs DirectoryCacheJob directly on the test thread over a small temporary folder tree and
 * inspects the DirectoryCache it fills. The fixture builds the tree with touch, run performs one
 * scan and returns the status given to the callback, and names turns the entries into a sorted
 * list for comparison. The same cache object is reused by successive runs in a test, so each scan
 * has to replace what the previous one left.
 */
#include "library/DirectoryCacheJob.h"

#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <optional>
#include <unistd.h>

namespace
{
    class DirectoryCacheJobTest : public MessageLoopTest
    {
    protected:
        void SetUp() override
        {
            root = testenv::makeTempFolder ("dircache");
            cache = std::make_shared<DirectoryCache>();
            cache->directory = root;
            cache->filter = std::regex ("\\.(?:song)");
        }

        void touch (const juce::String& relative)
        {
            auto f = root.getChildFile (relative);
            // The parents are made first, so a test can name a file several levels deep in one
            // call.
            f.getParentDirectory().createDirectory();
            f.create();
        }

        // Runs the job on this thread as a pool worker would, then waits for its callback.
        std::optional<DirectoryCacheTask::CallbackStatus> run (std::function<void (DirectoryCacheJob&, ProgressMonitorTask&)> prepare = {})
        {
            // Stays empty until the callback fires. An empty optional equals no status, so a
            // callback that does not come in time fails the caller's comparison.
            std::optional<DirectoryCacheTask::CallbackStatus> status;
            // Held here as well as given to the job, so its finished state can still be read after
            // the job has been destroyed.
            auto task = std::make_shared<ProgressMonitorTask> ("dir cache");
            {
                DirectoryCacheJob job (cache, [&status] (DirectoryCacheTask::CallbackStatus s) { status = s; });
                job.setTaskProgressMonitor (task);
                // Comes after the monitor is attached and before the scan starts, so a cancel or
                // exit request is already in place when the first entry is read.
                if (prepare)
                    prepare (job, *task);
                EXPECT_EQ (job.runJob(), juce::ThreadPoolJob::jobHasFinished);
            }
            EXPECT_TRUE (task->isFinished());
            // The callback writes to the local status by reference, so it has to be awaited before
            // this function returns.
            runUntil ([&status] { return status.has_value(); });
            return status;
        }

        std::vector<std::string> names() const
        {
            std::vector<std::string> result;
            // A trailing slash marks folders, which keeps a folder and a file of the same name
            // apart in the expected lists.
            for (const auto& e : cache->entries)
                result.push_back (e.name + (e.isDirectory ? "/" : ""));
            std::sort (result.begin(), result.end());
            return result;
        }

        juce::File root;
        std::shared_ptr<DirectoryCache> cache;
    };
}

TEST_F (DirectoryCacheJobTest, RecordsFoldersAndMatchingFilesWithLowerCaseNames)
{
    touch ("Pop/My Set.song");
    touch ("Pop/set.song.bak");
    touch ("Pop/Live.tfsong/Live.song");
    touch ("A/B/C/Deep.SONG"); // the pattern is matched as written: upper case does not match
    touch ("A/B/C/deeper.song");
    touch (".hidden.song");
    touch (".secret/inside.song");
    touch ("notes.txt");
    // Must be gone after the run, which shows that a scan starts from an empty list.
    cache->entries.push_back ({ "stale", false, {} });

    ASSERT_EQ (run(), DirectoryCacheTask::ranToEnd);
    // Files lose their extension and folders keep theirs: "Live.tfsong" is recorded as
    // "live.tfsong/" and the file inside it as "live". "set.song.bak" is missing because its
    // extension is ".bak", and dot names are skipped along with what is inside them.
    const std::vector<std::string> expected { "a/", "b/", "c/", "deeper", "live", "live.tfsong/", "my set", "pop/" };
    EXPECT_EQ (names(), expected);
    for (const auto& e : cache->entries)
        if (e.name == "my set")
        {
            EXPECT_EQ (e.file, root.getChildFile ("Pop/My Set.song"));
        }
}

TEST_F (DirectoryCacheJobTest, ASymlinkCycleEndsTheWalk)
{
    touch ("A/B/one.song");
    ASSERT_EQ (symlink (root.getChildFile ("A").getFullPathName().toRawUTF8(),
                        root.getChildFile ("A/B/loop").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (run(), DirectoryCacheTask::ranToEnd);
    const auto count = std::count_if (cache->entries.begin(), cache->entries.end(),
                                      [] (const DirectoryCacheRecord& r) { return r.name == "one"; });
    // The link leads from A/B/loop back to A, so one.song may be met at A/B/one.song and once more
    // at A/B/loop/B/one.song, but not without end.
    EXPECT_GE (count, 1);
    EXPECT_LE (count, 2);
}

TEST_F (DirectoryCacheJobTest, AStoppedScanReportsThatItsListIsIncomplete)
{
    for (int i = 0; i < 350; ++i)
        touch ("many/" + juce::String (i) + ".song");

    ASSERT_EQ (run(), DirectoryCacheTask::ranToEnd);
    // 350 files plus the folder "many" itself.
    EXPECT_EQ (cache->entries.size(), 351u);

    // Cancelled from its gauge: stops within 100 more entries.
    auto status = run ([] (DirectoryCacheJob&, ProgressMonitorTask& task) { task.cancelRequested = true; });
    EXPECT_EQ (status, DirectoryCacheTask::stoppedOrFailed);
    // Also shows that the 351 entries of the complete run were not kept.
    EXPECT_LE (cache->entries.size(), 100u);

    // Asked to exit by its pool (no cancel flag): still reported as stopped.
    status = run ([] (DirectoryCacheJob& job, ProgressMonitorTask&) { job.signalJobShouldExit(); });
    EXPECT_EQ (status, DirectoryCacheTask::stoppedOrFailed);
    EXPECT_LE (cache->entries.size(), 100u);
}
