/*
 * Runs BoundedFileReader over a table of paths, from plain files to pipes, devices and files in
 * /proc, and compares the outcome with the reason expected for each. The type check that works
 * without reading is tested on the same paths. A second test writes one text in several encodings
 * and checks that it is decoded alike. The tests rely on POSIX calls and on /proc, so they need
 * Linux.
 */
#include "core/BoundedFileReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

// Each kind of path a user may name, read with a small bound: only regular
// files within the bound are read, and nothing blocks or runs on without end.
TEST (BoundedFileReader, ReadsRegularFilesWithinTheBoundAndRefusesTheRest)
{
    const auto dir = juce::File::createTempFile ("bounded-read");
    ASSERT_TRUE (dir.createDirectory());
    constexpr juce::int64 bound = 1000;

    struct Case
    {
        const char* name;
        // Called only when its row is reached, so each path is created just before it is read.
        std::function<juce::File()> make;
        const char* why;   // empty: read whole
        juce::int64 size;  // bytes read, when read
    };
    const auto textFile = [dir] (const char* name, int bytes) {
        // The folder is captured by value because the returned function runs later, from the
        // table. Each x is one byte in UTF-8, so the count is also the file size.
        return [dir, name, bytes] {
            const auto f = dir.getChildFile (name);
            f.replaceWithText (juce::String::repeatedString ("x", bytes));
            return f;
        };
    };
    const Case cases[] {
        { "empty", textFile ("empty.txt", 0), "", 0 },
        { "at the bound", textFile ("full.txt", (int) bound), "", bound },
        { "one byte past the bound", textFile ("over.txt", (int) bound + 1), "larger than 1000 bytes", 0 },
        { "sparse file of a terabyte", [dir] {
              // The cast comes before the shift because 1 << 40 does not fit in an int. The file
              // has a size but hardly uses any disk space.
              const auto f = dir.getChildFile ("huge.lrc");
              f.create();
              EXPECT_EQ (::truncate (f.getFullPathName().toRawUTF8(), (off_t) 1 << 40), 0);
              return f; }, "larger than 1000 bytes", 0 },
        { "a file that says it is empty but is not", [] { return juce::File ("/proc/self/stat"); }, "", -1 },
        { "a file that says it is empty and runs past the bound", [] { return juce::File ("/proc/self/maps"); }, "larger than", 0 },
        { "named pipe without a writer", [dir] {
              // Opening a pipe for reading normally blocks until a writer appears, so a reader
              // that opened it first would hang the test here.
              const auto f = dir.getChildFile ("pipe.wav");
              EXPECT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0);
              return f; }, "named pipe, not a regular file", 0 },
        { "link to an endless device", [dir] {
              // The link has to be followed to learn its target's type; reading from /dev/zero
              // never reaches an end.
              const auto f = dir.getChildFile ("zero.song");
              EXPECT_EQ (::symlink ("/dev/zero", f.getFullPathName().toRawUTF8()), 0);
              return f; }, "device, not a regular file", 0 },
        { "folder", [dir] { const auto f = dir.getChildFile ("folder.tfpl"); f.createDirectory(); return f; }, "folder, not a file", 0 },
        { "missing", [dir] { return dir.getChildFile ("missing.lab"); }, "does not exist", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = c.make();
        const auto result = BoundedFileReader::read (file, bound);
        const auto why = BoundedFileReader::whyNotARegularFile (file);
        if (juce::String (c.why).isEmpty())
        {
            EXPECT_TRUE (result.ok()) << result.error;
            EXPECT_TRUE (why.isEmpty()) << why;
            // A size of -1 stands for contents that vary from run to run. Files in /proc report a
            // size of 0, so a reader that trusted the size would return nothing.
            if (c.size >= 0)
                EXPECT_EQ ((juce::int64) result.data.getSize(), c.size);
            else
                EXPECT_GT (result.data.getSize(), 0u);
        }
        else
        {
            EXPECT_FALSE (result.ok());
            EXPECT_TRUE (result.error.contains (c.why)) << result.error;
            // A refusal hands back no partial data, even if the bound was only passed while
            // reading.
            EXPECT_EQ (result.data.getSize(), 0u);
            // The type alone says as much, without opening the path.
            if (! juce::String (c.why).contains ("larger"))
            {
                EXPECT_TRUE (why.contains (c.why)) << why;
            }
        }
    }
    dir.deleteRecursively();
}

// Text is decoded as the framework's own file reading decodes it.
TEST (BoundedFileReader, DecodesTextAsTheFrameworkDoes)
{
    const auto dir = juce::File::createTempFile ("bounded-text");
    ASSERT_TRUE (dir.createDirectory());
    // The accented letter takes two bytes and the note sign three, so a decoder working byte by
    // byte would give a different text.
    const juce::String words (juce::CharPointer_UTF8 ("caf\xc3\xa9 [00:01.00] \xe2\x99\xab"));
    const std::pair<const char*, std::function<void (const juce::File&)>> writers[] {
        { "UTF-8", [&] (const juce::File& f) { f.replaceWithText (words, false, false); } },
        { "UTF-8 behind its mark", [&] (const juce::File& f) { f.replaceWithText (words, false, true); } },
        { "UTF-16 behind its mark", [&] (const juce::File& f) { f.replaceWithText (words, true, true); } },
    };
    for (const auto& [name, write] : writers)
    {
        SCOPED_TRACE (name);
        const auto file = dir.getChildFile ("lyric.lrc");
        write (file);
        const auto read = BoundedFileReader::readText (file, 1 << 20);
        ASSERT_TRUE (read.ok()) << read.error;
        // The first check ties the result to the framework, the second to the real words, so both
        // being wrong in the same way would not pass.
        EXPECT_EQ (read.text, file.loadFileAsString());
        EXPECT_EQ (read.text, words);
    }
    dir.deleteRecursively();
}
