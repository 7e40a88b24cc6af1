/*
 * Checks the debug files of the chord analysis byte by byte, along with the file names and label
 * lines that go with them. For the layout, the writers produce files in a temporary folder,
 * bytesOf reads them back, and Bytes builds the expected content independently of the writers. The
 * remaining tests cover replacing a file, refusing names outside the folder, failing on an
 * unwritable path, and naming a chord's bass note.
 */
#include "harmony/AnalysisDebugWriter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <sstream>

namespace
{
    std::vector<unsigned char> bytesOf (const juce::File& f)
    {
        juce::MemoryBlock m;
        // The result of loading is not checked: a missing file gives an empty vector, which then
        // fails the comparison.
        f.loadFileAsData (m);
        auto* p = static_cast<const unsigned char*> (m.getData());
        return std::vector<unsigned char> (p, p + m.getSize());
    }

    // The expected file, built field by field in little-endian order.
    struct Bytes
    {
        std::vector<unsigned char> v;
        // A header takes six bytes: four characters and a 16-bit 1. The text must have at least
        // four characters, and its terminating zero is not written.
        Bytes& tag (const char* t) { v.insert (v.end(), t, t + 4); return i16 (1); }
        Bytes& u8 (unsigned char b) { v.push_back (b); return *this; }
        Bytes& i16 (int16_t x) { return raw (&x, 2); }
        Bytes& i32 (int32_t x) { return raw (&x, 4); }
        Bytes& f32 (float x) { return raw (&x, 4); }
        Bytes& f64 (double x) { return raw (&x, 8); }
        Bytes& raw (const void* p, size_t n)
        {
            // raw copies values as they lie in memory, which matches the file's order only on a
            // little-endian machine. On others the build stops here.
            static_assert (std::endian::native == std::endian::little);
            auto* b = static_cast<const unsigned char*> (p);
            v.insert (v.end(), b, b + n);
            return *this;
        }
    };

    Block2d<float> twoByThree()
    {
        Block2d<float> m (2, 3);
        // Fills the block in storage order with -1.0, -0.5, 0.0, 0.5, 1.0 and 1.5, values that a
        // float holds exactly and that differ, so a swapped element would show.
        for (int i = 0; i < 6; ++i)
            m.data[(size_t) i] = 0.5f * (float) i - 1.0f;
        return m;
    }
}

class AnalysisDebugWriterTest : public ::testing::Test
{
protected:
    // Also removes dir when a test has put a plain file in its place.
    void TearDown() override { dir.deleteRecursively(); }
    juce::File dir = juce::File::createTempFile ("debug-writer");
};

TEST_F (AnalysisDebugWriterTest, FilesHaveTheirByteLayout)
{
    const std::vector<float> v { 1.5f, -2.0f, 0.25f };
    const auto m = twoByThree();
    const std::vector<double> times { 0.0, 0.75 };

    // createTempFile only picks a name, so neither dir nor sub exists yet. The writers have to
    // create the missing folders themselves.
    auto file = [&] (const char* name) { return dir.getChildFile ("sub").getChildFile (name); };
    ASSERT_TRUE (AnalysisDebugWriter::writeVector (file ("empty.vect"), v.data(), v.data()));
    ASSERT_TRUE (AnalysisDebugWriter::writeVector (file ("v.vect"), v.data(), v.data() + v.size()));
    ASSERT_TRUE (AnalysisDebugWriter::writePitchSpectrum (file ("empty.pspc"), {}, 0.1f, 32.7f, 5000.0f, 5));
    ASSERT_TRUE (AnalysisDebugWriter::writePitchSpectrum (file ("m.pspc"), m, 0.1f, 32.7f, 5000.0f, 60));
    ASSERT_TRUE (AnalysisDebugWriter::writeChroma (file ("empty.bchr"), {}, {}));
    ASSERT_TRUE (AnalysisDebugWriter::writeChroma (file ("m.bchr"), m, times));
    ASSERT_TRUE (AnalysisDebugWriter::writeFrameChroma (file ("m.chroma"), m, 0.25f));

    // Appends to the builder it is given and returns a copy, so calling it twice on one builder
    // would add the matrix twice. The '2' is written as a character, not as the number 2.
    auto matrix = [&] (Bytes& b) {
        b.u8 ('2').i32 (2).i32 (3).i32 (3);
        for (float x : m.data)
            b.f32 (x);
        return b;
    };
    Bytes vect;
    vect.tag ("vect").u8 ('2').i32 (3).f32 (1.5f).f32 (-2.0f).f32 (0.25f);
    Bytes spectrum;
    spectrum.tag ("pspc").f32 (0.1f).f32 (32.7f).f32 (5000.0f).i32 (60);
    Bytes bchr;
    bchr.tag ("bchr").u8 ('3').i32 (2).f64 (0.0).f64 (0.75);
    Bytes chroma;
    // Frame chroma carries the same tag as the pitch spectrum but has just one float before the
    // matrix, so the tag alone does not tell the two layouts apart.
    chroma.tag ("pspc").f32 (0.25f);

    struct Case
    {
        const char* name;
        std::vector<unsigned char> expected;
    };
    const Case cases[] {
        { "empty.vect", Bytes().tag ("vect").u8 ('2').i32 (0).v },
        { "v.vect", vect.v },
        { "empty.pspc", Bytes().tag ("pspc").f32 (0.1f).f32 (32.7f).f32 (5000.0f).i32 (5).u8 ('2').i32 (0).i32 (0).i32 (0).v },
        { "m.pspc", matrix (spectrum).v },
        { "empty.bchr", Bytes().tag ("bchr").u8 ('3').i32 (0).u8 ('2').i32 (0).i32 (0).i32 (0).v },
        { "m.bchr", matrix (bchr).v },
        { "m.chroma", matrix (chroma).v },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (bytesOf (file (c.name)), c.expected);
    }
    // The sizes add up from the fields: 6 + 1 + 4 = 11 for the vector, 6 + 12 + 4 + 1 + 12 = 35
    // for the spectrum, and 6 + 1 + 4 + 1 + 12 = 24 for the chroma.
    EXPECT_EQ (bytesOf (file ("empty.vect")).size(), 11u);
    EXPECT_EQ (bytesOf (file ("empty.pspc")).size(), 35u);
    EXPECT_EQ (bytesOf (file ("empty.bchr")).size(), 24u);
}

