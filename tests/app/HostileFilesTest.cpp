// Hostile files through the application's real readers: each is refused on
// its error path, the process lives on, and no file of the user's changes.
#include "app/MainComponent.h"
#include "RunningAppFixture.h"

#include "app/ShutdownSignals.h"
#include "document/core/Identifiers.h"
#include "document/MarkerLabelSet.h"
#include "document/core/SafeXmlReader.h"
#include "lyrics/LyricDataModel.h"

#include "support/NestedXml.h"

#include <csignal>

namespace
{
    // Two files get the same text only when their bytes are equal, so comparing these strings
    // before and after a read shows even a one-byte change.
    juce::String sha256 (const juce::File& file)
    {
        return juce::SHA256 (file).toHexString();
    }

    // Hashes of every file below the folders, by path.
    std::map<juce::String, juce::String> hashTree (std::initializer_list<juce::File> folders)
    {
        // Two of these maps compare with ==, so a file that was added, removed or altered below
        // the folders makes the result differ. The keys are full paths, which keeps files of the
        // same name in different folders apart.
        std::map<juce::String, juce::String> hashes;
        for (const auto& folder : folders)
            for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
                hashes[entry.getFile().getFullPathName()] = sha256 (entry.getFile());
        return hashes;
    }

    juce::File settingsFile() { return AppSettings::getDefaultFileOptions().getDefaultFile(); }

    // Looks only in the settings folder itself, not below it, and accepts whatever suffix follows
    // "unreadable-". The callers empty this list before a case, so that a count of one can only
    // come from that case.
    juce::Array<juce::File> unreadableBackups()
    {
        return AppSettings::getDefaultSettingsFolder().findChildFiles (juce::File::findFiles, false,
                                                                        "Tune Forge.settings.xml.unreadable-*");
    }

    // A failed ASSERT_TRUE returns from this helper alone and the calling test goes on, which is
    // also why the helper has to return void.
    void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    }

    juce::MemoryBlock binaryGarbage (size_t size, bool withZero)
    {
        // The size must be at least 4 because index 3 is written below. The seed is fixed, so each
        // run gets the same bytes.
        juce::MemoryBlock block (size);
        juce::Random random (4242);
        auto* bytes = static_cast<unsigned char*> (block.getData());
        // nextInt (0x7f) gives 0 to 0x7e, so the bytes run from 0x80 to 0xfe and none of them is
        // an ASCII character such as "<".
        for (size_t i = 0; i < size; ++i)
            bytes[i] = (unsigned char) (0x80 + random.nextInt (0x7f));
        // The zero sits in the middle, at index 2048 of a 4096-byte block, so a reader that looks
        // only at the first bytes does not meet it.
        if (withZero)
            bytes[size / 2] = 0;
        bytes[3] = 0x01;
        return block;
    }
}

class HostileFiles : public RunningApp
{
};

