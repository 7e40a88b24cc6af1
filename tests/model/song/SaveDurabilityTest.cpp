// A saved song reaches the disk before it takes the old file's name: the
// program's own fsync and rename are recorded here (this test program
// defines them, so every call of the linked code comes through them).
#include "SongDocumentFixture.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <mutex>
#include <unistd.h>

namespace
{
    // Guards recording and calls, since fsync and rename may be entered from more than one thread.
    std::mutex callsLock;
    bool recording = false;
    std::vector<std::string> calls;

    // Calls made while recording is off are dropped, so writing the old song and loading it leave
    // no entries.
    void record (std::string call)
    {
        const std::scoped_lock hold (callsLock);
        if (recording)
            calls.push_back (std::move (call));
    }

    std::string pathOf (int fd)
    {
        char target[4096];
        const auto link = "/proc/self/fd/" + std::to_string (fd);
        // readlink adds no terminating zero, so the string is built from the length it returns; a
        // failure gives an empty path.
        const auto n = ::readlink (link.c_str(), target, sizeof (target) - 1);
        return n > 0 ? std::string (target, (size_t) n) : std::string();
    }
}

extern "C" int fsync (int fd)
{
    // RTLD_NEXT finds the definition after this one, so the real flush still happens; a plain call
    // to fsync would come straight back here.
    static const auto next = reinterpret_cast<int (*) (int)> (::dlsym (RTLD_NEXT, "fsync"));
    record ("fsync " + pathOf (fd));
    return next (fd);
}

extern "C" int rename (const char* from, const char* to)
{
    static const auto next = reinterpret_cast<int (*) (const char*, const char*)> (::dlsym (RTLD_NEXT, "rename"));
    record (std::string ("rename ") + from + " " + to);
    return next (from, to);
}

using SongSaveDurability = SongDocumentFixture;

TEST_F (SongSaveDurability, TheNewFileIsFlushedBeforeTheRenameAndTheFolderAfterIt)
{
    const auto file = songDir.getChildFile ("Tune.tfsong/Tune.song");
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText ("<SongData songName=\"Old\"/>"));
    auto doc = makeDocument();
    ASSERT_TRUE (doc->loadFrom (file, false).wasOk());
    doc->getSongTree().setProperty (IDs::songName, "New", nullptr);

    {
        const std::scoped_lock hold (callsLock);
        calls.clear();
        recording = true;
    }
    const auto saved = doc->SaveTreeToFile();
    std::vector<std::string> seen;
    {
        const std::scoped_lock hold (callsLock);
        recording = false;
        seen.swap (calls);
    }
    ASSERT_TRUE (saved.wasOk()) << saved.getErrorMessage();
    EXPECT_TRUE (file.loadFileAsString().contains ("New"));

    // fsync of the temporary, its rename over the song, fsync of the folder.
    const auto target = file.getFullPathName().toStdString();
    const auto renamed = std::find_if (seen.begin(), seen.end(), [&] (const std::string& c) {
        return c.rfind ("rename ", 0) == 0 && c.size() > target.size() && c.compare (c.size() - target.size(), target.size(), target) == 0;
    });
    ASSERT_NE (renamed, seen.end()) << "the song was not renamed into place";
    // The temporary's path lies between "rename " (7 characters) and the space before the target:
    // for "rename /a/t /a/s" that is 16 - 7 - 4 - 1 = 4 characters, /a/t.
    const auto temp = renamed->substr (7, renamed->size() - 7 - target.size() - 1);
    // The search ends at the rename, so finding nothing returns renamed itself. Without this flush
    // a crash could leave the song's name on a file whose contents never reached the disk.
    EXPECT_NE (std::find (seen.begin(), renamed, "fsync " + temp), renamed) << "the new file was not flushed before the rename";
    const auto folder = file.getParentDirectory().getFullPathName().toStdString();
    // The rename is a change to the folder, so it is sure to last through a crash only once the
    // folder is flushed too.
    EXPECT_NE (std::find (renamed, seen.end(), "fsync " + folder), seen.end()) << "the folder was not flushed after the rename";
}