TEST_F (AnalysisDebugWriterTest, ReplacesALongerFile)
{
    const auto f = dir.getChildFile ("x.vect");
    ASSERT_TRUE (dir.createDirectory().wasOk());
    ASSERT_TRUE (f.replaceWithText (juce::String::repeatedString ("z", 100)));
    // Two null pointers are an empty vector. The file must shrink from 100 bytes to 11, since
    // writing over its start alone would leave old bytes behind.
    ASSERT_TRUE (AnalysisDebugWriter::writeVector (f, nullptr, nullptr));
    EXPECT_EQ (f.getSize(), 11);
}

TEST_F (AnalysisDebugWriterTest, NamesThatLeaveTheFolderGiveNoFile)
{
    struct Case
    {
        const char* name;
        bool inside;
    };
    const Case cases[] {
        { "song_0.chroma", true }, { "..hidden", true }, { "", false }, { ".", false }, { "..", false },
        { "../escape.chroma", false }, { "a/../../b", false }, { "/etc/passwd", false }, { "a\\..\\b", false },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto f = AnalysisDebugWriter::fileInside (dir, c.name);
        if (c.inside)
            EXPECT_EQ (f.getParentDirectory(), dir);
        else
            EXPECT_EQ (f, juce::File());
    }
    EXPECT_EQ (AnalysisDebugWriter::fileInside ({}, "x"), juce::File());
}

TEST_F (AnalysisDebugWriterTest, UnwritablePathIsReportedAndSkipped)
{
    // With a plain file where the folder should be, nothing can be created below it. The last
    // check shows that the writer leaves that file in place.
    ASSERT_TRUE (dir.replaceWithText ("a file, not a folder"));
    const std::vector<float> v { 1.0f };
    EXPECT_FALSE (AnalysisDebugWriter::writeVector (dir.getChildFile ("x.vect"), v.data(), v.data() + 1));
    EXPECT_FALSE (AnalysisDebugWriter::writeChroma (juce::File(), {}, {}));
    EXPECT_TRUE (dir.existsAsFile());
}

TEST (AnalysisDebugWriter, ChordLabLineNamesTheBassAboveTheRoot)
{
    const std::vector<std::string> labels { "C:maj", "N", "A:min7", "Bb:7" };
    struct Case { int label; int bass; const char* line; };
    // The bass is a pitch class with C as 0, and the suffix is its distance above the root,
    // wrapped at 12. For A:min7 with bass 7, 7 - 9 + 12 = 10 gives b7; for Bb:7 with bass 2, 2 -
    // 10 + 12 = 4 gives 3.
    const Case cases[] = {
        { 0, 4, "1.5 2.25 C:maj/3\n" },
        { 0, 0, "1.5 2.25 C:maj\n" },     // bass on the root
        { 0, -1, "1.5 2.25 C:maj\n" },    // no bass
        { 1, 4, "1.5 2.25 N\n" },         // no chord has no bass
        { 2, 7, "1.5 2.25 A:min7/b7\n" },
        { 3, 2, "1.5 2.25 Bb:7/3\n" },
        { 3, 9, "1.5 2.25 Bb:7/7\n" },
    };
    for (const auto& c : cases)
    {
        std::ostringstream out;
        EXPECT_TRUE (AnalysisDebugWriter::writeChordLabLine (out, c.label, labels, c.bass, 1.5, 2.25));
        EXPECT_EQ (out.str(), c.line);
    }
    std::ostringstream out;
    // 4 is one past the last label. Both bad indexes write to the same stream, so the empty check
    // at the end covers them together.
    EXPECT_FALSE (AnalysisDebugWriter::writeChordLabLine (out, 4, labels, -1, 0, 1));
    EXPECT_FALSE (AnalysisDebugWriter::writeChordLabLine (out, -1, labels, -1, 0, 1));
    EXPECT_TRUE (out.str().empty());
}
