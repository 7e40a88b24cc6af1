/*
 * Checks that a written temporary file replaces its target, that an unwritten one leaves the
 * target alone, and that syncing works on a folder but fails on a missing file.
 */
#include "document/core/FileSync.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST (FileSync, AWrittenTemporaryReplacesItsTargetOnlyWhenItCanBeFlushed)
{
    const auto folder = testenv::makeTempFolder ("sync");
    const auto target = folder.getChildFile ("Song.song");
    ASSERT_TRUE (target.replaceWithText ("old"));
    {
        // The temporary lies beside its target and deletes what is left of it when the block ends;
        // the file count at the end relies on this.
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
