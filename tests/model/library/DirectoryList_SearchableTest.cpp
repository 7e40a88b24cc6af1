/*
 * Drives DirectoryList_Searchable against real temporary folders, with a real thread pool building
 * its search cache. Without a search text the list shows the direct contents of its folder and
 * follows changes reported by its watcher. With one it shows matches from a cache of the whole
 * tree, built on a worker and reused until it is invalidated or the folder leaves the cached root.
 * Builds and notifications finish through the message loop, so the tests have to run that loop
 * before they look at the rows.
 */
#include "library/DirectoryList_Searchable.h"

#include "core/ProgressMonitoredThreadPool.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"

#include <unistd.h>

namespace
{
    // Compared with the extension as written, so "a.SONG" fails on letter case and "a.song.bak"
    // fails because its extension is ".bak".
    const std::regex songFilter ("\\.(?:song)");

    struct ChangeCounter : juce::ChangeListener
    {
        // A ChangeBroadcaster merges messages sent close together into one callback, so the count
        // tells whether something changed and not how often. The tests compare it only with zero.
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    };

    // Cancels every cache build as it is queued, before a worker can run it.
    struct CancelEveryBuild : ProgressMonitoredThreadPool::Listener
    {
        void jobAdded (std::shared_ptr<ProgressMonitorTask> task) override
        {
            // Lets a test confirm that exactly one build was queued before it was cancelled.
            ++added;
            task->cancel();
        }
        void jobFinished (std::shared_ptr<ProgressMonitorTask>) override {}
        int added = 0;
    };

    class DirectoryListTest : public MessageLoopTest
    {
    protected:
        void SetUp() override
        {
            root = testenv::makeTempFolder ("dirlist");
        }

        juce::File touch (const juce::String& relative)
        {
            auto f = root.getChildFile (relative);
            f.getParentDirectory().createDirectory();
            f.create();
            return f;
        }
        juce::File folder (const juce::String& relative)
        {
            auto f = root.getChildFile (relative);
            f.createDirectory();
            return f;
        }

        // Names of the rows relative to the tree's root, in row order.
        static std::vector<std::string> rows (const DirectoryList_Searchable& list, const juce::File& base)
        {
            // Paths are given relative to the test's base folder and not to the folder the list
            // shows, so a list opened on Foo still yields "Foo/one.song".
            std::vector<std::string> result;
            for (const auto& path : list.getFiles())
                result.push_back (juce::File (path).getRelativePathFrom (base).toStdString());
            return result;
        }

        // Sets a search text and waits for the cache build it starts.
        void search (DirectoryList_Searchable& list, const juce::String& text)
        {
            list.setSearchText (text);
            // The flag also drops when a build is cancelled, so this returns in that case too. A
            // failed ASSERT leaves only this helper; the calling test carries on.
            ASSERT_TRUE (runUntil ([&] { return ! list.isCachingNow(); }, 10000));
        }

        juce::File root;
        // The lists are locals of the test bodies, so they are destroyed before the pool they were
        // given.
        ProgressMonitoredThreadPool pool;
    };
}

TEST_F (DirectoryListTest, PlainListingIsFilteredByWholeExtensionAndSortedNaturally)
{
    // Three names survive the filter. They differ in the case of the first letter and in digits,
    // so the order 1, 2, 10 needs a comparison that ignores case and reads numbers as numbers;
    // plain text order would put 10 before 2.
    for (auto name : { "Song 10.song", "song 2.song", "Song 1.song", "a.SONG", "a.wav", "a.song.bak", "noext", ".hidden.song" })
        touch (name);
    // Listed because it is a folder. The extension ".tfsong" does not match the filter, which
    // applies to files only.
    folder ("Live.tfsong");
    folder ("b folder");
    folder (".hidden folder");
    touch ("b folder/inner.song");

    DirectoryList_Searchable list (root.getFullPathName(), songFilter, pool);
    // Folders mix with files in name order; a package is a folder row.
    EXPECT_EQ (rows (list, root), (std::vector<std::string> { "b folder", "Live.tfsong", "Song 1.song", "song 2.song",
                                                               "Song 10.song" }));
    // There are five rows, so 99 lies past the end and -1 before the start; both give an empty
    // string.
    EXPECT_EQ (list.getFilePath (99), juce::String());
    EXPECT_EQ (list.getFilePath (-1), juce::String());
}

