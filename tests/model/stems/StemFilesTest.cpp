// The stem file rules without a model: stem names that are no file names,
// where songs in different folders cache their stems, which file is a
// track's when several are, and what counts as a stem folder.
#include "stems/StemFiles.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <functional>

namespace
{
    // Paths only: none of these need to exist.
    const juce::File cache ("/data/StemCache");
    const juce::File songDir ("/data/Songs");

    // Builds paths without touching the disk and keeps the order given, which matters where the
    // first match wins. Names are read as UTF-8, so accented ones survive.
    std::vector<juce::File> filesIn (const juce::File& folder, std::initializer_list<const char*> names)
    {
        std::vector<juce::File> files;
        for (auto* n : names)
            files.push_back (folder.getChildFile (juce::String::fromUTF8 (n)));
        return files;
    }

    // Keeps the order and drops the folder, so results can be compared with plain lists of names.
    juce::StringArray namesOf (const std::vector<juce::File>& files)
    {
        juce::StringArray names;
        for (const auto& f : files)
            names.add (f.getFileName());
        return names;
    }
}

TEST (StemFiles, StemNamesBecomeFileNamesInsideTheFolder)
{
    // Forbidden characters are dropped, not replaced, and outer spaces and leading dots go too:
    // "../outside" loses its slash and its dots, so it cannot climb out of the folder. The
    // accented literals are split before "ctrica" because a hex escape takes in every hex digit
    // that follows, and "c" is one.
    const std::pair<const char*, const char*> cases[] = {
        { "Vocals", "Vocals" },
        { "  the rest  ", "the rest" },
        { "AC/DC", "ACDC" },
        { "../outside", "outside" },
        { "/etc/passwd", "etcpasswd" },
        { "..\\..\\windows", "windows" },
        { ".hidden", "hidden" },
        { "Bass: low #2?", "Bass low 2" },
        { "Guitarra (\xc3\xa9l\xc3\xa9" "ctrica)", "Guitarra (\xc3\xa9l\xc3\xa9" "ctrica)" },
    };
    const juce::File folder ("/data/StemCache/song.stems");
    for (auto [stem, file] : cases)
    {
        const auto name = juce::String::fromUTF8 (stem);
        EXPECT_EQ (StemFiles::fileNameFor (name), juce::String::fromUTF8 (file)) << stem;
        // The extension is added after the name has been cleaned, so its dot survives.
        EXPECT_EQ (StemFiles::fileInFolder (folder, name, ".flac"), folder.getChildFile (juce::String::fromUTF8 (file) + ".flac")) << stem;
    }

    // A name too long for a file system is cut, and still lands in the folder.
    const auto longName = juce::String::repeatedString ("x", 300);
    // 300 characters are cut to 128, counted before the extension is added.
    EXPECT_EQ (StemFiles::fileNameFor (longName).length(), 128);
    EXPECT_TRUE (StemFiles::fileInFolder (folder, longName, ".flac").isAChildOf (folder));
}

TEST (StemFiles, ExtensionAndQualityFollowTheFormatSetting)
{
    // An empty setting falls back to FLAC, and a missing leading dot is added. The case of the
    // setting is kept, so ".FLAC" stays as written and the quality lookup has to ignore case to
    // give 5 for it.
    struct Case { const char* setting; const char* extension; int quality; };
    const Case cases[] = {
        { "", ".flac", 5 }, { "flac", ".flac", 5 }, { ".FLAC", ".FLAC", 5 },
        { "ogg", ".ogg", 9 }, { ".ogg", ".ogg", 9 }, { "wav", ".wav", 0 },
    };
    for (const auto& c : cases)
    {
        // The quality is looked up from the derived extension, not from the raw setting, so the
        // two functions are checked as a chain.
        const auto ext = StemFiles::extensionFor (c.setting);
        EXPECT_EQ (ext, c.extension) << c.setting;
        EXPECT_EQ (StemFiles::qualityIndexFor (ext), c.quality) << c.setting;
    }
}

