// Hostile files through the application's real readers: each is refused on
// its error path, the process lives on, and no file of the user's changes.
#include "application/MainComponent.h"
#include "RunningAppFixture.h"

#include "application/ShutdownSignals.h"
#include "audio/AudioEngine.h"
#include "core/BoundedFileReader.h"
#include "core/CommandIDs.h"
#include "core/Identifiers.h"
#include "core/PlatformTrash.h"
#include "document/MarkerLabelSet.h"
#include "core/SafeXmlReader.h"
#include "browser/PlaylistHeader.h"
#include "look/AppTheme.h"
#include "lyrics/LyricDataModel.h"
#include "lyricview/KaraokeWindow.h"
#include "views/WaveformWorkArea.h"

#include "support/ComponentSearch.h"
#include "support/HostilePictures.h"
#include "support/HostileMp3.h"
#include "support/NestedXml.h"
#include "support/Snapshot.h"

#include <condition_variable>
#include <cstdlib>
#include <csignal>
#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Tests compare these hashes to show that a file's content is unchanged, whatever happened to
    // its time stamp.
    juce::String sha256 (const juce::File& file)
    {
        return juce::SHA256 (file).toHexString();
    }

    // Hashes of every file below the folders, by path.
    std::map<juce::String, juce::String> hashTree (std::initializer_list<juce::File> folders)
    {
        // Comparing two of these maps finds changed content as well as added, removed and renamed
        // files, since the full path is the key. Subfolders are included.
        std::map<juce::String, juce::String> hashes;
        for (const auto& folder : folders)
            for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
                hashes[entry.getFile().getFullPathName()] = sha256 (entry.getFile());
        return hashes;
    }

    juce::File settingsFile() { return AppSettings::getDefaultFileOptions().getDefaultFile(); }

    // Lists the copies that AppSettings moved aside. The search does not go into subfolders. Tests
    // delete earlier copies first, so that a count of one belongs to the start they are checking.
    juce::Array<juce::File> unreadableBackups()
    {
        return AppSettings::getDefaultSettingsFolder().findChildFiles (juce::File::findFiles, false,
                                                                        "Tune Forge.settings.xml.unreadable-*");
    }

    // The parent folder is made first because a settings test may run before the folder exists. A
    // failed ASSERT leaves only this helper, not the test that called it.
    void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    }

    // Bytes that are neither ASCII nor the same as a text file's: random values from 0x80 to 0xfe,
    // since nextInt (0x7f) stops at 0x7e. The fixed seed gives the same block on each run. size
    // must be at least 4, because byte 3 is overwritten below.
    juce::MemoryBlock binaryGarbage (size_t size, bool withZero)
    {
        juce::MemoryBlock block (size);
        juce::Random random (4242);
        auto* bytes = static_cast<unsigned char*> (block.getData());
        for (size_t i = 0; i < size; ++i)
            bytes[i] = (unsigned char) (0x80 + random.nextInt (0x7f));
        // A zero in the middle, at index 2048 of a block of 4096, lies well past the start, so a
        // reader that looks only at the first bytes does not meet it.
        if (withZero)
            bytes[size / 2] = 0;
        bytes[3] = 0x01;
        return block;
    }
}

// Adds a restart on a given file to the running application of the base fixture. The tests share
// its prompt, whose answers are queued before a step and whose asked list is read after it.
class HostileFiles : public RunningApp
{
protected:
    // Quits and starts again as the desktop starts the application on a file:
    // the post-start steps run and open it.
    void restartOpening (const juce::File& file)
    {
        // The order matters: the old application is shut down and destroyed before a new one is
        // built, because JUCE allows one application instance at a time.
        app->shutdown();
        app.reset();
        app = std::make_unique<TheApp>();
        app->initialise ({});
        // On failure this returns from the helper only. A caller that goes on must therefore check
        // the state it needs itself, as the cover test does with its wait.
        ASSERT_NE (app->getMainWindow(), nullptr);
        // The start-up tip would stay open as a modal dialog into the next test.
        app->GetAppSettings()->uiStateTree.setProperty ("Tip.project_files_intro.Suppressed", true, nullptr);
        // The argument is a command line, not a path, so quotes keep a path with spaces together
        // as one item.
        app->anotherInstanceStarted (file.getFullPathName().quoted());
        app->getCommandManager().setFirstCommandTarget (window().getMainComponent());
    }

    template <typename T>
    static T* findChild (juce::Component& root) { return testenv::findChild<T> (root); }
};

// Damaged and oversized cover pictures in MP3s of the user's music folder,
// where the application decodes covers: the song opened at start shows its
// tags without a cover, and a playlist listing it reads them on the tag
// reader's thread and draws its header without one; a damaged picture file
// beside the playlist is no cover either.
TEST_F (HostileFiles, SongsWithDamagedOrHugeCoversOpenWithoutACover)
{
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    ASSERT_TRUE (music.createDirectory());
    int n = 0;
    for (const auto& picture : hostile::hostilePictures())
    {
        SCOPED_TRACE (picture.name);
        // assign replaces what the previous picture left over, so each round starts with exactly
        // eight refusals queued.
        prompt.yesNoCancelAnswers.assign (8, UserPrompt::Answer::no);
        // The counter gives each picture its own MP3 and playlist, such as cover1.mp3 and
        // covers1.tfpl, so nothing cached for an earlier file can answer for a later one.
        const auto mp3 = music.getChildFile ("cover" + juce::String (++n) + ".mp3");
        ASSERT_TRUE (testenv::dataDir().getChildFile ("acceptance/pop_c_120.mp3").copyFileTo (mp3));
        ASSERT_TRUE (hostile::setMp3Cover (mp3, picture.bytes, picture.mimeType));

        restartOpening (mp3);
        auto& songInfo = app->songInfoModel;
        // The title from the tags is the sign that reading has finished. Without waiting for it,
        // the missing cover below could just mean that the tags had not been read yet.
        ASSERT_TRUE (runUntil ([&] {
            auto info = songInfo.getTrackInfo();
            return current() != nullptr && ! window().isSongPending() && info != nullptr && info->tags.title == "Cover test";
        }, 30000));
        EXPECT_FALSE (songInfo.getTrackInfo()->fullCover.isValid());
        // The picture's bytes were found in the tag, so the invalid cover above comes from
        // refusing to decode them and not from an MP3 without a picture.
        EXPECT_FALSE (songInfo.getTrackInfo()->tags.coverBytes.empty());

        // The playlist below lists song files, so the MP3 first gets a song document of its own,
        // saved to disk. The document is built directly, beside the one the application has open.
        SongDocument document (app->getContext(), app->audioModel, nullptr, 0);
        document.CreateSongFileForAudio (mp3);
        ASSERT_TRUE (document.SaveTreeToFile().wasOk());
        const auto list = music.getChildFile ("covers" + juce::String (n) + ".tfpl");
        ASSERT_TRUE (list.replaceWithText ("# Tune Forge Playlist v1.00\r\n# Name=Covers\r\n"
                                           + document.getFile().getFullPathName() + "\r\n"));
        // The same bytes are also put beside the playlist under its own name with .png, whatever
        // their real type, so the header's search for a cover file meets them.
        ASSERT_TRUE (list.withFileExtension (".png").replaceWithData (picture.bytes.data(), picture.bytes.size()));
        ASSERT_TRUE (app->openPlaylistFile (list));
        auto playlist = app->playlistsModel.getActivePlaylist();
        ASSERT_NE (playlist, nullptr);
        // The tags are read on another thread; resolvedCount reaching 1 tells that the single
        // entry is done and that its track info may be inspected.
        ASSERT_TRUE (runUntil ([&] { return playlist->resolvedCount == 1; }, 30000));
        auto info = playlist->getTrackInfo (0);
        ASSERT_NE (info, nullptr);
        // Tells a cover that was tried and refused from one that was never looked at, which would
        // be invalid as well.
        EXPECT_TRUE (info->imagesLoaded);
        EXPECT_FALSE (info->fullCover.isValid());

        // Taking a snapshot paints the header, and painting is what looks for the cover. A header
        // that has no size yet would paint nothing, so updateCover is then called directly. Both
        // ways must leave coverFileTried set.
        auto* header = findChild<PlaylistHeader> (window());
        if (header != nullptr && ! header->getBounds().isEmpty())
            header->createComponentSnapshot (header->getLocalBounds());
        else
            PlaylistHeader::updateCover (*playlist);
        EXPECT_TRUE (playlist->coverFileTried);
    }
}

