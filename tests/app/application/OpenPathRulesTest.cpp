/*
 * Fixes how a path is sorted into a kind and which file a command line yields. Both tests make
 * real files in a temporary folder, since the answers depend on what exists on disk, and then run
 * a table of cases. classify receives its audio check as a function, so readsAudio settles here
 * which extensions count as audio.
 */
#include "application/OpenPathRules.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using Kind = OpenPathRules::Kind;

namespace
{
// hasFileExtension takes a semicolon-separated list and ignores case, so "Take.MOGG" counts as
// audio.
bool readsAudio (const juce::File& f) { return f.hasFileExtension ("wav;mp3;flac;ogg;mogg"); }

// Makes missing parent folders too, as "plain/Abc.tfsong" needs. The content is the same for each
// file, so only name and place can tell them apart.
juce::File makeFile (const juce::File& dir, const juce::String& relativePath)
{
    auto f = dir.getChildFile (relativePath);
    f.getParentDirectory().createDirectory();
    EXPECT_TRUE (f.replaceWithText ("x"));
    return f;
}
} // namespace

TEST (OpenPathRules, ClassifiesByKindOfPath)
{
    const auto dir = testenv::makeTempFolder ("open");
    const auto withSong = dir.getChildFile ("Abc.tfsong");
    // Makes Abc.tfsong a folder holding a song of the same name, which is what a complete package
    // looks like.
    makeFile (dir, "Abc.tfsong/Abc.song");
    const auto emptyPackage = dir.getChildFile ("Empty.tfsong");
    emptyPackage.createDirectory();

    struct Case
    {
        juce::File path;
        Kind kind;
    };
    // Case matters for MIDI but not for songs: "Song.MID" is not recognised, "tune.SONG" is. A
    // .txt file is a beat file unless its name marks it as segments. A plain file ending in
    // .tfsong is no package, and a missing or empty path counts as a folder.
    const Case cases[] = {
        { makeFile (dir, "take.wav"), Kind::audioFile },
        { makeFile (dir, "Take.MOGG"), Kind::audioFile },
        { makeFile (dir, "tune.song"), Kind::songFile },
        { makeFile (dir, "tune.SONG"), Kind::songFile },
        { makeFile (dir, "set.tfpl"), Kind::playlist },
        { makeFile (dir, "words.lrc"), Kind::lyricsLrc },
        { makeFile (dir, "chords.lab"), Kind::labelFile },
        { makeFile (dir, "verse.secs"), Kind::labelFile },
        { makeFile (dir, "my-segments.txt"), Kind::labelFile },
        { makeFile (dir, "song.txt"), Kind::beatFile },
        { makeFile (dir, "grid.beats"), Kind::beatFile },
        { makeFile (dir, "song.mid"), Kind::midiFile },
        { makeFile (dir, "song.midi"), Kind::midiFile },
        { makeFile (dir, "Song.MID"), Kind::notRecognised },
        { makeFile (dir, "plain/Abc.tfsong"), Kind::notRecognised },
        { makeFile (dir, "readme.md"), Kind::notRecognised },
        { dir, Kind::folder },
        { dir.getChildFile ("missing.song"), Kind::folder },
        { juce::File(), Kind::folder },
        { emptyPackage, Kind::folder },
    };
    for (auto& c : cases)
        EXPECT_EQ (OpenPathRules::classify (c.path, readsAudio).kind, c.kind) << c.path.getFullPathName();

    // A package is reported as the song file inside it, not as the folder.
    const auto package = OpenPathRules::classify (withSong, readsAudio);
    EXPECT_EQ (package.kind, Kind::songFile);
    EXPECT_EQ (package.path, withSong.getChildFile ("Abc.song"));
    EXPECT_EQ (OpenPathRules::classify (emptyPackage, readsAudio).path, juce::File())
        << "a package without its song file reports no files";
}

TEST (OpenPathRules, CommandLineGivesTheFirstExistingFile)
{
    const auto dir = testenv::makeTempFolder ("cmdline");
    const auto spaced = makeFile (dir, "my song.wav");
    const auto first = makeFile (dir, "a.wav");
    const auto second = makeFile (dir, "b.wav");
    // Also creates the folder "sub", which one case names before a real file.
    makeFile (dir, "sub/c.wav");

    struct Case
    {
        juce::String line;
        juce::File expected;
    };
    // Relative names are looked up in dir. For "missing.wav b.wav" the first name doesn't exist,
    // so b.wav is returned. An empty expected value means that no file was found.
    const Case cases[] = {
        { "a.wav", first },
        { "  a.wav b.wav ", first },
        { "missing.wav b.wav", second },
        { "\"my song.wav\"", spaced },
        { "my song.wav", {} },                       // unquoted blanks split the path
        { "sub a.wav", first },                      // a folder is passed over
        { first.getFullPathName(), first },          // absolute paths stay as they are
        { "-psn_0_123 a.wav", {} },                  // an option line is ignored entirely
        { "   -x a.wav", {} },
        { "\t\n", {} },
        { "", {} },
    };
    for (auto& c : cases)
        EXPECT_EQ (OpenPathRules::fileFromCommandLine (c.line, dir), c.expected) << c.line;
}