TEST_F (DirectoryListTest, SettingTheSameFolderKeepsTheRowsAndAMissingFolderEmptiesThemAndStopsWatching)
{
    touch ("a.song");
    DirectoryList_Searchable list (root.getFullPathName(), songFilter, pool);
    ChangeCounter changes;
    list.addChangeListener (&changes);
    // Lets notifications left over from opening the list arrive before the counter is reset,
    // otherwise they would be counted against setDirectory.
    runFor (50);
    changes.count = 0;

    list.setDirectory (root.getFullPathName());
    runFor (50);
    EXPECT_EQ (changes.count, 0);
    EXPECT_EQ (list.getNumFiles(), 1);
    // Setting the folder again must not add a second watch for it.
    EXPECT_EQ (list.getWatcher().getWatchedFolders().size(), 1);

    list.setDirectory (root.getChildFile ("nowhere").getFullPathName());
    EXPECT_TRUE (runUntil ([&] { return changes.count > 0; }));
    EXPECT_EQ (list.getNumFiles(), 0);
    EXPECT_TRUE (list.getWatcher().getWatchedFolders().isEmpty());
    list.removeChangeListener (&changes);
}

TEST_F (DirectoryListTest, SearchFindsNamesAnywhereBeneathTheFolderFromTheCache)
{
    touch ("Rock/my song.song");
    touch ("Rock/other.song");
    touch ("Rock/Deep/songbird.song");
    folder ("Rock/Songs of old");
    folder ("Live.tfsong");
    touch ("Live.tfsong/Live.song");
    touch ("Jazz/a song.song");
    touch ("Jazz/a song.wav");

    DirectoryList_Searchable list (root.getFullPathName(), songFilter, pool);
    // Opening a list does not build the cache; the first search does.
    EXPECT_TRUE (list.cacheNeedsRebuild());
    // Upper case on purpose: the text is lower-cased before it is compared with the lower-case
    // names in the cache.
    search (list, "SONG");
    EXPECT_FALSE (list.cacheNeedsRebuild());

    auto found = rows (list, root);
    std::sort (found.begin(), found.end());
    // File names are matched without their extension, so "Rock/other.song" is not found although
    // its extension contains the text. "Live.tfsong" is found because a folder keeps its extension
    // in the cache, while "Live.song" inside it is stored as "live" and does not match.
    EXPECT_EQ (found, (std::vector<std::string> { "Jazz/a song.song", "Live.tfsong", "Rock/Deep/songbird.song",
                                                  "Rock/Songs of old", "Rock/my song.song" }));

    // From a sub-folder only what lies beneath it, in cache order.
    list.setDirectory (root.getChildFile ("Rock").getFullPathName());
    // Sorted before comparing, because search rows follow the cache and not the name order of a
    // plain listing.
    found = rows (list, root);
    std::sort (found.begin(), found.end());
    EXPECT_EQ (found, (std::vector<std::string> { "Rock/Deep/songbird.song", "Rock/Songs of old", "Rock/my song.song" }));

    // A new folder is not in the cache until it is rebuilt: nothing found.
    folder ("Rock/New");
    touch ("Rock/New/new song.song");
    list.setDirectory (root.getChildFile ("Rock/New").getFullPathName());
    // Rock/New lies beneath the cached root, so the existing cache is searched and the matching
    // file on disk stays unseen.
    EXPECT_EQ (list.getNumFiles(), 0);

    // Typing goes on without another build.
    list.setDirectory (root.getFullPathName());
    // The cache covers the whole root, so a new text only filters it again and the result is there
    // at once, with no wait.
    list.setSearchText ("bird");
    EXPECT_FALSE (list.isCachingNow());
    EXPECT_EQ (rows (list, root), (std::vector<std::string> { "Rock/Deep/songbird.song" }));
}