TEST_F (HostileFiles, EachReaderRefusesItsHostileFileAndChangesNoUserFile)
{
    auto& settings = *app->GetAppSettings();
    const auto themes = settings.getSettingsFolder().getChildFile ("themes");
    const auto presets = settings.getSettingsFolder().getChildFile ("marker_label_sets");
    auto& theme = *TheApp::getInstance()->getTheme();
    const auto surface0 = [&theme] { return theme.getColourAsValue ("Surface 0").toString(); };

    // One hostile file and its reader. write and readAndCheck run later, from the loop at the end,
    // so they capture by value the locals of the loop that builds the table. file is what the loop
    // deletes after the case.
    struct Case
    {
        juce::String name;
        juce::File file;
        std::function<void()> write;
        std::function<void()> readAndCheck;
    };

    // Twelve characters repeated 300000 times give one line of 3,600,000 characters without a line
    // break, far over the limit of 65536 that the message names.
    const juce::String hugeLine = juce::String::repeatedString ("[00:01.00]la", 300000);
    std::vector<Case> cases;
    using Nesting = juce::String (*) (const juce::String&, const juce::String&);
    // Function pointers let both ways of nesting share one table. The lambdas pin down the form
    // with two arguments, as nestedXml is also called with a third one in the settings test.
    const std::pair<const char*, Nesting> nestings[] {
        { "nested", [] (const juce::String& o, const juce::String& c) { return nestedXml (o, c); } },
        { "nested behind an apostrophe", [] (const juce::String& o, const juce::String& c) { return nestedXmlBehindApostrophe (o, c); } }
    };
    // Builds four cases for each way of nesting: a song, a song listed in a playlist, a theme and
    // a label-colour scheme.
    for (const auto& [how, nest] : nestings)
    {
        const auto kind = juce::String (how);
        cases.push_back ({ kind + " song", folder.getChildFile ("Deep.song"),
          [this, nest] { folder.getChildFile ("Deep.song").replaceWithText (nest ("<SongData>", "</SongData>")); },
          [this] {
              app->openFiles (folder.getChildFile ("Deep.song"));
              waitForSwitch();
              // Leaves the lambda before back() is called on an empty list.
              ASSERT_FALSE (prompt.asked.empty());
              EXPECT_EQ (prompt.asked.back().title, "Failed to open file...");
          } });
        cases.push_back ({ kind + " song in a playlist", folder.getChildFile ("Deep.tfpl"),
          [this, nest] {
              // Here the playlist is well formed and only the song it names is hostile, so opening
              // the list must succeed while its one entry stays without track info.
              folder.getChildFile ("Deep.song").replaceWithText (nest ("<SongData AudioFilename=\"x.wav\">", "</SongData>"));
              folder.getChildFile ("Deep.tfpl").replaceWithText ("# Tune Forge Playlist v1.00\r\n# Name=Deep\r\n"
                                                                 + folder.getChildFile ("Deep.song").getFullPathName() + "\r\n");
          },
          [this] {
              EXPECT_TRUE (app->openPlaylistFile (folder.getChildFile ("Deep.tfpl")));
              auto playlist = app->playlistsModel.getActivePlaylist();
              ASSERT_NE (playlist, nullptr);
              ASSERT_EQ (playlist->getNumSongs(), 1);
              // Gives the reading of the entry time to run. A null info right after opening would
              // prove nothing.
              runFor (300);
              EXPECT_EQ (playlist->getTrackInfo (0), nullptr);
          } });
        cases.push_back ({ kind + " theme", themes.getChildFile ("Deep.theme"),
          [themes, nest] { themes.getChildFile ("Deep.theme").replaceWithText (nest ("<ColorTheme>", "</ColorTheme>")); },
          [&theme, surface0] {
              // The two loaders differ on failure: loadTheme reports false, while loadStartupTheme
              // must still leave a usable theme. The colour FF0D0D0D is the one the fallback theme
              // has for "Surface 0".
              EXPECT_FALSE (theme.loadTheme ("Deep.theme"));
              theme.loadStartupTheme ("Deep.theme");
              EXPECT_EQ (surface0().toUpperCase(), "FF0D0D0D") << "the fallback theme is in use";
          } });
        cases.push_back ({ kind + " label-colour scheme", presets.getChildFile ("Deep.mset"),
          [presets, nest] { presets.getChildFile ("Deep.mset").replaceWithText (nest ("<ChordLabelSet>", "</ChordLabelSet>")); },
          [presets] {
              // The set starts as an empty tree of the right type, so a false result comes from
              // the file and not from the object it is read into.
              MarkerLabelSet set (juce::ValueTree (IDs::ChordLabelSet));
              EXPECT_FALSE (set.importFromFile (presets.getChildFile ("Deep.mset")));
          } });
    }
    cases.insert (cases.end(), {
        { "binary lyric file", folder.getChildFile ("Noise.lrc"),
          [this] { writeBytes (folder.getChildFile ("Noise.lrc"), binaryGarbage (4096, true)); },
          [this] {
              app->openFiles (folder.getChildFile ("Noise.lrc"));
              ASSERT_FALSE (prompt.asked.empty());
              EXPECT_EQ (prompt.asked.back().kind, "message");
              // The message has to name the file and give the reason, so a general failure text
              // would not pass.
              EXPECT_TRUE (prompt.asked.back().message.startsWith (
                  "The file \"Noise.lrc\" was not imported: it holds binary data"))
                  << prompt.asked.back().message;
          } },
        { "lyric file of one multi-megabyte line", folder.getChildFile ("Long.lrc"),
          [this, hugeLine] { folder.getChildFile ("Long.lrc").replaceWithText (hugeLine); },
          [this] {
              app->openFiles (folder.getChildFile ("Long.lrc"));
              ASSERT_FALSE (prompt.asked.empty());
              EXPECT_TRUE (prompt.asked.back().message.contains ("has a line longer than 65536 characters"))
                  << prompt.asked.back().message;
          } },
    });

    // The order within a case matters: the file is written first and hashed after that, so the
    // hostile file itself is part of the state that must stay the same.
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.write();
        prompt.asked.clear();
        // A ValueTree is a reference to shared data, so a plain copy would change along with the
        // model. createCopy makes an independent tree to compare with.
        const auto lyricsBefore = app->lyricModel.tree.createCopy();
        const auto before = hashTree ({ folder, themes, presets });

        c.readAndCheck();

        EXPECT_TRUE (app->lyricModel.tree.isEquivalentTo (lyricsBefore)) << "nothing was imported";
        EXPECT_EQ (hashTree ({ folder, themes, presets }), before);
        c.file.deleteFile();
    }
}

