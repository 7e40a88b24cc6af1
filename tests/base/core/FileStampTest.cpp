#include "core/FileStamp.h"
#include "core/FileSync.h"

#include "support/TestEnvironment.h"

#include <functional>
#include <gtest/gtest.h>

// Whatever writes a file between two stamps makes them differ, even within
// the same second and at the same size; reading it, or nothing, does not.
TEST (FileStamp, AnyWriteBetweenTwoStampsMakesThemDiffer)
{
    const auto folder = testenv::makeTempFolder ("file-stamp");
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> act;
        bool differs;
    };
    const Case cases[] = {
        { "nothing", [] (const juce::File&) {}, false },
        { "read", [] (const juce::File& f) { (void) f.loadFileAsString(); }, false },
        { "replaced through a temporary file", [] (const juce::File& f) { FileSync::writeTextThroughTemporary (f, "<SongData b=\"2\"/>"); }, true },
        { "overwritten in place, same size", [] (const juce::File& f) {
              juce::FileOutputStream out (f);
              out.setPosition (0);
              out.writeText ("<SongData a=\"2\"/>", false, false, nullptr); }, true },
        { "deleted", [] (const juce::File& f) { f.deleteFile(); }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = folder.getChildFile ("song.song");
        ASSERT_TRUE (file.replaceWithText ("<SongData a=\"1\"/>"));
        const auto before = FileStamp::of (file);
        EXPECT_TRUE (before.exists && before.regular);
        c.act (file);
        EXPECT_EQ (FileStamp::of (file) != before, c.differs);
    }

    // Nothing there is one stamp; a file made there is another.
    const auto absent = folder.getChildFile ("new.song");
    const auto none = FileStamp::of (absent);
    EXPECT_FALSE (none.exists);
    EXPECT_EQ (FileStamp::of (absent), none);
    ASSERT_TRUE (absent.replaceWithText ("x"));
    EXPECT_NE (FileStamp::of (absent), none);
}