TEST_F (DirectoryListTest, SearchOfAFolderStaysOutOfSiblingsWithTheSameStartAndOtherLetterCase)
{
    touch ("Foo/one.song");
    touch ("Foo Bar/two.song");
    touch ("foo/three.song");
    DirectoryList_Searchable list (root.getFullPathName(), songFilter, pool);
    // Builds the cache that the range lookup below reads. The letter occurs in "one" and "two", so
    // a row from the wrong sibling would show up.
    search (list, "o");

    // "Foo Bar" shares the first letters of "Foo", and "foo" differs only in case. The range must
    // hold neither of them, so comparing path beginnings alone or ignoring case would break it.
    const auto range = DirectoryList_Searchable::findFolderRange (*list.getCache(), root.getChildFile ("Foo").getFullPathName());
    const auto paths = DirectoryList_Searchable::filterPathsContaining ("", *list.getCache(), range);
    // One path and not two: the entry for Foo itself is outside the range, which covers only what
    // lies beneath it.
    ASSERT_EQ (paths.size(), 1u);
    EXPECT_EQ (paths[0], root.getChildFile ("Foo/one.song").getFullPathName());

    list.setDirectory (root.getChildFile ("Foo").getFullPathName());
    EXPECT_EQ (rows (list, root), (std::vector<std::string> { "Foo/one.song" }));
}

TEST_F (DirectoryListTest, MatchingLowerCasesOnlyAsciiLetters)
{
    touch (juce::CharPointer_UTF8 ("Été.song"));
    touch (juce::CharPointer_UTF8 ("été bis.song"));
    DirectoryList_Searchable list (root.getFullPathName(), songFilter, pool);
    search (list, juce::CharPointer_UTF8 ("ét"));
    // The accented capital is left as it is, so the first file is cached as "Été". It contains
    // "Ét" and "té" but not "ét", and only the second file matches.
    EXPECT_EQ (rows (list, root), (std::vector<std::string> { "été bis.song" }));
    list.setSearchText (juce::CharPointer_UTF8 ("ÉT"));
    // Only the T is lowered, which turns the search text into "Ét" and reverses the result.
    EXPECT_EQ (rows (list, root), (std::vector<std::string> { "Été.song" }));
}

TEST_F (DirectoryListTest, SearchingOutsideTheRootMakesTheFolderTheNewRootAndRebuilds)
{
    // Neither folder contains the other, although the path of one is the beginning of the other's
    // path. A folder test therefore has to compare up to a separator.
    touch ("mus/in root.song");
    touch ("mus2/outside.song");
    DirectoryList_Searchable list (root.getChildFile ("mus").getFullPathName(), songFilter, pool);
    search (list, "o");
    EXPECT_EQ (rows (list, root), (std::vector<std::string> { "mus/in root.song" }));

    // "mus2" begins with the text of "mus" but is no folder beneath it.
    list.setDirectory (root.getChildFile ("mus2").getFullPathName());
    EXPECT_EQ (list.getRootDirectory(), root.getChildFile ("mus2").getFullPathName());
    // The old cache says nothing about mus2, so the active search starts a new build at once and
    // shows no rows until it ends.
    EXPECT_TRUE (list.isCachingNow());
    EXPECT_EQ (list.getNumFiles(), 0);
    ASSERT_TRUE (runUntil ([&] { return ! list.isCachingNow(); }, 10000));
    EXPECT_EQ (rows (list, root), (std::vector<std::string> { "mus2/outside.song" }));
}

TEST_F (DirectoryListTest, ACancelledBuildClearsTheSearchAndTheNextSearchBuildsAgain)
{
    touch ("x/a.song");
    touch ("b.song");
    CancelEveryBuild canceller;
    // Registered before the list exists, so that not even the first build can slip past it.
    pool.addListener (&canceller);

    DirectoryList_Searchable list (root.getFullPathName(), songFilter, pool);
    ChangeCounter changes;
    list.addChangeListener (&changes);
    search (list, "a");
    EXPECT_EQ (canceller.added, 1);
    // With no usable cache the search cannot be answered, so the text is dropped and the list
    // returns to the plain contents of its folder, as the two rows below show.
    EXPECT_EQ (list.getSearchText(), juce::String());
    EXPECT_TRUE (list.cacheNeedsRebuild());
    EXPECT_EQ (rows (list, root), (std::vector<std::string> { "b.song", "x" }));
    EXPECT_TRUE (runUntil ([&] { return changes.count > 0; }));

    pool.removeListener (&canceller);
    // The cancelled attempt left the cache marked as needing a rebuild, which is why the same text
    // starts a new build here.
    search (list, "a");
    EXPECT_EQ (rows (list, root), (std::vector<std::string> { "x/a.song" }));
    list.removeChangeListener (&changes);
}

