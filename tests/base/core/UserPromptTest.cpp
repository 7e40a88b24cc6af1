/*
 * Runs UserPrompt::startForChooser over a table of starting points and compares the resulting full
 * paths. When opening, a start that does not exist gives way to the nearest existing folder above
 * it. When saving, the name of a new file is kept even though nothing exists there yet.
 */
#include "core/UserPrompt.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

// File choosers open somewhere that exists: a missing folder never shows up as
// a file name, and no start never means the process's working folder.
TEST (UserPrompt, FileChoosersStartInAFolderThatExists)
{
    const auto dir = testenv::makeTempFolder ("prompt-start");
    const auto song = dir.getChildFile ("song.song");
    ASSERT_TRUE (song.replaceWithText ("x"));
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // Never created on disk, so the cases built on it must fall back to dir.
    const auto missing = dir.getChildFile ("Music");

    struct Case
    {
        const char* what;
        juce::File start;
        bool saving;
        juce::File expected;
    };
    // Saving to Music/new.lrc keeps the name but drops the missing folder, which gives new.lrc
    // directly in dir. Opening Music/a/b/tune.wav climbs past three missing folders and loses the
    // file name too.
    const Case cases[] = {
        { "no start", {}, false, home },
        { "no start, saving", {}, true, home },
        { "an existing folder", dir, false, dir },
        { "an existing file", song, false, song },
        { "a missing folder", missing, false, dir },
        { "a missing folder, saving", missing, true, dir },
        { "a missing file deep down", missing.getChildFile ("a/b/tune.wav"), false, dir },
        { "a new file to save", dir.getChildFile ("new.beats"), true, dir.getChildFile ("new.beats") },
        { "a new file in a missing folder", missing.getChildFile ("new.lrc"), true, dir.getChildFile ("new.lrc") },
    };
    for (const auto& c : cases)
        EXPECT_EQ (UserPrompt::startForChooser (c.start, c.saving).getFullPathName(), c.expected.getFullPathName()) << c.what;
}
