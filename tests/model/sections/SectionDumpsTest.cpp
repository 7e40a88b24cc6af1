/*
 * Pins down the dump writers byte for byte and text for text, since a changed layout would still
 * write without complaint. It also checks how folder and name are joined into a path, and that an
 * empty or unusable path makes the writers do nothing.
 */
#include "sections/SectionDumps.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>

TEST (SectionDumps, BlokLayoutOfASmallMatrix)
{
    const auto folder = testenv::makeTempFolder ("blok");
    Block2d<float> m (3, 2);
    for (size_t i = 0; i < m.data.size(); ++i)
        m.data[i] = (float) i + 0.5f;
    const auto file = folder.getChildFile ("m.mat");
    WriteBlock (file.getFullPathName().toStdString(), m);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // 4 bytes of tag, 3 single bytes, three 32-bit integers and six floats: 4 + 3 + 12 + 24 = 43.
    ASSERT_EQ (bytes.getSize(), 43u);
    const auto* b = static_cast<const unsigned char*> (bytes.getData());
    EXPECT_EQ (std::string ((const char*) b, 4), "blok");
    EXPECT_EQ (b[4], 1);
    EXPECT_EQ (b[5], 0);
    EXPECT_EQ (b[6], 0x32);
    int32_t header[3];
    // The integers start at offset 7, which is not aligned for int32_t, so they are copied out
    // instead of read through a cast pointer.
    std::memcpy (header, b + 7, sizeof (header));
    EXPECT_EQ (header[0], 3);
    EXPECT_EQ (header[1], 2);
    EXPECT_EQ (header[2], 2);
    float values[6];
    std::memcpy (values, b + 19, sizeof (values));
    EXPECT_EQ (values[5], 5.5f);
}

TEST (SectionDumps, SectionsTextFile)
{
    const auto folder = testenv::makeTempFolder ("sections");
    // Missing parent folders are made.
    const auto file = folder.getChildFile ("merged/deeper/level.sections");
    std::vector<SectionSegment> segments (2);
    segments[0].end = 7.5f;
    segments[0].label = "3";
    segments[1].start = 7.5f;
    segments[1].end = 12.345678f;
    segments[1].label = "12";

    WriteSections (file.getFullPathName().toStdString(), segments);
    // Times are rounded to five decimals: 12.345678 becomes 12.34568.
    EXPECT_EQ (file.loadFileAsString(), "0.00000 7.50000 3\n7.50000 12.34568 12\n");

    // An empty list replaces the earlier content and leaves a file of zero bytes.
    WriteSections (file.getFullPathName().toStdString(), {});
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getSize(), 0);
}

TEST (SectionDumps, DumpPathsStayInTheirFolder)
{
    EXPECT_EQ (sectionDumpPath ("/tmp/dumps", "/ssm.mat"), "/tmp/dumps/ssm.mat");
    EXPECT_EQ (sectionDumpPath ("/tmp/dumps", "/merged/fused_level2.sections"), "/tmp/dumps/merged/fused_level2.sections");
    // No folder, or a name leading out of it, gives no path, which every writer skips.
    EXPECT_EQ (sectionDumpPath ("", "/ssm.mat"), "");
    EXPECT_EQ (sectionDumpPath ("/tmp/dumps", "/../ssm.mat"), "");
    // One folder down and two up ends above the dump folder, even though the name starts inside
    // it.
    EXPECT_EQ (sectionDumpPath ("/tmp/dumps", "/merged/../../x"), "");

    WriteBlock ("", Block2d<float> (1, 1));
    WriteSections ("", {});
    EXPECT_FALSE (juce::File ("/ssm.mat").exists());

    // A folder that cannot be made is skipped without throwing.
    const auto folder = testenv::makeTempFolder ("blocked");
    // A plain file stands where a parent folder would be needed, so "sub" cannot be created below
    // it.
    const auto blocker = folder.getChildFile ("file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    EXPECT_NO_THROW (WriteSections (blocker.getChildFile ("sub/level.sections").getFullPathName().toStdString(), {}));
}