TEST (StemFiles, TheCacheFolderFollowsWhereTheSongLies)
{
    // The folder is relative to the cache. A package level is dropped, whatever the case of its
    // extension, so "a.tfsong/a.song" gives "a.stems", while other folders below the song folder
    // are kept, as in "Band/Live/c.stems". A song directly under the root has no folder name to
    // file under and gets just "g.stems".
    struct Case { const char* song; const char* folder; };
    const Case cases[] = {
        { "/data/Songs/a.tfsong/a.song", "a.stems" },
        { "/data/Songs/a.TFSONG/a.song", "a.stems" },
        { "/data/Songs/loose.song", "loose.stems" },
        { "/data/Songs/Band/b.tfsong/b.song", "Band/b.stems" },
        { "/data/Songs/Band/Live/c.song", "Band/Live/c.stems" },
        // Outside the song folder, filed under the folder's own name; a name
        // that only starts like the song folder is outside it.
        { "/data/Songs2/d.song", "Songs2/d.stems" },
        { "/elsewhere/Deep/Dir/e.tfsong/e.song", "Dir/e.stems" },
        { "/mnt/Odd: name?/f.song", "Odd name/f.stems" },
        { "/g.song", "g.stems" },
        { "/data/Songs/Live #1; take 2.song", "Live 1 take 2.stems" },
    };
    for (const auto& c : cases)
    {
        const juce::File song (juce::String::fromUTF8 (c.song));
        const auto folder = StemFiles::cacheFolderForSong (cache, songDir, song);
        EXPECT_EQ (folder, cache.getChildFile (c.folder)) << c.song;
        // A folder is not a child of itself, so this also fails if a song were given the whole
        // cache as its stem folder.
        EXPECT_TRUE (folder.isAChildOf (cache)) << c.song;
    }
    // With no song there is nothing to name a folder after, and the result is the cache itself.
    // Callers have to tell this case apart before treating the result as one song's folder.
    EXPECT_EQ (StemFiles::cacheFolderForSong (cache, songDir, {}), cache);

    // Where stems were cached by their audio file before songs had folders.
    EXPECT_EQ (StemFiles::olderCacheFolderFor (cache, juce::File ("/music/Album/track.mp3")), cache.getChildFile ("Album/track"));
    EXPECT_EQ (StemFiles::olderCacheFolderFor (cache, juce::File ("/music/Al:bum/tr?ack.wav")), cache.getChildFile ("Album/track"));
    EXPECT_EQ (StemFiles::olderCacheFolderFor (cache, juce::File ("/track.wav")), cache.getChildFile ("track"));
    // "...wav" is named "..": that would be the cache itself.
    EXPECT_EQ (StemFiles::olderCacheFolderFor (cache, juce::File ("/music/Album/...wav")), juce::File());
}