// Builds AppSettings directly, without the application. Each damaged file must end up as one
// backup with the same bytes, a fresh readable file in its place and defaults in memory.
TEST (HostileSettings, UnreadableSettingsFilesAreMovedAsideAndDefaultsUsed)
{
    const auto file = settingsFile();
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };
    // getNumBytesAsUTF8 leaves out the terminating zero, so the block holds the text alone and
    // gains no zero byte that would make it look binary.
    const auto text = [] (const juce::String& s) { return juce::MemoryBlock (s.toRawUTF8(), s.getNumBytesAsUTF8()); };
    // The cases fail in different ways: nesting too deep in the file or in one value, bytes that
    // are no text, and well-formed XML of a shape that the reader has to turn down as well.
    const Case cases[] {
        { "nested settings file", text (nestedXml ("<PROPERTIES><VALUE name=\"AppSettings\">", "</VALUE></PROPERTIES>")) },
        { "settings nested behind an apostrophe",
          text (nestedXmlBehindApostrophe ("<PROPERTIES><VALUE name=\"AppSettings\">", "</VALUE></PROPERTIES>")) },
        { "nested value inside a readable file",
          text (nestedXml ("<PROPERTIES><VALUE name=\"AppSettings\"><AppSettings PromptToSave=\"0\"/></VALUE><VALUE name=\"UiState\">",
                           "</VALUE></PROPERTIES>", 40000)) },
        { "binary garbage", binaryGarbage (20000, true) },
        // The framework's writer of each value's element follows a null line break on this.
        { "text beside a nested element",
          text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                "  <VALUE name=\"AppSettings\"><AppSettings PromptToSave=\"0\"/></VALUE>\n"
                "  <VALUE name=\"UiState\"><UiState>x<A><B/></A></UiState></VALUE>\n</PROPERTIES>\n") },
        { "text beside an element of long attributes",
          text ("<PROPERTIES><VALUE name=\"UiState\"><UiState>x<A first=\"" + juce::String::repeatedString ("a", 80)
                + "\" second=\"b\"/></UiState></VALUE></PROPERTIES>") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Removes copies from earlier cases or tests, since the check below expects exactly one.
        for (auto& old : unreadableBackups())
            old.deleteFile();
        writeBytes (file, c.bytes);
        // Taken before AppSettings is built, as that moves the file away and puts another one
        // under the same name.
        const auto original = sha256 (file);
        {
            AppSettings settings (AppSettings::getDefaultFileOptions());
            EXPECT_EQ ((int) settings.settingsTree[IDs::SettingsVersion], SettingsDefaults::CurrentSettingsVersion);
            // Two of the cases hold PromptToSave="0" in a well-formed AppSettings value. Reading 1
            // here shows that the whole file was refused and not just the damaged part of it.
            EXPECT_EQ ((int) settings.settingsTree.getProperty (IDs::PromptToSave, 1), 1) << "defaults are in use";
            EXPECT_EQ (settings.GetZoomRefPt(), SettingsDefaults::ZoomRefPt);
        }
        // The user's file is kept, byte for byte, beside a fresh readable one.
        const auto backups = unreadableBackups();
        // The settings object is gone by now, so what it wrote on its way out is part of what is
        // checked.
        ASSERT_EQ (backups.size(), 1);
        EXPECT_EQ (sha256 (backups[0]), original);
        // Parsed with the application's own reader and size limit, so "readable" means readable at
        // the next start.
        auto fresh = SafeXmlReader::parse (file, AppSettings::maxSettingsFileBytes);
        ASSERT_NE (fresh, nullptr);
        EXPECT_TRUE (fresh->hasTagName ("PROPERTIES"));
        backups[0].deleteFile();
    }

    // A pipe or an endless device in the settings file's place would hold the start for good.
    for (const auto* target : { "pipe", "/dev/zero" })
    {
        SCOPED_TRACE (target);
        // mkfifo and symlink both fail if the path exists, so the fresh file from the round before
        // has to go first.
        file.deleteFile();
        if (juce::String (target) == "pipe")
            ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
        else
            ASSERT_EQ (::symlink (target, file.getFullPathName().toRawUTF8()), 0);
        {
            AppSettings settings (AppSettings::getDefaultFileOptions());
            EXPECT_EQ ((int) settings.settingsTree.getProperty (IDs::PromptToSave, 1), 1) << "defaults are in use";
        }
        const auto backups = unreadableBackups();
        ASSERT_EQ (backups.size(), 1);
        // A non-empty reason means the backup is still the pipe or the link, so it was renamed.
        // Copying it would have meant reading it, which does not end for either.
        EXPECT_FALSE (BoundedFileReader::whyNotARegularFile (backups[0]).isEmpty()) << "what stood there was moved aside as it was";
        EXPECT_NE (SafeXmlReader::parse (file, AppSettings::maxSettingsFileBytes), nullptr);
        backups[0].deleteFile();
    }
    file.deleteFile();
}