TEST_F (HostileFiles, EachReaderRefusesItsHostileFileAndChangesNoUserFile)
{
    auto& settings = *TheApp::GetAppSettings();
    const auto themes = settings.getSettingsFolder().getChildFile ("themes");
    const auto presets = settings.getSettingsFolder().getChildFile ("marker_label_sets");
    // A lambda rather than a value, so that the colour is read after the theme has been loaded and
    // not when the cases are built.
    const auto surface0 = [&settings] { return settings.theme.getColourAsValue ("Surface 0").toString(); };

    // The loop below calls write, takes its hashes, then calls readAndCheck. An ASSERT that fails
    // inside either function leaves only that function, and the loop goes on to its comparisons.
    struct Case
    {
        const char* name;
        juce::File file;
        std::function<void()> write;
        std::function<void()> readAndCheck;
    };

    // Twelve characters repeated 300,000 times give 3,600,000 characters without a line break, far
    // over the limit of 65536 that the message names.
    const juce::String hugeLine = juce::String::repeatedString ("[00:01.00]la", 300000);
    std::vector<Case> cases {
        { "nested song", folder.getChildFile ("Deep.song"),
          [this] { folder.getChildFile ("Deep.song").replaceWithText (nestedXml ("<SongData>", "</SongData>")); },
          [this] {
              app->openFiles (folder.getChildFile ("Deep.song"));
              waitForSwitch();
              ASSERT_FALSE (prompt.asked.empty());
              EXPECT_EQ (prompt.asked.back().title, "Failed to open file...");
          } },
        { "nested theme", themes.getChildFile ("Deep.theme"),
          [themes] { themes.getChildFile ("Deep.theme").replaceWithText (nestedXml ("<ColorTheme>", "</ColorTheme>")); },
          [&settings, surface0] {
              // The direct load has to report failure. The start-up load of the same file is then
              // expected to end in the fallback theme, whose "Surface 0" is FF0D0D0D.
              EXPECT_FALSE (settings.theme.loadTheme ("Deep.theme"));
              settings.theme.loadStartupTheme ("Deep.theme");
              EXPECT_EQ (surface0().toUpperCase(), "FF0D0D0D") << "the fallback theme is in use";
          } },
        { "nested label-colour scheme", presets.getChildFile ("Deep.mset"),
          [presets] { presets.getChildFile ("Deep.mset").replaceWithText (nestedXml ("<ChordLabelSet>", "</ChordLabelSet>")); },
          [presets] {
              // The set has the same type as the tags in the file, so the refusal cannot come from
              // a scheme meant for another kind of track.
              MarkerLabelSet set (juce::ValueTree (IDs::ChordLabelSet));
              EXPECT_FALSE (set.importFromFile (presets.getChildFile ("Deep.mset")));
          } },
        { "binary lyric file", folder.getChildFile ("Noise.lrc"),
          [this] { writeBytes (folder.getChildFile ("Noise.lrc"), binaryGarbage (4096, true)); },
          [this] {
              // There is no wait here, so the refusal has to be recorded by the time openFiles
              // returns.
              app->openFiles (folder.getChildFile ("Noise.lrc"));
              ASSERT_FALSE (prompt.asked.empty());
              EXPECT_EQ (prompt.asked.back().kind, "message");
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
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The hostile file is written before the hashes are taken, so it belongs to the picture
        // that must not change: a reader that repairs or deletes it fails the case too.
        c.write();
        // Without this, back() could find the message of the case before and pass for the wrong
        // reason.
        prompt.asked.clear();
        // A ValueTree is a handle to shared data. Only a deep copy keeps the old lyrics; a plain
        // assignment would compare the tree with itself.
        const auto lyricsBefore = app->lyricModel.tree.createCopy();
        const auto before = hashTree ({ folder, themes, presets });

        c.readAndCheck();

        EXPECT_TRUE (app->lyricModel.tree.isEquivalentTo (lyricsBefore)) << "nothing was imported";
        EXPECT_EQ (hashTree ({ folder, themes, presets }), before);
        c.file.deleteFile();
    }
}

TEST (HostileSettings, UnreadableSettingsFilesAreMovedAsideAndDefaultsUsed)
{
    const auto file = settingsFile();
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };
    // The byte count leaves out the terminating zero, so the file holds just the text.
    const auto text = [] (const juce::String& s) { return juce::MemoryBlock (s.toRawUTF8(), s.getNumBytesAsUTF8()); };
    // In the second case the first VALUE is readable and sets PromptToSave to 0, yet the test
    // expects 1: one value nested too deep makes the whole file count as unreadable, and no part
    // of it is taken over.
    const Case cases[] {
        { "nested settings file", text (nestedXml ("<PROPERTIES><VALUE name=\"AppSettings\">", "</VALUE></PROPERTIES>")) },
        { "nested value inside a readable file",
          text (nestedXml ("<PROPERTIES><VALUE name=\"AppSettings\"><AppSettings PromptToSave=\"0\"/></VALUE><VALUE name=\"UiState\">",
                           "</VALUE></PROPERTIES>", 40000)) },
        { "binary garbage", binaryGarbage (20000, true) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Copies left by an earlier case or run would spoil the count of exactly one below.
        for (auto& old : unreadableBackups())
            old.deleteFile();
        writeBytes (file, c.bytes);
        const auto original = sha256 (file);
        {
            // The inner scope destroys the settings object before the folder is examined, so the
            // checks that follow see the files as it finally leaves them.
            AppSettings settings (AppSettings::getDefaultFileOptions());
            EXPECT_EQ ((int) settings.settingsTree[IDs::SettingsVersion], SettingsDefaults::CurrentSettingsVersion);
            // The second argument of getProperty is returned when the property is missing, so a
            // default that was never stored passes as well as a stored 1.
            EXPECT_EQ ((int) settings.settingsTree.getProperty (IDs::PromptToSave, 1), 1) << "defaults are in use";
            EXPECT_EQ (settings.GetZoomRefPt(), SettingsDefaults::ZoomRefPt);
        }
        // The user's file is kept, byte for byte, beside a fresh readable one.
        const auto backups = unreadableBackups();
        ASSERT_EQ (backups.size(), 1);
        EXPECT_EQ (sha256 (backups[0]), original);
        auto fresh = SafeXmlReader::parse (file);
        ASSERT_NE (fresh, nullptr);
        EXPECT_TRUE (fresh->hasTagName ("PROPERTIES"));
        backups[0].deleteFile();
    }
    file.deleteFile();
}

// A garbage settings file (or one whose version is not a number) must not
// make start-up reinstall the built-in themes and presets over the user's.
TEST (HostileStartup, CustomisedThemeAndPresetSurviveBadSettings)
{
    // The start-up below has to produce a main window, which needs a display.
    if (! testenv::displayAvailable())
        GTEST_SKIP() << "no display";

    const auto folder = AppSettings::getDefaultSettingsFolder();
    const auto theme = folder.getChildFile ("themes").getChildFile ("Orange Crush.theme");
    const auto preset = folder.getChildFile ("marker_label_sets").getChildFile ("Chords").getChildFile ("CoolChords.mset");
    const auto file = settingsFile();

    // movedAside tells the two kinds of trouble apart. Text that is not XML makes the file
    // unreadable as a whole, so it is set aside; well-formed XML with useless values stays in
    // place and only the values are replaced.
    struct Case
    {
        const char* name;
        juce::String settingsText;
        bool movedAside;
    };
    const Case cases[] {
        { "garbage settings", "\x01\x02 this is not XML <<<", true },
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
        // The nine characters repeated 11,000 times add 99,000 characters that hold no colour. A
        // theme written anew from its parsed colours would lose them and so miss the hash.
        themeText << "<!-- " << juce::String::repeatedString ("my notes ", 11000) << "-->\r\n";
        ASSERT_TRUE (theme.getParentDirectory().createDirectory());
        ASSERT_TRUE (theme.replaceWithText (themeText));
        ASSERT_TRUE (preset.getParentDirectory().createDirectory());
        ASSERT_TRUE (preset.replaceWithText ("<ChordLabelSet><Label name=\"*\" color=\"FF010203\"/></ChordLabelSet>\n"));
        ASSERT_TRUE (file.replaceWithText (c.settingsText));
        // The hashes come from the disk after all three writes and before the application starts,
        // so they describe exactly what start-up finds.
        const auto themeHash = sha256 (theme), presetHash = sha256 (preset), settingsHash = sha256 (file);

        // Declared outside the block of the application, so questions asked during start-up and
        // shutdown alike go to the script and not to a real dialog.
        ScriptedPrompt prompt;
        ScopedUserPrompt scoped (prompt);
        {
            // The application object is driven by hand here, so initialise and shutdown have to be
            // called in this order within the block.
            TheApp app;
            app.initialise ({});
            // Drops an asynchronous update that start-up may have queued, so its callback does not
            // run in the message loop below.
            app.cancelPendingUpdate();
            ASSERT_NE (app.getMainWindow(), nullptr);
            // The stored factor was "nan" in the second case and could not be read at all in the
            // first; both have to end at 1.
            EXPECT_EQ (markerTracksScaleFactor, 1.0f);
            EXPECT_EQ (TheApp::GetAppSettings()->GetAutoScroll(), SettingsDefaults::AutoScroll);
            // Lets work that start-up put off to the message loop run, so that a late write to the
            // user's files would still show in the hashes.
            testenv::runMessageLoopFor (200);
            app.shutdown();
        }

        EXPECT_EQ (sha256 (theme), themeHash) << "the user's theme was overwritten";
        EXPECT_EQ (sha256 (preset), presetHash) << "the user's preset was overwritten";
        const auto backups = unreadableBackups();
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
            // Read from the disk through a new PropertiesFile, since the application and its
            // settings object are gone by now.
            const auto stored = juce::ValueTree::fromXml (*SafeXmlReader::getXmlValue (props, "AppSettings"));
            EXPECT_EQ ((double) stored[IDs::MarkerTracksScaleFactor], 1.0);
            EXPECT_EQ ((double) stored[IDs::BottomPanelScaleFactor], 1.0);
            EXPECT_EQ ((int) stored[IDs::SettingsVersion], SettingsDefaults::CurrentSettingsVersion);
        }
        // Built-ins that were missing are still installed.
        EXPECT_TRUE (theme.getSiblingFile ("Prism.theme").existsAsFile());
    }
    // These files lie in the default settings folder, where other tests would find the edited
    // theme and preset.
    theme.deleteFile();
    preset.deleteFile();
    file.deleteFile();
    for (auto& old : unreadableBackups())
        old.deleteFile();
}

TEST (ShutdownSignals, SecondSignalEndsTheProcessAtOnce)
{
    // In this style the child process runs the test binary afresh instead of going on from a plain
    // fork, which matters when the parent has threads.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    // The statement runs in a child process. If the second signal did not end it, _Exit (0) would,
    // and status 0 is not the expected 128 + SIGINT, which is 130 where SIGINT is 2.
    EXPECT_EXIT (
        {
            ShutdownSignals signals ([] {});
            std::raise (SIGINT);   // asks for an orderly quit that never comes
            std::raise (SIGINT);
            std::_Exit (0);
        },
        ::testing::ExitedWithCode (128 + SIGINT), "");
}
