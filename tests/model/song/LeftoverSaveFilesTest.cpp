#include "song/LeftoverSaveFiles.h"
#include "core/PlatformTrash.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST (LeftoverSaveFiles, OnlyTheSongWritersTemporaryNamesCount)
{
    struct Case { const char* name; bool leftover; };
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
        EXPECT_TRUE (f.replaceWithText ("<?xml version=\"1.0\"?>\n<SongData audioFilename=\"x.wav\"><Be"));
        if (old)
            EXPECT_TRUE (f.setLastModificationTime (hourAgo));
        return f;
    };
    const auto leftover = write ("Rock/Band/Tune.tfsong/Tune_temp1f3a9c.song", true);
    const auto top = write ("Other_temp9 (2).song", true);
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