TEST (StemFiles, ASongsPackageHoldsItsStemsFolder)
{
    // A parent folder with the package extension, in any case, is the package even when the song
    // inside has another name. A loose song gets a package path next to it, named after the song.
    struct Case { const char* song; const char* package; };
    const Case cases[] = {
        { "/data/Songs/a.tfsong/a.song", "/data/Songs/a.tfsong" },
        { "/data/Songs/a.TfSong/other.song", "/data/Songs/a.TfSong" },
        { "/data/Songs/loose.song", "/data/Songs/loose.tfsong" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (StemFiles::packageOf (juce::File (c.song)), juce::File (c.package)) << c.song;
        EXPECT_EQ (StemFiles::folderInPackage (juce::File (c.song)), juce::File (c.package).getChildFile ("stems")) << c.song;
    }
    // No song gives no path, rather than a relative "stems" folder that could point anywhere.
    EXPECT_EQ (StemFiles::packageOf ({}), juce::File());
    EXPECT_EQ (StemFiles::folderInPackage ({}), juce::File());
}

TEST (StemFiles, WhichFileIsATracksWhenSeveralCouldBe)
{
    const juce::File folder ("/data/StemCache/song.stems");
    // One folder listing and the files that should be picked from it. The text in why is printed
    // when the case fails.
    struct Case
    {
        const char* why;
        juce::StringArray tracks;
        std::vector<juce::File> files;   // in the order the folder lists them
        const char* preferred;
        juce::StringArray chosen;
    };
    // Each track gets at most one file, and a track without a match is skipped, so the result can
    // be shorter than the track list: of "Bass" and "Drums", only "Drums.flac" is found, because
    // "bass.flac" differs in case. Names go through the same cleaning as when saving, which is how
    // "Bass: low #2?" finds "Bass low 2.flac".
    const Case cases[] = {
        { "the preferred format wins wherever it is listed", { "Vocals" }, filesIn (folder, { "Vocals.wav", "Vocals.flac" }), ".flac", { "Vocals.flac" } },
        { "in any case", { "Vocals" }, filesIn (folder, { "Vocals.wav", "Vocals.FLAC" }), ".flac", { "Vocals.FLAC" } },
        { "else the first listed", { "the rest" }, filesIn (folder, { "the rest.ogg", "the rest.wav" }), ".flac", { "the rest.ogg" } },
        { "names match exactly", { "Bass", "Drums" }, filesIn (folder, { "bass.flac", "Drums .flac", "Drums.flac" }), ".flac", { "Drums.flac" } },
        { "half-written files are no stems", { "Vocals" }, filesIn (folder, { ".Vocals_temp1234.flac", "Vocals_temp.flac" }), ".flac", {} },
        { "the tracks' order, not the folder's", { "Drums", "Bass", "Vocals" }, filesIn (folder, { "Vocals.wav", "Bass.wav", "Drums.wav" }), ".flac",
          { "Drums.wav", "Bass.wav", "Vocals.wav" } },
        { "odd names are matched as they are", { juce::String::fromUTF8 ("Voix (\xc3\xa9t\xc3\xa9) #2") },
          filesIn (folder, { "Voix (\xc3\xa9t\xc3\xa9) #2.ogg" }), ".ogg", { juce::String::fromUTF8 ("Voix (\xc3\xa9t\xc3\xa9) #2.ogg") } },
        { "a name no file may carry is found as it was saved", { "Bass: low #2?", ".hidden" },
          filesIn (folder, { "Bass low 2.flac", "hidden.flac" }), ".flac", { "Bass low 2.flac", "hidden.flac" } },
        { "no files, no stems", { "Drums" }, {}, ".flac", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (namesOf (StemFiles::filesForTracks (c.tracks, c.files, c.preferred)), c.chosen) << c.why;

    // Showing an ignored stem again takes the first file of its name in any case.
    const auto files = filesIn (folder, { "Drums.txt.wav", "drums.wav", "Drums.flac" });
    // "Drums.txt.wav" is listed first but its name without the extension is "Drums.txt", so it is
    // no match. "drums.wav" then wins over "Drums.flac" by its place in the list; unlike
    // filesForTracks, there is no preferred format here.
    EXPECT_EQ (StemFiles::fileForStem (files, "Drums"), folder.getChildFile ("drums.wav"));
    EXPECT_EQ (StemFiles::fileForStem (files, "Bass"), juce::File());
    EXPECT_EQ (StemFiles::fileForStem (filesIn (folder, { "Bass low 2.flac" }), "Bass: low #2?"), folder.getChildFile ("Bass low 2.flac"));
}

TEST (StemFiles, OnlyAudioFilesCountAndTooManyAreNoStemFolder)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto root = testenv::makeTempFolder ("stem-files");
    const auto folder = root.getChildFile ("mix");
    // A folder with an audio extension must not be listed as a file. Creating it also creates its
    // missing parent, "mix".
    folder.getChildFile ("sub.wav").createDirectory();
    // The files hold a single letter and no audio, so they can only be recognised by extension.
    for (auto name : { "a.wav", "b.FLAC", "c.mogg", "d.mp3", "notes.txt", "cover.jpg" })
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("x"));

    auto listed = namesOf (StemFiles::listAudioFiles (folder.getFullPathName(), 0, formats));
    // The order of a folder listing is not fixed, so it is sorted, ignoring case, before the
    // comparison.
    listed.sort (true);
    EXPECT_EQ (listed, juce::StringArray ({ "a.wav", "b.FLAC", "c.mogg", "d.mp3" }));
    // The second argument is a limit, with 0 for none. Four files pass a limit of 4, but a limit
    // of 3 gives an empty list, not the first three.
    EXPECT_EQ (StemFiles::listAudioFiles (folder.getFullPathName(), 4, formats).size(), 4u);
    EXPECT_TRUE (StemFiles::listAudioFiles (folder.getFullPathName(), 3, formats).empty());
    // A relative path, an empty one and a missing folder all give an empty list rather than an
    // error.
    EXPECT_TRUE (StemFiles::listAudioFiles ("mix", 0, formats).empty());
    EXPECT_TRUE (StemFiles::listAudioFiles ({}, 0, formats).empty());
    EXPECT_TRUE (StemFiles::listAudioFiles (root.getChildFile ("gone").getFullPathName(), 0, formats).empty());

    EXPECT_TRUE (StemFiles::isStemFolder (folder, formats));
    // The audio lies one level down, in "mix", and subfolders are not searched.
    EXPECT_FALSE (StemFiles::isStemFolder (root, formats));   // no audio in it
    // The ".stems" extension, in any case, is enough by itself: this folder is empty.
    const auto named = root.getChildFile ("empty.STEMS");
    named.createDirectory();
    EXPECT_TRUE (StemFiles::isStemFolder (named, formats));

    // Old stems are cleared in every format they can be read in, as bare extensions.
    const auto clear = StemFiles::extensionsToClear (formats);
    for (auto ext : { "flac", "ogg", "wav", "mp3", "aiff" })
        EXPECT_TRUE (clear.contains (ext)) << ext;
    for (const auto& ext : clear)
        EXPECT_TRUE (! ext.startsWithChar ('.') && ext == ext.toLowerCase()) << ext;
}

// Whether a song's "stems" folder is really inside its package, links
// followed: only then may saves write and trash files there.
TEST (StemFiles, AFolderIsInsideThePackageOnlyWhereItReallyIs)
{
    const auto root = testenv::makeTempFolder ("stem-links");
    const auto outside = root.getChildFile ("Music");
    ASSERT_TRUE (outside.createDirectory());
    struct Case
    {
        const char* name;
        // Sets up the item on disk, or leaves it missing. The item is only a path until this has
        // run.
        std::function<void (const juce::File& package, const juce::File& item)> make;
        const char* item;
        bool inside;
    };
    // A path that does not exist yet counts as inside, since a first save has to be able to create
    // it, while a link with a missing target outside does not. A link may also sit higher up: in
    // "up/stems" it is "up" that leads out.
    const Case cases[] = {
        { "a folder", [] (auto&, auto& item) { item.createDirectory(); }, "stems", true },
        { "not made yet", [] (auto&, auto&) {}, "stems", true },
        { "a link out", [&] (auto&, auto& item) { outside.createSymbolicLink (item, false); }, "stems", false },
        { "a link within", [] (auto& package, auto& item) {
              package.getChildFile ("kept").createDirectory();
              package.getChildFile ("kept").createSymbolicLink (item, false); }, "stems", true },
        { "a link to nowhere", [&] (auto&, auto& item) { root.getChildFile ("gone").createSymbolicLink (item, false); }, "stems", false },
        { "below a link out", [&] (auto& package, auto&) { outside.createSymbolicLink (package.getChildFile ("up"), false); }, "up/stems", false },
        { "a path out", [] (auto&, auto&) {}, "../Music", false },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets a package of its own, numbered from 1, so links left by one case cannot
        // affect the next.
        const auto package = root.getChildFile ("Song" + juce::String (++n) + ".tfsong");
        ASSERT_TRUE (package.createDirectory());
        const auto item = package.getChildFile (c.item);
        c.make (package, item);
        EXPECT_EQ (StemFiles::staysInside (item, package), c.inside);
    }
    // Song3 is the package of the third case, the link out, so this line depends on the order of
    // the cases above.
    EXPECT_EQ (StemFiles::realLocationOf (root.getChildFile ("Song3.tfsong/stems")), outside);
}

TEST (StemFiles, AStagingFolderIsHiddenInsideItsStemFolderAndKnownByName)
{
    const juce::File folder ("/data/StemCache/song.stems");
    // Two calls for the same folder must give different names, so that two saves do not share a
    // staging folder.
    const auto a = StemFiles::newStagingFolder (folder), b = StemFiles::newStagingFolder (folder);
    EXPECT_EQ (a.getParentDirectory(), folder);
    EXPECT_TRUE (a.getFileName().startsWithChar ('.'));
    EXPECT_NE (a, b);
    EXPECT_TRUE (StemFiles::isStagingFolderName (a.getFileName())) << a.getFileName();
    // Each name misses one part of the pattern: nothing after the prefix, no leading dot, an
    // ending that is not accepted, an ordinary stem file, and a staging name with an extension
    // added.
    for (auto name : { ".saving-stems-", "saving-stems-1a2b", ".saving-stems-xyz", "Drums.flac", ".saving-stems-1a2b.flac" })
        EXPECT_FALSE (StemFiles::isStagingFolderName (name)) << name;
}
