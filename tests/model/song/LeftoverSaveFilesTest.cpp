/*
 * Checks which files LeftoverSaveFiles takes for the remains of an interrupted save, and what it
 * moves to the trash. Two tables fix the name patterns alone; two folder tests then write real
 * files, set their modification times and run moveToTrash over them. Name, place and age all have
 * to fit: old files are dated an hour back, the cutoff lies 30 seconds ago, and a file just
 * written counts as part of a save still running. The folder tests check the moved count as well
 * as the files, so an extra move shows up.
 */
#include "song/LeftoverSaveFiles.h"
#include "core/PlatformTrash.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST (LeftoverSaveFiles, OnlyTheSongWritersTemporaryNamesCount)
{
    struct Case { const char* name; bool leftover; };
    // The accepted form is a name, _temp, one to eight lower-case hex digits, an optional copy
    // number such as (2), and .song at the very end. Nine digits, capitals, no digits or nothing
    // before _temp are refused, and My_temple fails because l is not a hex digit.
    const Case cases[] {
        { "Tune_temp1f3a9c.song", true },
        { "Tune_tempffffffff.song", true },
        { "My Song_temp0 (2).song", true },
        { "a_b_temp9.song", true },
        { "Tune.song", false },
        { "My_temple.song", false },
        { "Tune_temp.song", false },
        { "Tune_temp123456789.song", false },
        { "Tune_temp1f3a9c.song.bak", false },
        { "Tune_tempABC.song", false },
        { "_temp1.song", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (LeftoverSaveFiles::isLeftoverName (c.name), c.leftover) << c.name;
}

TEST (LeftoverSaveFiles, OldLeftoversBelowTheFolderGoToTheTrashAndNothingElseMoves)
{
    const auto songs = testenv::makeTempFolder ("leftovers");
    const auto hourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    auto write = [&] (const juce::String& path, bool old) {
        const auto f = songs.getChildFile (path);
        f.getParentDirectory().createDirectory();
        // The text breaks off inside a tag, as in a write cut short, even for the files that must
        // stay, so content cannot be what decides.
        EXPECT_TRUE (f.replaceWithText ("<?xml version=\"1.0\"?>\n<SongData audioFilename=\"x.wav\"><Be"));
        if (old)
        {
            EXPECT_TRUE (f.setLastModificationTime (hourAgo));
        }
        return f;
    };
    const auto leftover = write ("Rock/Band/Tune.tfsong/Tune_temp1f3a9c.song", true);
    const auto top = write ("Other_temp9 (2).song", true);
    // Matches the name pattern but is newer than the cutoff, so only its age keeps it.
    const auto running = write ("Rock/Now_temp77aa.song", false);
    const auto song = write ("Rock/Band/Tune.tfsong/Tune.song", true);
    const auto mine = write ("My_temple.song", true);

    EXPECT_EQ (LeftoverSaveFiles::moveToTrash (songs, juce::Time::getCurrentTime() - juce::RelativeTime::seconds (30)), 2);
    EXPECT_FALSE (leftover.exists());
    EXPECT_FALSE (top.exists());
    EXPECT_TRUE (PlatformTrash::getTrashFolder().getChildFile ("files").getChildFile ("Tune_temp1f3a9c.song").existsAsFile());
    for (const auto& kept : { running, song, mine })
        EXPECT_TRUE (kept.existsAsFile()) << kept.getFullPathName();
}

TEST (LeftoverSaveFiles, HiddenTemporaryNamesAreKnownByTheirTargetsExtension)
{
    struct Case { const char* name; const char* extension; bool leftover; };
    // A leading dot, a name before _temp, hex digits and the given extension are all needed; the
    // same .flac name is refused when .tfpl is asked for.
    const Case cases[] {
        { ".Drums_temp1f3a9c.flac", ".flac", true },
        { ".the rest_tempffffffff.wav", ".wav", true },
        { ".My List_temp0a2.tfpl", ".tfpl", true },
        { "Drums_temp1f3a9c.flac", ".flac", false },
        { ".Drums.flac", ".flac", false },
        { ".Drums_temp1f3a9c.flac", ".tfpl", false },
        { ".Drums_tempxyz.flac", ".flac", false },
        { "._temp1.flac", ".flac", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (LeftoverSaveFiles::isHiddenTemporaryName (c.name, c.extension), c.leftover) << c.name;
}

// A save of stems or a playlist killed part of the way leaves hidden
// temporary files and, for stems, the hidden folder the set was written
// into: those go to the trash from the stem cache, the packages' stem
// folders and the playlist folder; the stems and playlists themselves, a save
// running now, and hidden audio of the user's elsewhere (even behind a link
// in a package) stay.
TEST (LeftoverSaveFiles, KilledStemAndPlaylistSavesLeaveNothingBehind)
{
    const auto root = testenv::makeTempFolder ("leftover-stems");
    const auto songs = root.getChildFile ("Songs"), cache = root.getChildFile ("StemCache"), lists = root.getChildFile ("Playlists");
    const auto hourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    auto write = [&] (const juce::File& f, bool old) {
        f.getParentDirectory().createDirectory();
        EXPECT_TRUE (f.replaceWithText ("partial"));
        if (old)
        {
            EXPECT_TRUE (f.setLastModificationTime (hourAgo));
        }
        return f;
    };
    const auto staged = cache.getChildFile ("Band/Tune.stems/.saving-stems-1a2b3c");
    write (staged.getChildFile ("Drums.flac"), true);
    write (staged.getChildFile (".Bass_temp99aa.flac"), true);
    // Set after the writes, since adding files to a folder renews its modification time.
    EXPECT_TRUE (staged.setLastModificationTime (hourAgo));
    const auto running = cache.getChildFile ("Band/Now.stems/.saving-stems-77");
    write (running.getChildFile ("Drums.flac"), true);
    write (running.getChildFile ("Bass.flac"), false);   // still being written
    // The folder itself is made to look old, so only the newer Bass.flac inside can show that this
    // save is still running.
    EXPECT_TRUE (running.setLastModificationTime (hourAgo));

    // The staged folder counts once, together with the two files in it, so the expected total is
    // five.
    const juce::File gone[] = {
        write (cache.getChildFile ("Band/Tune.stems/.Vocals_temp5e6f.flac"), true),
        write (songs.getChildFile ("Band/Tune.tfsong/stems/.Drums_temp12.wav"), true),
        write (lists.getChildFile (".Practice_temp4d.tfpl"), true),
        write (songs.getChildFile ("Band/.Live_tempab.tfpl"), true),
        staged,
    };
    // Takes/.Solo_temp12.wav and Mine/.Drums_temp34.wav are old and match the name pattern; only
    // where they lie keeps them.
    const juce::File kept[] = {
        write (cache.getChildFile ("Band/Tune.stems/Vocals.flac"), true),
        write (cache.getChildFile ("Band/Tune.stems/.Bass_temp77.flac"), false),
        write (songs.getChildFile ("Band/Tune.tfsong/stems/Drums.wav"), true),
        write (songs.getChildFile ("Band/Takes/.Solo_temp12.wav"), true),
        write (lists.getChildFile ("Practice.tfpl"), true),
        write (root.getChildFile ("Mine/.Drums_temp34.wav"), true),
        running,
    };
    // A package's "stems" that links to the user's own folder is not walked into.
    songs.getChildFile ("Band/Link.tfsong").createDirectory();
    // The link sits where a package's stem folder would be, so following it would reach the old
    // .Drums_temp34.wav and take it.
    EXPECT_TRUE (root.getChildFile ("Mine").createSymbolicLink (songs.getChildFile ("Band/Link.tfsong/stems"), false));

    const auto before = juce::Time::getCurrentTime() - juce::RelativeTime::seconds (30);
    int moved = 0;
    for (auto [folder, isStemCache] : { std::pair { songs, false }, std::pair { cache, true }, std::pair { lists, false } })
        moved += LeftoverSaveFiles::moveToTrash (folder, before, {}, isStemCache);
    EXPECT_EQ (moved, (int) std::size (gone));
    for (const auto& f : gone)
        EXPECT_FALSE (f.exists()) << f.getFullPathName();
    for (const auto& f : kept)
        EXPECT_TRUE (f.exists()) << f.getFullPathName();
    EXPECT_TRUE (PlatformTrash::getTrashFolder().getChildFile ("files/.saving-stems-1a2b3c/Drums.flac").existsAsFile());
}