TEST_F (DirectoryListTest, InvalidatingTheCacheRebuildsOnlyWhileSearching)
{
    touch ("a.song");
    DirectoryList_Searchable list (root.getFullPathName(), songFilter, pool);
    search (list, "a");
    EXPECT_EQ (list.getNumFiles(), 1);

    // Not shown yet: during a search the rows come from the cache, which was built before this
    // file existed.
    touch ("ab.song");
    list.invalidateCache();
    EXPECT_TRUE (list.isCachingNow());
    ASSERT_TRUE (runUntil ([&] { return ! list.isCachingNow(); }, 10000));
    EXPECT_EQ (list.getNumFiles(), 2);

    // Without a search text nobody needs the cache, so invalidating it only marks it stale and the
    // next search pays for the rebuild.
    list.setSearchText ({});
    list.invalidateCache();
    EXPECT_FALSE (list.isCachingNow());
    EXPECT_TRUE (list.cacheNeedsRebuild());
    // These are now the rows of the plain listing, a.song and ab.song.
    EXPECT_EQ (list.getNumFiles(), 2);
}

TEST_F (DirectoryListTest, ASymlinkLoopEndsTheSearchBuild)
{
    touch ("a/loop song.song");
    // The link inside "a" points back to the root, so a walk that follows links without a check
    // would go round for ever.
    ASSERT_EQ (::symlink (root.getFullPathName().toRawUTF8(), root.getChildFile ("a/back").getFullPathName().toRawUTF8()), 0);
    DirectoryList_Searchable list (root.getFullPathName(), songFilter, pool);
    search (list, "loop");
    // A lower bound only, since the song may be reached again through the link. The real test is
    // that the wait inside search ends.
    EXPECT_GE (list.getNumFiles(), 1);
}

TEST_F (DirectoryListTest, ChangesInTheFolderRelistIt)
{
    touch ("kept.song");
    auto elsewhere = folder ("sub");
    DirectoryList_Searchable list (root.getFullPathName(), songFilter, pool);
    ChangeCounter changes;
    list.addChangeListener (&changes);
    // Looks the path up in the current rows on every call, so it can serve as a condition while
    // the message loop keeps updating the list.
    const auto has = [&] (const char* name)
    {
        const auto path = root.getChildFile (name).getFullPathName();
        return std::find (list.getFiles().begin(), list.getFiles().end(), path) != list.getFiles().end();
    };

    touch ("new.song");
    EXPECT_TRUE (runUntil ([&] { return has ("new.song"); }));

    ASSERT_TRUE (root.getChildFile ("new.song").moveFileTo (root.getChildFile ("renamed.song")));
    // A rename is reported as an old and a new name. Waiting for both conditions avoids passing on
    // a listing that holds only half of the change.
    EXPECT_TRUE (runUntil ([&] { return has ("renamed.song") && ! has ("new.song"); }));

    ASSERT_TRUE (root.getChildFile ("renamed.song").deleteFile());
    EXPECT_TRUE (runUntil ([&] { return ! has ("renamed.song"); }));

    // Written to, moved out (reported under the old name) or deeper down: no re-listing.
    runFor (200);
    changes.count = 0;
    ASSERT_TRUE (root.getChildFile ("kept.song").appendText ("x"));
    touch ("sub/deep.song");
    // The target is inside "sub", whose contents are not listed, so the watcher sees only a file
    // leaving the folder.
    ASSERT_TRUE (root.getChildFile ("kept.song").moveFileTo (elsewhere.getChildFile ("kept.song")));
    runFor (400);
    EXPECT_EQ (changes.count, 0);
    // The row outlives the file: a move out causes no new listing, so the old path stays until
    // something else refreshes the list.
    EXPECT_TRUE (has ("kept.song"));
    list.removeChangeListener (&changes);
}

TEST_F (DirectoryListTest, FolderEventsAreIgnoredDuringASearch)
{
    DirectoryList_Searchable list (root.getFullPathName(), songFilter, pool);
    // Finds nothing at first. The file created next would match the text, so a list that reacted
    // to the folder event by rescanning would show it.
    search (list, "zzz");
    EXPECT_EQ (list.getNumFiles(), 0);
    touch ("zzz.song");
    runFor (400);
    EXPECT_EQ (list.getNumFiles(), 0);
}