// A garbage settings file (or one whose version is not a number) must not
// make start-up reinstall the built-in themes and presets over the user's.
TEST (HostileStartup, CustomisedThemeAndPresetSurviveBadSettings)
{
    if (! testenv::displayAvailable())
        GTEST_SKIP() << "no display";

    const auto folder = AppSettings::getDefaultSettingsFolder();
    const auto theme = folder.getChildFile ("themes").getChildFile ("Orange Crush.theme");
    const auto preset = folder.getChildFile ("marker_label_sets").getChildFile ("Chords").getChildFile ("CoolChords.mset");
    const auto file = settingsFile();

    // movedAside tells the two outcomes apart: text that cannot be read as settings is replaced as
    // a whole, while readable XML with wrong values stays in place and only the values are put
    // right.
    struct Case
    {
        const char* name;
        juce::String settingsText;
        bool movedAside;
    };
    const Case cases[] {
        { "garbage settings", "\x01\x02 this is not XML <<<", true },
        { "settings nested behind an apostrophe",
          nestedXmlBehindApostrophe ("<PROPERTIES><VALUE name=\"AppSettings\">", "</VALUE></PROPERTIES>"), true },
        { "settings holding text beside a nested element",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
          "  <VALUE name=\"UiState\"><UiState>x<A><B/></A></UiState></VALUE>\n</PROPERTIES>\n", true },
        { "settings of the wrong types",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
          "  <VALUE name=\"AppSettings\"><AppSettings SettingsVersion=\"abc\" MarkerTracksScaleFactor=\"nan\""
          " BottomPanelScaleFactor=\"-1e308\" PromptToSave=\"yes\"/></VALUE>\n"
          "  <VALUE name=\"UiState\"><UiState masterVolume=\"inf\" AutoScroll=\"1e30\"/></VALUE>\n"
          "</PROPERTIES>\n",
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (auto& old : unreadableBackups())
            old.deleteFile();

        // The user's own edits of a built-in theme and preset.
        juce::String themeText = AppTheme::getFallbackThemeText().replace ("FF0D0D0D", "FF123456");
        // Nine characters repeated 11000 times add 99,000 characters inside an XML comment, so the
        // file grows while its colours stay as edited above.
        themeText << "<!-- " << juce::String::repeatedString ("my notes ", 11000) << "-->\r\n";
        ASSERT_TRUE (theme.getParentDirectory().createDirectory());
        ASSERT_TRUE (theme.replaceWithText (themeText));
        ASSERT_TRUE (preset.getParentDirectory().createDirectory());
        ASSERT_TRUE (preset.replaceWithText ("<ChordLabelSet><Label name=\"*\" color=\"FF010203\"/></ChordLabelSet>\n"));
        ASSERT_TRUE (file.replaceWithText (c.settingsText));
        // The hashes are taken before the start, so they describe what the user had on disk.
        const auto themeHash = sha256 (theme), presetHash = sha256 (preset), settingsHash = sha256 (file);

        // The prompt and its scope are declared outside the block of the application, so they are
        // still there while it shuts down.
        ScriptedPrompt prompt;
        ScopedUserPrompt scoped (prompt);
        {
            TheApp app;
            app.initialise ({});
            // Drops an update that initialise may have left pending, so it does not run in the
            // message loop below.
            app.cancelPendingUpdate();
            ASSERT_NE (app.getMainWindow(), nullptr);
            // In the last case the file says "nan" for this factor; the default 1.0 must be in use
            // instead. That case also gives AutoScroll as 1e30, which the next check covers.
            EXPECT_EQ (markerTracksScaleFactor, 1.0f);
            EXPECT_EQ (app.GetAppSettings()->GetAutoScroll(), SettingsDefaults::AutoScroll);
            testenv::runMessageLoopFor (200);
            // A reset to the defaults is told, with where the old file went.
            const auto told = std::find_if (prompt.asked.begin(), prompt.asked.end(), [] (const auto& a) { return a.title == "Settings"; });
            // The notice must appear exactly when the file was moved aside: a missing notice and
            // one shown for merely wrong values both fail.
            EXPECT_EQ (told != prompt.asked.end(), c.movedAside);
            if (told != prompt.asked.end())
            {
                EXPECT_TRUE (told->message.contains ("started with its default settings") && told->message.contains (".unreadable-"))
                    << told->message;
            }
            app.shutdown();
        }

        EXPECT_EQ (sha256 (theme), themeHash) << "the user's theme was overwritten";
        EXPECT_EQ (sha256 (preset), presetHash) << "the user's preset was overwritten";
        const auto backups = unreadableBackups();
        // Moved aside, the backup must match the bytes written above. Otherwise no backup may
        // exist, and the file itself is read to see what was stored.
        if (c.movedAside)
        {
            ASSERT_EQ (backups.size(), 1);
            EXPECT_EQ (sha256 (backups[0]), settingsHash);
        }
        else
        {
            EXPECT_TRUE (backups.isEmpty());
            // The bad values are not written back: the defaults are.
            juce::PropertiesFile props (file, AppSettings::getDefaultFileOptions());
            const auto stored = juce::ValueTree::fromXml (*SafeXmlReader::getXmlValue (props, "AppSettings"));
            // The file had "nan" here, -1e308 for the bottom panel and "abc" for the version. The
            // values are read from disk after shutdown, so they are what the next start will find.
            EXPECT_EQ ((double) stored[IDs::MarkerTracksScaleFactor], 1.0);
            EXPECT_EQ ((double) stored[IDs::BottomPanelScaleFactor], 1.0);
            EXPECT_EQ ((int) stored[IDs::SettingsVersion], SettingsDefaults::CurrentSettingsVersion);
        }
        // Built-ins that were missing are still installed.
        EXPECT_TRUE (theme.getSiblingFile ("Prism.theme").existsAsFile());
    }
    // These files are in the shared settings folder, not in a folder of this test, so they are
    // removed for the tests that follow.
    theme.deleteFile();
    preset.deleteFile();
    file.deleteFile();
    for (auto& old : unreadableBackups())
        old.deleteFile();
}

// A first start with an unreadable settings file and no audio device: the
// settings notice, the device message and then the device settings come one
// at a time, each answerable with its own button.
TEST (HostileStartup, AnUnreadableSettingsFileWithoutADeviceTellsOneThingAtATime)
{
    if (! testenv::displayAvailable())
        GTEST_SKIP() << "no display";
    const auto file = settingsFile();
    for (auto& old : unreadableBackups())
        old.deleteFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("\x01\x02 this is not XML <<<"));

    // No JACK server of that name and no sound card here: no device opens.
    const juce::String oldServer (std::getenv ("JACK_DEFAULT_SERVER") != nullptr ? std::getenv ("JACK_DEFAULT_SERVER") : "");
    setenv ("JACK_DEFAULT_SERVER", ("tf-none-" + juce::String ((int) getpid())).toRawUTF8(), 1);

    // Messages shown as the application shows them, in real windows.
    struct WindowPrompt : ScriptedPrompt
    {
        void showMessageAsync (const juce::String& title, const juce::String& message, Icon, const juce::String&) override
        {
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
        }
    } prompt;
    ScopedUserPrompt scoped (prompt);

    // Gives nullptr both when nothing is modal and when the modal component is no alert, so the
    // waits below can poll it at any time.
    auto topAlert = [] () -> juce::AlertWindow* {
        return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    };
    // Counts visible alerts on the whole desktop, not just the modal one, so a second message
    // hidden behind the first is found as well.
    auto alertsUp = [] {
        int n = 0;
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* a = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)); a != nullptr && a->isVisible())
                ++n;
        return n;
    };
    // Clicks the first text button among the alert's direct children and reports whether there was
    // one. The click is posted, so the alert is still up on return and the caller has to run the
    // loop.
    auto pressOk = [] (juce::AlertWindow& alert) {
        for (auto* child : alert.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
            {
                button->triggerClick();
                return true;
            }
        return false;
    };
    {
        TheApp app;
        app.initialise ({});
        ASSERT_NE (app.getMainWindow(), nullptr);
        ASSERT_EQ (app.getAudioEngine()->getDeviceManager()->getCurrentAudioDevice(), nullptr);

        ASSERT_TRUE (testenv::runMessageLoopUntil ([&] { return topAlert() != nullptr && topAlert()->getName() == "Settings"; }, 5000));
        // Waits half a second longer although the notice is up, so that a device message not held
        // back would have time to show and be counted.
        testenv::runMessageLoopFor (500);
        EXPECT_EQ (alertsUp(), 1) << "the device message came up beside the settings notice";
        testenv::writeSnapshot (*topAlert(), testenv::snapshotFile ("tuneforge-acceptance/startup-settings-notice.png"));
        ASSERT_TRUE (pressOk (*topAlert()));

        ASSERT_TRUE (testenv::runMessageLoopUntil ([&] { return topAlert() != nullptr && topAlert()->getName() == "Audio Error"; }, 5000));
        EXPECT_EQ (alertsUp(), 1);
        ASSERT_TRUE (pressOk (*topAlert()));

        // The device settings come up with nothing above them, and close with their own button.
        juce::Component* dialog = nullptr;
        // Waits for a modal component that is not an alert. The two conditions together keep the
        // closing device message from being taken for the settings dialog.
        ASSERT_TRUE (testenv::runMessageLoopUntil ([&] {
            dialog = juce::Component::getCurrentlyModalComponent();
            return dialog != nullptr && dynamic_cast<juce::AlertWindow*> (dialog) == nullptr;
        }, 5000));
        testenv::runMessageLoopFor (300);
        EXPECT_EQ (alertsUp(), 0);
        testenv::writeSnapshot (*dialog->getTopLevelComponent(), testenv::snapshotFile ("tuneforge-acceptance/startup-audio-settings.png"));
        dialog->exitModalState (0);
        testenv::runMessageLoopFor (200);
        // Dismisses what is still modal, or became so meanwhile, before the shutdown. The loop
        // runs after each one because leaving the modal state is completed by a later message.
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
        {
            modal->exitModalState (0);
            testenv::runMessageLoopFor (100);
        }
        app.shutdown();
    }
    // Puts the variable back as it was, removing it if it had not been set, since the other tests
    // run in the same process.
    if (oldServer.isNotEmpty())
        setenv ("JACK_DEFAULT_SERVER", oldServer.toRawUTF8(), 1);
    else
        unsetenv ("JACK_DEFAULT_SERVER");
    file.deleteFile();
    for (auto& old : unreadableBackups())
        old.deleteFile();
}

TEST (ShutdownSignals, SecondSignalEndsTheProcessAtOnce)
{
    // In this style the child process starts the test program afresh instead of going on from a
    // bare fork, which matters in a program that has other threads.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    // The statement runs in a child process. The callback does nothing, so the first SIGINT has no
    // effect and the second must end the process. SIGINT is 2, so the expected code is 130. If the
    // second signal returned, _Exit (0) would give 0 and the test would fail.
    EXPECT_EXIT (
        {
            ShutdownSignals signals ([] {});
            std::raise (SIGINT);   // asks for an orderly quit that never comes
            std::raise (SIGINT);
            std::_Exit (0);
        },
        ::testing::ExitedWithCode (128 + SIGINT), "");
}

