#include "core/FileSync.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST (FileSync, AWrittenTemporaryReplacesItsTargetOnlyWhenItCanBeFlushed)
{
    const auto folder = testenv::makeTempFolder ("sync");
    const auto target = folder.getChildFile ("Song.song");
    ASSERT_TRUE (target.replaceWithText ("old"));
    {
        juce::TemporaryFile temp (target, juce::TemporaryFile::putNumbersInBrackets);
        ASSERT_TRUE (temp.getFile().replaceWithText ("new"));
        EXPECT_TRUE (FileSync::replaceTargetWithTemporary (temp));
    }
    EXPECT_EQ (target.loadFileAsString(), "new");
    {
        // Nothing was written: the target stays.
        juce::TemporaryFile temp (target, juce::TemporaryFile::putNumbersInBrackets);
        EXPECT_FALSE (FileSync::replaceTargetWithTemporary (temp));
    }
    EXPECT_EQ (target.loadFileAsString(), "new");
    EXPECT_TRUE (FileSync::syncFolder (folder));
    EXPECT_FALSE (FileSync::syncFile (folder.getChildFile ("missing")));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file is left";
}

TEST (FileSync, AWriteThroughATemporaryFileReplacesTheTargetOnlyWhenTheWriterSucceeds)
{
    const auto folder = testenv::makeTempFolder ("write-through");
    const auto target = folder.getChildFile ("List.m3u");
    ASSERT_TRUE (target.replaceWithText ("old"));

    // A writer that fails half way leaves the old file and no temporary one.
    juce::File used;
    EXPECT_FALSE (FileSync::writeThroughTemporary (target, juce::TemporaryFile::useHiddenFile, [&] (const juce::File& temp) {
        used = temp;
        return temp.replaceWithText ("partial") && false;
    }));
    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_EQ (used.getParentDirectory(), folder) << "written beside the target, so the rename stays on one disk";
    EXPECT_TRUE (used.getFileName().startsWithChar ('.')) << used.getFileName();
    EXPECT_FALSE (used.exists());

    EXPECT_TRUE (FileSync::writeThroughTemporary (target, 0, [] (const juce::File& temp) { return temp.replaceWithText ("new"); }));
    EXPECT_EQ (target.loadFileAsString(), "new");

    // A folder that is gone: nothing to write into, and nothing made.
    const auto lost = folder.getChildFile ("gone").getChildFile ("List.m3u");
    EXPECT_FALSE (FileSync::writeThroughTemporary (lost, 0, [] (const juce::File& temp) { return temp.replaceWithText ("x"); }));
    EXPECT_FALSE (lost.getParentDirectory().exists());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}
