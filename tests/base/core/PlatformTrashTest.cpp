/*
 * Sends real files from a temporary folder to the trash and reads back what arrived: the item
 * under files and its record under info. The steps build on each other, since the second item gets
 * its numbered name only because the first still occupies the plain one. The last part breaks the
 * trash on purpose and checks that the item survives.
 */
#include "core/PlatformTrash.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST (PlatformTrash, MovesItemsWithARecordAndNeverDeletesWhenItCannot)
{
    const auto folder = testenv::makeTempFolder ("trash");
    // The space and the percent sign test the record: its Path line must carry them as %20 and
    // %25, while the name under files stays unescaped.
    const auto item = folder.getChildFile ("a b%.song");
    ASSERT_TRUE (item.replaceWithText ("first"));
    ASSERT_TRUE (PlatformTrash::moveToTrash (item));
    EXPECT_FALSE (item.exists());

    // A second item of the same name gets its own slot.
    ASSERT_TRUE (item.replaceWithText ("second"));
    ASSERT_TRUE (PlatformTrash::moveToTrash (item));
    const auto files = PlatformTrash::getTrashFolder().getChildFile ("files");
    EXPECT_EQ (files.getChildFile ("a b%.song").loadFileAsString(), "first");
    EXPECT_EQ (files.getChildFile ("a b%.song.2").loadFileAsString(), "second");
    const auto record = PlatformTrash::getTrashFolder().getChildFile ("info/a b%.song.trashinfo").loadFileAsString();
    EXPECT_TRUE (record.startsWith ("[Trash Info]\n"));
    EXPECT_TRUE (record.contains ("Path=" + folder.getFullPathName() + "/a%20b%25.song\n"));
    EXPECT_TRUE (record.contains ("DeletionDate="));

    EXPECT_FALSE (PlatformTrash::moveToTrash (folder.getChildFile ("missing")));

    // A trash that cannot be made leaves the item where it is.
    const auto blocker = folder.getChildFile ("not-a-folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    const auto saved = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // The data home now names a regular file, so no trash folder can be created beneath it and the
    // move has to fail.
    setenv ("XDG_DATA_HOME", blocker.getFullPathName().toRawUTF8(), 1);
    ASSERT_TRUE (item.replaceWithText ("kept"));
    EXPECT_FALSE (PlatformTrash::moveToTrash (item));
    // The environment belongs to the whole process, so the old value goes back before other tests
    // look up the trash.
    setenv ("XDG_DATA_HOME", saved.toRawUTF8(), 1);
    EXPECT_EQ (item.loadFileAsString(), "kept");
}