// A song of impossible numbers: a NaN metronome volume (whose fader and model
// used to echo it back and forth until the stack ran out), times of -1e9, 2^31
// and 1e308 in markers, bar lines and loop points, such bar numbers. It opens
// with those values at their defaults, and every track draws.
TEST_F (HostileFiles, ASongOfImpossibleNumbersOpensWithDefaultsAndDraws)
{
    writeTestWav (folder.getChildFile ("numbers.wav"), 2.0);
    juce::String markers;
    // Four impossible start times and one good one, 0.5, each with an end of 1e308. The same five
    // markers go into the sections, chords, markers and lyrics below.
    for (const auto* t : { "-1e9", "2147483648", "1e308", "nan", "0.5" })
        markers << "<Marker startTime=\"" << t << "\" endTime=\"1e308\" markerText=\"x\" markerColor=\"ff336699\"/>";
    // The numbers sit just past what their types hold: 2147483648 is one above the largest 32-bit
    // int, -2147483649 one below the smallest, and 1e309 is beyond a double and reads as infinity.
    const juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<SongData audioFilename=\"numbers.wav\" songName=\"Numbers\">"
        "<Metronome MetronomeVolume=\"nan\" MetronomePan=\"inf\" MetronomeBPM=\"-1e9\"/>"
        "<Transport loopRegion=\"1e308|1e309\" loopInnerRegion=\"-1e9|2147483648\" isLooping=\"1\" playheadTime=\"1e308\"/>"
        "<DspData speed=\"nan\" tuning_semitones=\"2147483648\" songVolume=\"-inf\"/>"
        "<Beats Bpm=\"1e308\"><BeatTimings><BarBeat time=\"0.5\" bar=\"2147483648\" beat=\"1\"/>"
        "<BarBeat time=\"-1e9\" bar=\"-2147483649\" beat=\"1\"/><BarBeat time=\"1e308\" bar=\"3\" beat=\"1\"/></BeatTimings></Beats>"
        "<Sections><SectionTimings>" + markers + "</SectionTimings></Sections>"
        "<Tonal><Chords>" + markers + "</Chords></Tonal>"
        "<Markers>" + markers + "</Markers><Lyric>" + markers + "</Lyric>"
        "<TimeSigs><Marker markerText=\"4\" startTime=\"0\" endTime=\"0\" barNumber=\"0\"/>"
        "<Marker markerText=\"3\" startTime=\"1e308\" endTime=\"1e308\" barNumber=\"2147483648\"/></TimeSigs>"
        "<Workspace><WaveView visibleRange=\"-1e9|1e308\" totalRange=\"nan|inf\"/></Workspace>"
        "</SongData>\n";
    const auto songFile = folder.getChildFile ("Numbers.song");
    ASSERT_TRUE (songFile.replaceWithText (text));

    app->openFiles (songFile);
    ASSERT_TRUE (waitForSwitch());
    ASSERT_NE (current(), nullptr);
    EXPECT_EQ (current()->getFile(), songFile);
    // The file lasts 2.0 seconds; 1.9 leaves room for rounding and still tells that the audio is
    // loaded.
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 1.9; }));

    // The commands are toggles, so they are invoked only for tracks that are hidden; a track
    // already showing would otherwise disappear and not be drawn.
    for (auto [type, command] : { std::pair { (int) WaveformWorkArea::sectionTrack, CommandIDs::toggleSectionTrack },
                                  std::pair { (int) WaveformWorkArea::chordTrack, CommandIDs::toggleChordTrack },
                                  std::pair { (int) WaveformWorkArea::noteTrack, CommandIDs::toggleNoteTrack },
                                  std::pair { (int) WaveformWorkArea::lyricTrack, CommandIDs::toggleLyricTrack },
                                  std::pair { (int) WaveformWorkArea::timeSignatureTrack, CommandIDs::toggleTimeSignatureTrack } })
        if (app->workArea != nullptr && ! app->workArea->isTrackVisible (type))
            app->getCommandManager().invokeDirectly (command, false);
    runFor (300);
    // The snapshot paints the window at once, on this thread, so drawing code that cannot cope
    // with a position fails here and not at some later repaint.
    window().createComponentSnapshot (window().getLocalBounds());

    EXPECT_EQ (app->metronomeModel.volume.get(), 1.0f);
    EXPECT_EQ (app->metronomeModel.pan.get(), 0.0);
    const auto loop = app->transportModel.loopRegion.get();
    // Finite alone is not enough, as 1e308 is finite too. The limit of a million seconds on the
    // next line rules it out.
    EXPECT_TRUE (std::isfinite (loop.getStart()) && std::isfinite (loop.getEnd()));
    EXPECT_LE (loop.getEnd(), 1.0e6f);
    EXPECT_EQ (app->dspModel.speed.get(), 1.0f);
    EXPECT_EQ (app->dspModel.semitones.get(), 0);
    // Goes down two levels, through the lists to their markers. abs covers -1e9 as well, and a NaN
    // fails the check because a comparison with it is false.
    for (const auto& list : app->sectionsModel.getTree())
        for (const auto& child : list)
            EXPECT_LE (std::abs ((double) child[IDs::startTime]), 1.0e6);

    // The application still works: the song plays and a new one opens.
    EXPECT_TRUE (app->getCommandManager().invokeDirectly (CommandIDs::playResume, false));
    runFor (300);
    window().createComponentSnapshot (window().getLocalBounds());
    EXPECT_NE (openSong ("after"), nullptr);
}

// A save killed by SIGTERM or SIGKILL before its rename leaves
// "Name_temp….song" beside the song: the next start moves it to the trash,
// and the songs themselves, a save running now and a song whose own name
// merely looks alike stay.
TEST_F (HostileFiles, APartialFileOfAKilledSaveGoesToTheTrashAtTheNextStart)
{
    // The files are made in the application's song folder, as that is where the next start looks
    // for leftovers.
    const juce::File songs (app->GetAppSettings()->GetSongDir());
    const auto hourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    // Writes a song that breaks off in the middle of a tag, as a killed save would leave it. The
    // content is the same for each file, so only the name and the age can tell them apart. old
    // sets the time back by an hour.
    auto write = [&] (const juce::String& path, bool old) {
        const auto f = songs.getChildFile (path);
        f.getParentDirectory().createDirectory();
        EXPECT_TRUE (f.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<SongData audioFilename=\"x.wav\"><Bea"));
        if (old)
        {
            EXPECT_TRUE (f.setLastModificationTime (hourAgo));
        }
        return f;
    };
    // One file for each side of the rule. The leftover has the temporary name and is old. The song
    // beside it is old but has a plain name, the third has a temporary name but is new, and in the
    // last "_temp" is just the start of "_temple".
    const auto leftover = write ("Band/Tune.tfsong/Tune_temp1f3a9c.song", true);
    const auto song = write ("Band/Tune.tfsong/Tune.song", true);
    const auto running = write ("Band/Now_temp77aa.song", false);
    const auto mine = write ("My_temple.song", true);

    app->shutdown();
    app.reset();
    app = std::make_unique<TheApp>();
    app->initialise ({});
    app->cancelPendingUpdate();
    ASSERT_NE (app->getMainWindow(), nullptr);

    // The clean-up may happen after the window is up, so it is waited for. The files to be kept
    // are checked only once it has taken the leftover.
    EXPECT_TRUE (runUntil ([&] { return ! leftover.exists(); }, 10000));
    // The trash keeps what was thrown away in its "files" folder, so this shows that the leftover
    // was moved there and not deleted.
    EXPECT_TRUE (PlatformTrash::getTrashFolder().getChildFile ("files/Tune_temp1f3a9c.song").existsAsFile());
    for (const auto& kept : { song, running, mine })
        EXPECT_TRUE (kept.existsAsFile()) << kept.getFullPathName();
}

// Ends the program with a failure if the work it watches has not finished
// within the time: a window held that long is hung, on any machine.
class HangWatchdog
{
public:
    // The watched work runs on the thread that builds this object, so the object's scope is the
    // time limit. The waiting is done on a second thread, which goes on when the first one hangs.
    HangWatchdog (juce::String what, double seconds)
        : thread ([this, what, seconds] {
              std::unique_lock<std::mutex> lock (mutex);
              // wait_for checks the predicate before it sleeps and after each wake-up, so a done
              // set early is not missed and a stray wake-up does not end the wait. It gives false
              // only if done is still unset when the time is over.
              if (! finished.wait_for (lock, std::chrono::duration<double> (seconds), [this] { return done; }))
              {
                  // endl flushes the message, which _Exit would not do.
                  std::cerr << "FAILED: did not finish: " << what << " held the window for over " << seconds << " s" << std::endl;
                  // _Exit skips destructors and exit handlers. Those could wait for the hung
                  // thread, which cannot be unwound from here.
                  std::_Exit (1);
              }
          })
    {
    }

