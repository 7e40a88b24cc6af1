/*
 * Checks how FileSync puts new contents in place of a file: they go to a temporary file beside the
 * target, which then replaces it in one step. Each test starts from a target holding old text and
 * looks at three things after a success or a failure: the target's contents, the returned value
 * and what is left in the folder.
 */
#include "core/FileSync.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST (FileSync, AWrittenTemporaryReplacesItsTargetOnlyWhenItCanBeFlushed)
{
    const auto folder = testenv::makeTempFolder ("sync");
    const auto target = folder.getChildFile ("Song.song");
    ASSERT_TRUE (target.replaceWithText ("old"));
    {
        // The inner scope matters: the TemporaryFile's destructor removes whatever is still at its
        // path, and that must have happened before the files are counted below.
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
    // A file that cannot be opened is reported as a failure, not passed over as if it had been
    // flushed.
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
        // The text really is written before the writer reports failure, so there is a half-made
        // file to clean up.
        return temp.replaceWithText ("partial") && false;
    }));
    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_EQ (used.getParentDirectory(), folder) << "written beside the target, so the rename stays on one disk";
    EXPECT_TRUE (used.getFileName().startsWithChar ('.')) << used.getFileName();
    EXPECT_FALSE (used.exists());

    // The callback's result decides: true lets the temporary file replace the target.
    EXPECT_TRUE (FileSync::writeThroughTemporary (target, 0, [] (const juce::File& temp) { return temp.replaceWithText ("new"); }));
    EXPECT_EQ (target.loadFileAsString(), "new");

    // A folder that is gone: nothing to write into, and nothing made.
    const auto lost = folder.getChildFile ("gone").getChildFile ("List.m3u");
    EXPECT_FALSE (FileSync::writeThroughTemporary (lost, 0, [] (const juce::File& temp) { return temp.replaceWithText ("x"); }));
    EXPECT_FALSE (lost.getParentDirectory().exists());
    // Folders are counted too, so the one entry left is List.m3u and no missing parent was created
    // on the way.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST (FileSync, ATextWrittenThroughATemporaryFileKeepsItsBytesOrTakesTheLineEndingsAsked)
{
    const auto folder = testenv::makeTempFolder ("write-text");
    const auto target = folder.getChildFile ("song.lab");
    ASSERT_TRUE (target.replaceWithText ("old"));

    // Without a line ending argument the mixed endings must survive as they are.
    EXPECT_TRUE (FileSync::writeTextThroughTemporary (target, "0 1 C\r\n1 2 G\n"));
    EXPECT_EQ (target.loadFileAsString(), "0 1 C\r\n1 2 G\n");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (target.loadFileAsData (bytes));
    // Seven bytes for the first line with its \r\n and six for the second with its \n. A UTF-8
    // mark would make it 16.
    EXPECT_EQ ((int) bytes.getSize(), 13) << "UTF-8 without a byte-order mark";

    // Now both kinds of ending become \n, and the \r\n must not turn into two line breaks.
    EXPECT_TRUE (FileSync::writeTextThroughTemporary (target, "a\r\nb\n", "\n"));
    EXPECT_EQ (target.loadFileAsString(), "a\nb\n");

    // A folder that is gone: false with the stream's reason, nothing made.
    juce::String error;
    const auto lost = folder.getChildFile ("gone").getChildFile ("song.lab");
    // The null line ending means keep the text as it is; it is spelled out only to reach the error
    // argument.
    EXPECT_FALSE (FileSync::writeTextThroughTemporary (lost, "x", nullptr, &error));
    EXPECT_TRUE (error.isNotEmpty());
    EXPECT_FALSE (lost.getParentDirectory().exists());
    EXPECT_EQ (target.loadFileAsString(), "a\nb\n");
}