    ~HangWatchdog()
    {
        {
            // done is set under the mutex so that the change cannot fall between the other
            // thread's check and its sleep, where the notification would be lost.
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }
        finished.notify_all();
        // Waits for the thread to leave its wait, as it uses the mutex and the condition that are
        // destroyed next.
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // Must stay the last member. Members are built in the order of declaration, and the thread
    // starts using the mutex, the condition and done as soon as it exists.
    std::thread thread;
};

// Large input handled on the message thread, each of which held the window
// for minutes or for good: a song of 5,000 lyric lines out of order (the
// tracks sorted them one move at a time, each move searching), an LRC file of
// 100,000 lines (the karaoke window laid every line out again per line;
// brackets were found by indexing UTF-8 text), a playlist of 300,000 entries
// and an MP3 whose ID3 tag holds 300,000 frames (each resolved or parsed with
// a search over the ones before). Each must finish well within two minutes;
// how long each takes, against its peers, is measured by large_input_bench.
TEST_F (HostileFiles, LargeInputKeepsTheWindowResponsive)
{
    prompt.yesNoCancelAnswers.assign (16, UserPrompt::Answer::no);
    // Opened before the files are loaded, so that the karaoke window has to follow the large lyric
    // changes while they are being timed.
    app->showKaraokeWindow();
    if (app->workArea != nullptr && ! app->workArea->isTrackVisible (WaveformWorkArea::lyricTrack))
        app->getCommandManager().invokeDirectly (CommandIDs::toggleLyricTrack, false);
    // Two minutes, stretched by the factor that the test environment sets for slow machines.
    const double hang = 120.0 * testenv::timeoutFactor();

    {
        writeTestWav (folder.getChildFile ("lines.wav"), 2.0);
        juce::MemoryOutputStream text;
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SongData audioFilename=\"lines.wav\"><Lyric>";
        for (int i = 5000; --i >= 0;)
            text << "<Marker startTime=\"" << juce::String (i * 0.0004) << "\" endTime=\"" << juce::String (i * 0.0004 + 0.0004)
                 << "\" markerText=\"line " << i << "\"/>";
        text << "</Lyric></SongData>\n";
        const auto song = folder.getChildFile ("Lines.song");
        ASSERT_TRUE (song.replaceWithText (text.toString()));

        // Every move of a line reaches the lyric model's listeners.
        struct OrderChanges : LyricDataModel::Listener
        {
            // Comparing with model.tree asks whether it is the same tree, so only changes to the
            // list itself are counted and not those reported for another tree.
            void lyricTreeChanged (LyricDataModel& model, juce::ValueTree& changed) override
            {
                if (changed == model.tree)
                    ++count;
            }
            int count = 0;
        } moves;
        // moves is a local of this block, so it is taken out of the model again before the block
        // ends.
        app->lyricModel.addListener (&moves);
        {
            // The inner block sets the limit: it covers opening the song, the switch to it and 200
            // ms of message loop, in which updates that were put off can run.
            HangWatchdog watchdog ("a song of 5000 lyric lines out of order", hang);
            app->openFiles (song);
            EXPECT_TRUE (runUntil ([this] { return ! window().isSongPending(); }, 60000));
            runFor (200);
        }
        app->lyricModel.removeListener (&moves);
        ASSERT_EQ (app->lyricModel.getNumLines(), 5000);
        EXPECT_EQ (app->lyricModel.tree.getChild (0)[IDs::markerText].toString(), "line 0");
        EXPECT_EQ (app->lyricModel.tree.getChild (4999)[IDs::markerText].toString(), "line 4999");
        // The order checked above could also be reached by moving lines singly, but reversing 5000
        // of them would report thousands of changes. Under 50 means that they were placed
        // together.
        EXPECT_LT (moves.count, 50) << "the lines were put in order one move at a time";
    }
    {
        juce::MemoryOutputStream lrc;
        juce::Random random (5);
        for (int i = 0; i < 100000; ++i)
        {
            // A time below ten minutes in hundredths of a second, split into minutes, seconds and
            // hundredths. 12345 gives 12345 / 6000 = 2, 123 % 60 = 3 and 45, so [02:03.45]. The
            // times are random, so the lines are out of order as well.
            const int hundredths = random.nextInt (100 * 60 * 10);
            lrc << "[" << juce::String (hundredths / 6000).paddedLeft ('0', 2) << ":"
                << juce::String ((hundredths / 100) % 60).paddedLeft ('0', 2) << "." << juce::String (hundredths % 100).paddedLeft ('0', 2)
                << "]" << juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9l\xc3\xa9ment "), 20) << i << "\n";
        }
        const auto file = folder.getChildFile ("Long.lrc");
        ASSERT_TRUE (file.replaceWithText (lrc.toString()));
        {
            HangWatchdog watchdog ("an LRC file of 100000 lines", hang);
            app->openFiles (file);
            runFor (200);
        }
        EXPECT_GE (app->lyricModel.getNumLines(), 100000);
        // The karaoke window shows them all.
        KaraokeWindow* karaoke = nullptr;
        // Searches the children of the desktop's windows and stops at the first match, since
        // karaoke is part of the loop condition.
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents() && karaoke == nullptr; ++i)
            karaoke = findChild<KaraokeWindow> (*juce::Desktop::getInstance().getComponent (i));
        ASSERT_NE (karaoke, nullptr);
        // The view has to hold as many lines as the model, so a fast load that left the window
        // behind would fail here.
        EXPECT_EQ ((int) karaoke->lyricView.lines.size(), app->lyricModel.getNumLines());
    }
    {
        juce::MemoryOutputStream text;
        text << "# Tune Forge Playlist v1.00\r\n# Name=Huge\r\n";
        // The folder "missing" is not made here, so each entry names a file that does not exist.
        // The entries must be kept all the same, which the count below checks.
        for (int i = 0; i < 300000; ++i)
            text << folder.getChildFile ("missing/Song " + juce::String (i) + ".song").getFullPathName() << "\r\n";
        const auto list = folder.getChildFile ("Huge.tfpl");
        // The nullptr keeps the line endings as written. The two false values ask for UTF-8
        // without a byte order mark.
        ASSERT_TRUE (list.replaceWithText (text.toString(), false, false, nullptr));
        {
            HangWatchdog watchdog ("a playlist of 300000 entries", hang);
            EXPECT_TRUE (app->openPlaylistFile (list));
            runFor (200);
        }
        ASSERT_NE (app->playlistsModel.getActivePlaylist(), nullptr);
        EXPECT_EQ (app->playlistsModel.getActivePlaylist()->getNumSongs(), 300000);
    }
    {
        const auto mp3 = mp3WithManyId3Frames (testenv::dataDir().getChildFile ("acceptance/pop_c_120.mp3"), 300000,
                                               folder.getChildFile ("tagged.mp3"));
        // Started after the MP3 has been built, so making the test file does not count towards the
        // limit.
        HangWatchdog watchdog ("an MP3 behind an ID3 tag of 300000 frames", hang);
        EXPECT_TRUE (app->openAudioFile (mp3, false));
        EXPECT_TRUE (waitForSwitch());
        EXPECT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 1.0; }, 60000));
    }
}

// A stem model that is garbage, cut short or empty: the separation fails and
// the message says what is wrong with the model, not that memory or disk
// space may be short and a reboot may help.
TEST_F (HostileFiles, ADamagedStemModelIsReportedForWhatItIs)
{
    juce::MemoryBlock good;
    ASSERT_TRUE (testenv::dataDir().getChildFile ("stems/gain_assets4.dat").loadFileAsData (good));
    // Garbage of the same size as the good model, so the size alone cannot give it away. The fixed
    // seed keeps the bytes the same on each run.
    juce::MemoryBlock garbage (good.getSize());
    juce::Random random (3);
    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char) random.nextInt (256);
    const struct
    {
        const char* name;
        juce::MemoryBlock model;
    } cases[] { { "garbage model", garbage }, { "model cut in half", juce::MemoryBlock (good.getData(), good.getSize() / 2) },
                { "empty model", juce::MemoryBlock() } };

    const auto resources = folder.getChildFile ("Resources");
    ASSERT_TRUE (resources.createDirectory());
    auto& stems = app->stemsModel;
    // Points the separation at a folder of this test, so the damaged models are read from there
    // and no other model is touched.
    stems.options.resourcesDir = resources.getFullPathName();
    ASSERT_TRUE (app->openAudioFile (writeTestWav (folder.getChildFile ("mix.wav"), 2.0), false));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 1.9; }));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto model = resources.getChildFile ("assets4.dat");
        model.deleteFile();
        // An empty block has no data pointer, which the stream must not be given.
        ASSERT_TRUE (c.model.isEmpty() ? model.create().wasOk() : model.replaceWithData (c.model.getData(), c.model.getSize()));
        ASSERT_TRUE (model.existsAsFile());
        prompt.asked.clear();
        stems.GenerateStems ({ "Drums", "Bass", "the rest", "Vocals" }, 4);
        // Waits for both: the work must have ended and the message must have come, as the one does
        // not say that the other has happened.
        ASSERT_TRUE (runUntil ([&] { return ! stems.isGeneratingStems() && ! prompt.asked.empty(); }, 30000));
        // A failed separation must not leave a mixer behind.
        EXPECT_EQ (stems.getStemMixer(), nullptr);
        const auto& told = prompt.asked.back();
        EXPECT_EQ (told.title, "Problem generating stems");
        EXPECT_TRUE (told.message.startsWith ("The stem separation model could not be loaded")) << told.message;
        EXPECT_FALSE (told.message.contains ("rebooting")) << told.message;
    }
}

// Failures that used to pass without a word: a file whose name is not UTF-8
// text (dropped, from the browser or chosen in the open dialog), a settings
// folder that cannot be written, and stem files cut short.
TEST_F (HostileFiles, FailuresThatUsedToBeSilentAreTold)
{
    const auto dir = folder.getChildFile ("names");
    ASSERT_TRUE (dir.createDirectory());
    // 0xff and 0xfe do not occur in UTF-8. The name is kept in a std::string, which holds the
    // bytes as they are.
    const auto raw = dir.getFullPathName().toStdString() + "/Song \xff\xfe name.mp3";
    ASSERT_TRUE (testenv::dataDir().getChildFile ("acceptance/pop_c_120.mp3").copyFileTo (dir.getChildFile ("x.mp3")));
    // The copy is made under a plain name and then renamed with the system call, so the raw bytes
    // reach the file system without passing through a juce::File.
    ASSERT_EQ (::rename (dir.getChildFile ("x.mp3").getFullPathName().toRawUTF8(), raw.c_str()), 0);
    juce::File unreadable;
    // Reads the folder back to get the File as the application would see it. The folder holds just
    // this one entry, so the last assignment is the right one.
    for (const auto& entry : juce::RangedDirectoryIterator (dir, false, "*"))
        unreadable = entry.getFile();
    ASSERT_NE (unreadable, juce::File());

    // Looks for "Song " only, because the rest of the name cannot be shown as text. It is used
    // after both ways of opening, with the list cleared before each.
    auto toldAboutTheName = [this] {
        return std::any_of (prompt.asked.begin(), prompt.asked.end(), [] (const auto& a) {
            return a.title == "Cannot open file" && a.message.contains ("is not UTF-8 text") && a.message.contains ("Song ");
        });
    };
    prompt.asked.clear();
    app->openFiles (unreadable);
    EXPECT_TRUE (toldAboutTheName()) << "dropped or double-clicked";
    prompt.asked.clear();
    prompt.yesNoCancelAnswers.assign (4, UserPrompt::Answer::no);
    // Queues the file as the answer of the open dialog, which the command below then asks for.
    prompt.fileAnswers.push_back (unreadable);
    EXPECT_TRUE (app->getCommandManager().invokeDirectly (CommandIDs::openAudioFile, false));
    EXPECT_TRUE (runUntil (toldAboutTheName)) << "chosen in the open dialog";

    // Stems whose files were cut short by an interrupted copy.
    const auto wav = writeTestWav (folder.getChildFile ("band/mix.wav"), 2.0);
    const auto stemFolder = folder.getChildFile ("band/stems");
    ASSERT_TRUE (stemFolder.createDirectory());
    for (const auto* name : { "Drums", "Bass" })
    {
        const auto stem = writeTestWav (stemFolder.getChildFile (juce::String (name) + ".wav"), 2.0);
        juce::MemoryBlock bytes;
        stem.loadFileAsData (bytes);
        // Cuts Bass.wav to a third while its header still gives the full length. Drums.wav stays
        // whole, so the message must name the one and not the other.
        if (juce::String (name) == "Bass")
            bytes.setSize (bytes.getSize() / 3);
        stem.replaceWithData (bytes.getData(), bytes.getSize());
    }
    prompt.asked.clear();
    prompt.yesNoCancelAnswers.assign (4, UserPrompt::Answer::no);
    app->openFiles (stemFolder);
    waitForSwitch();
    EXPECT_TRUE (runUntil ([this] {
        return std::any_of (prompt.asked.begin(), prompt.asked.end(), [] (const auto& a) {
            return a.message.contains ("end before their headers say") && a.message.contains ("Bass.wav") && ! a.message.contains ("Drums");
        });
    }, 20000));

    // A settings folder that cannot be made (its parent is a file).
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    // A plain file in the middle of the path stops the folder from being made even for root, whom
    // permission bits would not stop.
    const auto blocked = folder.getChildFile ("not-a-folder");
    ASSERT_TRUE (blocked.replaceWithText ("a file where the settings folder's parent should be"));
    // The running application is shut down before the variable changes, so it still saves to the
    // folder it was started with.
    app->shutdown();
    app.reset();
    ::setenv ("XDG_CONFIG_HOME", blocked.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
    prompt.asked.clear();
    app = std::make_unique<TheApp>();
    app->initialise ({});
    app->cancelPendingUpdate();
    runFor (300);
    ::setenv ("XDG_CONFIG_HOME", configHome.toRawUTF8(), 1);
    // Checked only after the variable has been put back, as a failed ASSERT leaves the test at
    // once.
    ASSERT_NE (app->getMainWindow(), nullptr);
    EXPECT_TRUE (std::any_of (prompt.asked.begin(), prompt.asked.end(), [] (const auto& a) {
        return a.title == "Settings" && a.message.contains ("cannot write its settings folder");
    }));
}

namespace
{
    // Paths that are no regular file, or far too large for their kind: a named
    // pipe, whose read waits for a writer that never comes; a link to the
    // endless /dev/zero; a sparse file of a terabyte.
    enum class Hostile { pipe, endlessDevice, terabyte };

    // Puts one kind of hostile file at the path. What was there is deleted first, because mkfifo
    // and symlink fail on a path that exists.
    void makeHostile (const juce::File& file, Hostile kind)
    {
        file.deleteFile();
        // The pointer goes into the string that file itself holds, so it stays valid as long as
        // file does.
        const auto path = file.getFullPathName().toRawUTF8();
        switch (kind)
        {
            case Hostile::pipe: ASSERT_EQ (::mkfifo (path, 0600), 0); break;
            case Hostile::endlessDevice: ASSERT_EQ (::symlink ("/dev/zero", path), 0); break;
            case Hostile::terabyte:
                ASSERT_TRUE (file.create().wasOk());
                // The cast comes before the shift, so the shift is done in off_t; 1 << 40 is
                // 1,099,511,627,776 bytes. truncate only sets the length, so no data is written.
                ASSERT_EQ (::truncate (path, (off_t) 1 << 40), 0);
                break;
        }
    }

    // The part of the message that gives the reason for each kind. It also labels the trace and
    // the watchdog, so a failure tells which kind it was.
    const char* whatIsSaid (Hostile kind)
    {
        switch (kind)
        {
            case Hostile::pipe: return "named pipe, not a regular file";
            case Hostile::endlessDevice: return "device, not a regular file";
            case Hostile::terabyte: return "larger than";
        }
        return "";
    }
}

// Each of these held the window for good or ran it out of memory: the readers
// opened a pipe and waited in read(), or read a device or a huge file whole.
// Opened every way a user names a file, each is refused with a message that
// names it and says why, or (where the application reads it on the way) left
// unread, and the window stays responsive.
TEST_F (HostileFiles, PipesEndlessDevicesAndHugeFilesAreRefusedWithoutHoldingTheWindow)
{
    using K = Hostile;
    const std::vector<K> all { K::pipe, K::endlessDevice, K::terabyte };
    // Used for the four ways that end in reading audio; the others get the terabyte file as well.
    const std::vector<K> notRegular { K::pipe, K::endlessDevice };
    const double hang = 60.0 * testenv::timeoutFactor();
    const auto goodWav = writeTestWav (folder.getChildFile ("good.wav"), 1.0);

    auto openDirectly = [this] (const juce::File& f) {
        app->openFiles (f);
        waitForSwitch();
    };
    // One way for a file to reach a reader. kinds lists what is put at fileName, and open is run
    // under the watchdog. With told false, open makes its own checks or the test asks only that it
    // returns.
    struct Way
    {
        const char* how;
        const char* fileName;
        std::vector<K> kinds;
        std::function<void (const juce::File&)> open;
        bool told;   // a message names the file and says why
    };
    const Way ways[] {
        { "opened as WAV audio", "pipe.wav", notRegular, openDirectly, true },
        { "opened as MP3 audio", "pipe.mp3", notRegular, openDirectly, true },
        { "opened as a song", "pipe.song", all, openDirectly, true },
        { "opened as a playlist", "pipe.tfpl", all, openDirectly, true },
        { "opened as lyrics", "pipe.lrc", all, openDirectly, true },
        { "opened as chord labels", "pipe.lab", all, openDirectly, true },
        { "opened as beats", "pipe.beats", all, openDirectly, true },
        { "named as a song's audio", "pipe.wav", notRegular,
          [this] (const juce::File& f) {
              // The song itself is well formed and names the hostile file as its audio by full
              // path, so the refusal has to come from the step after reading the song.
              const auto song = folder.getChildFile ("Named.song");
              ASSERT_TRUE (song.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SongData audioFilename=\""
                                                 + f.getFullPathName() + "\" songName=\"Named\"/>\n"));
              app->openFiles (song);
              waitForSwitch();
              // The message may follow the switch, so it is waited for. The result is not used
              // here, since the loop below checks the message anyway.
              runUntil ([this] { return ! prompt.asked.empty(); }, 10000);
          }, true },
        { "listed in a playlist", "pipe.song", all,
          [this] (const juce::File& f) {
              const auto list = folder.getChildFile ("Listing.tfpl");
              ASSERT_TRUE (list.replaceWithText ("# Tune Forge Playlist v1.00\r\n# Name=Listing\r\n" + f.getFullPathName() + "\r\n"));
              ASSERT_TRUE (app->openPlaylistFile (list));
              auto playlist = app->playlistsModel.getActivePlaylist();
              ASSERT_NE (playlist, nullptr);
              ASSERT_EQ (playlist->getNumSongs(), 1);
              runFor (300);
              // The playlist opens and keeps the entry, but nothing is read from the file behind
              // it.
              EXPECT_EQ (playlist->getTrackInfo (0), nullptr);
          }, false },
        { "the lyric file beside a song's audio", "good.lrc", all,
          [this, goodWav] (const juce::File&) {
              // The hostile file is not opened by name here: it is good.lrc, which has the same
              // name as the audio being opened. The audio must load as usual all the same.
              ASSERT_TRUE (app->openAudioFile (goodWav, false));
              ASSERT_TRUE (waitForSwitch());
              EXPECT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 0.9; }));
              runFor (300);
              EXPECT_LE (app->lyricModel.getNumLines(), 1);
          }, false },
        { "in a folder of stems", "stems/pipe.wav", notRegular,
          [this, goodWav] (const juce::File& f) {
              // A good stem beside the hostile one, so that the folder is still one with audio in
              // it.
              ASSERT_TRUE (goodWav.copyFileTo (f.getSiblingFile ("drums.wav")));
              app->openFiles (f.getParentDirectory());
              waitForSwitch();
              runFor (500);
          }, false },
    };

    // Enough refusals for the whole table, so a question about unsaved changes does not stop a
    // round.
    prompt.yesNoCancelAnswers.assign (200, UserPrompt::Answer::no);
    for (const auto& way : ways)
    {
        for (const auto kind : way.kinds)
        {
            const auto file = folder.getChildFile (way.fileName);
            SCOPED_TRACE (juce::String (way.how) + ", " + whatIsSaid (kind));
            file.getParentDirectory().createDirectory();
            makeHostile (file, kind);
            prompt.asked.clear();
            {
                // The watchdog covers the opening alone, so neither the checks nor the snapshot
                // below use up its time.
                HangWatchdog watchdog (juce::String (way.how) + " (" + whatIsSaid (kind) + ")", hang);
                way.open (file);
            }
            if (way.told)
            {
                // Title and message are joined because the file name and the reason may stand in
                // either. Both must be in the same prompt, not spread over two.
                EXPECT_TRUE (std::any_of (prompt.asked.begin(), prompt.asked.end(), [&] (const auto& a) {
                    const auto text = a.title + "\n" + a.message;
                    return text.contains (file.getFileName()) && text.contains (whatIsSaid (kind));
                })) << (prompt.asked.empty() ? juce::String ("no message") : prompt.asked.back().title + ": " + prompt.asked.back().message);
                if (! prompt.asked.empty() && kind == K::pipe && juce::String (way.fileName) == "pipe.wav")
                {
                    // As the real dialog shows it, to be looked at.
                    juce::AlertWindow box (prompt.asked.back().title, prompt.asked.back().message, juce::MessageBoxIconType::WarningIcon);
                    box.addButton ("OK", 1);
                    testenv::writeSnapshot (box, testenv::snapshotFile ("tuneforge-hostile/refused-" + juce::String (way.how).replaceCharacter (' ', '-') + ".png"));
                }
            }
            // Deletes the link and not what it points to. Several ways share a file name, so each
            // round starts from an empty place.
            file.deleteFile();
        }
    }
    prompt.asked.clear();
    // After all the refusals an ordinary song must still open and load its audio, so no reader was
    // left blocked by what came before.
    EXPECT_NE (openSong ("after"), nullptr);
    EXPECT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 0.9; }));
}

// An LRC time of 2^64 minutes became a lyric line at a pixel position no
// integer holds, which the drawing overflowed on. Such a time is refused (a
// file of nothing else is not imported, and says so); a line an hour past the
// song's end is still a time, and every line draws with the view zoomed in as
// far as it goes.
TEST_F (HostileFiles, LyricTimesFarBeyondTheSongAreRefusedAndFarLinesDrawZoomedIn)
{
    ASSERT_NE (openSong ("short", 2.0), nullptr);
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 1.9; }));

    const auto far = folder.getChildFile ("Far.lrc");
    // The minutes are 2^64, one more than the largest unsigned 64-bit number, so they cannot be
    // held in an integer at all.
    ASSERT_TRUE (far.replaceWithText ("[18446744073709551616:14.75]\n"));
    prompt.asked.clear();
    app->openFiles (far);
    ASSERT_FALSE (prompt.asked.empty());
    EXPECT_TRUE (prompt.asked.back().message.contains ("holds no timed lyric lines")) << prompt.asked.back().message;
    // The song had no lyrics before, so a refused file leaves the model at zero lines.
    EXPECT_EQ (app->lyricModel.getNumLines(), 0);

    const auto mixed = folder.getChildFile ("Mixed.lrc");
    ASSERT_TRUE (mixed.replaceWithText ("[00:00.50]first\n[18446744073709551616:14.75]\n[60:01.00]\n"));
    prompt.asked.clear();
    app->openFiles (mixed);
    // The text after << is evaluated only when the check fails, and then there is an entry for
    // back() to read.
    EXPECT_TRUE (prompt.asked.empty()) << prompt.asked.back().message;
    ASSERT_EQ (app->lyricModel.getNumLines(), 3);
    // 60 * 60 + 1 = 3601 seconds, 3599 past the end of the two-second song. The line is the last
    // one in the model, at index 2.
    EXPECT_FLOAT_EQ ((float) (double) app->lyricModel.tree.getChild (2)[IDs::startTime], 3601.0f);
    ASSERT_NE (app->workArea, nullptr);
    EXPECT_TRUE (app->workArea->isTrackVisible (WaveformWorkArea::lyricTrack));

    // First the whole song, then a view of one millisecond. There the line at 3601 s is 3,601,000
    // view widths away; at 1000 pixels a width that is over 3.6 billion pixels, more than a 32-bit
    // int holds.
    for (const double length : { 2.0, 0.001 })
    {
        app->viewAreaModel.SetVisibleRange ({ 0.0, length }, nullptr);
        runFor (200);
        const auto shot = testenv::snapshotFile ("tuneforge-hostile/far-lyrics-" + juce::String (length) + ".png");
        // Writing the picture draws the window with the far line in the model, so the position is
        // worked out at this zoom.
        testenv::writeSnapshot (window(), shot);
    }
    EXPECT_NE (openSong ("after"), nullptr);
}
