// Bad input through the running application: each broken file gets a clear
// message, the application keeps working, and no file of the user's changes.
#include "JourneyFixture.h"

#include "document/MarkerLabelSet.h"
#include "document/SettingsNumbers.h"
#include "core/Identifiers.h"
#include "core/SafeXmlReader.h"
#include "library/PlaylistsDataModel.h"
#include "look/MarkerTracksScale.h"
#include "look/ThemeColourTable.h"
#include "markers/MarkerLabelSetEditor.h"
#include "settings/ThemeSettings.h"
#include "views/TrackHeader.h"
#include "views/WaveformWorkArea.h"

#include "support/NestedXml.h"
#include "support/WavHeader.h"

using journey::hashTree;

namespace
{
    juce::MemoryBlock garbage (size_t size)
    {
        // The seed is the same on each call, so a shorter block equals the start of a longer one
        // and a failing case can be repeated exactly.
        juce::MemoryBlock block (size);
        juce::Random random (77);
        auto* bytes = static_cast<unsigned char*> (block.getData());
        for (size_t i = 0; i < size; ++i)
            bytes[i] = (unsigned char) random.nextInt (128);   // no 0xFF: no MPEG frame sync by chance
        return block;
    }

    void writeBytes (const juce::File& file, const void* data, size_t size)
    {
        // Lets the cases name files in folders that do not exist yet, such as the playlists
        // folder.
        file.getParentDirectory().createDirectory();
        file.replaceWithData (data, size);
    }

    juce::MemoryBlock textBytes (const juce::String& text)
    {
        // The byte count leaves out the terminating zero, so the files end with the text itself.
        return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    // Every file below the folders, by path.
    std::map<juce::String, juce::String> hashFolders (std::initializer_list<juce::File> folders)
    {
        // merge moves the entries over and keeps the first one when a path is already there.
        std::map<juce::String, juce::String> all;
        for (const auto& f : folders)
            all.merge (hashTree (f));
        return all;
    }

    // The first half of a file, as an interrupted copy leaves it.
    void writeTruncated (const juce::File& from, const juce::File& to, double fraction)
    {
        // The fraction lies between 0 and 1 and the size is rounded down: 0.02 of a file of
        // 100,000 bytes keeps the first 2,000.
        juce::MemoryBlock bytes;
        from.loadFileAsData (bytes);
        writeBytes (to, bytes.getData(), (size_t) ((double) bytes.getSize() * fraction));
    }
}

// The two helpers end a case. expectMessageAndAppAlive goes on into expectAppAlive, which empties
// prompt.asked, so a test has to look at its messages before it calls either.
class BadInput : public Journey
{
protected:
    // A message names the trouble, and a good song still opens afterwards.
    void expectMessageAndAppAlive (const juce::String& what)
    {
        // Some messages come once the load job has given up.
        EXPECT_TRUE (runUntil ([this] { return ! prompt.asked.empty(); }, 10000)) << what << ": no message";
        // A title or a text is enough; only a message with neither fails.
        for (auto& a : prompt.asked)
            EXPECT_FALSE (a.title.isEmpty() && a.message.isEmpty()) << what;
        expectAppAlive (what);
    }

    void expectAppAlive (const juce::String& what)
    {
        prompt.asked.clear();
        // Gives "no" to as many as four questions that opening the next song may raise, and
        // replaces answers left over from an earlier case.
        prompt.yesNoCancelAnswers.assign (4, UserPrompt::Answer::no);
        // Written to "after", beside the "user" folder whose files are hashed, so the good song
        // never counts as a change.
        const auto good = writeTestWav (folder.getChildFile ("after/good.wav"), 1.0);
        ASSERT_TRUE (app->openAudioFile (good, false)) << what;
        ASSERT_TRUE (waitForSwitch()) << what;
        // The file lasts one second; the limit of 0.9 leaves room for a small difference in the
        // reported length.
        EXPECT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 0.9; })) << what;
        // The next file opens once the automatic analysis of this one is over.
        auto song = current();
        // The controller is null until the analysis starts, so that is tested first: without it
        // the wait would call through a null pointer.
        EXPECT_TRUE (runUntil ([&] { return song->getAlgoController() != nullptr && ! song->getAlgoController()->running; }, 60000));
        // Whatever the good song brought up is dropped, so the next case starts with no messages.
        prompt.asked.clear();
    }
};

TEST_F (BadInput, EachBrokenFileIsRefusedWithAMessageAndNothingOfTheUsersChanges)
{
    // Only this folder is hashed. The source WAV and the good lyric file lie outside it, because
    // they are tools of the test.
    const auto user = folder.getChildFile ("user");
    const auto mp3 = testenv::dataDir().getChildFile ("acceptance/pop_c_120.mp3");
    const auto wav = writeTestWav (folder.getChildFile ("source.wav"), 2.0);
    // Below the user folder, so the hashes cover the playlists as well.
    const auto playlists = folder.getChildFile ("user/Playlists");

    // make writes the broken file and returns what is to be opened, which may be a folder. Without
    // a text in says, a case only has to bring some message that is not blank.
    struct Case
    {
        const char* name;
        std::function<juce::File()> make;
        std::function<void (const juce::File&)> open;
        const char* says = nullptr;   // a text the message holds
    };
    // The result of the wait is not checked, since a refused file need not lead to a switch of
    // songs.
    auto openFile = [this] (const juce::File& f) { app->openFiles (f); waitForSwitch(); };

    // The two rates lie at the far ends: 1 Hz, and 2147483647 Hz, the largest value of a signed
    // 32-bit integer. The lambdas hold references to the locals above, so the cases must not
    // outlive this test.
    const std::vector<Case> cases {
        { "WAV declaring 1 Hz", [&] { return wavWithDeclaredRate (wav, 1, user.getChildFile ("slow.wav")); },
          openFile, "sample rate of 1 Hz is outside" },
        { "WAV declaring 2147483647 Hz", [&] { return wavWithDeclaredRate (wav, 2147483647u, user.getChildFile ("fast.wav")); },
          openFile, "sample rate of 2147483647 Hz is outside" },
        { "truncated WAV", [&] { const auto f = user.getChildFile ("cut.wav"); writeTruncated (wav, f, 0.02); return f; }, openFile },
        { "garbage WAV", [&] { const auto f = user.getChildFile ("noise.wav"); auto g = garbage (50000); writeBytes (f, g.getData(), g.getSize()); return f; }, openFile },
        { "WAV header only", [&] { const auto f = user.getChildFile ("header.wav"); writeTruncated (wav, f, 0.0001); return f; }, openFile },
        { "truncated MP3", [&] { const auto f = user.getChildFile ("cut.mp3"); writeTruncated (mp3, f, 0.001); return f; }, openFile },
        { "garbage MP3", [&] { const auto f = user.getChildFile ("noise.mp3"); auto g = garbage (40000); writeBytes (f, g.getData(), g.getSize()); return f; }, openFile },
        { "corrupt song package", [&] {
              // The package is a folder, and the damage is in the song file of the same name
              // inside it. The folder itself is what gets opened.
              const auto pkg = user.getChildFile ("Broken.tfsong");
              pkg.createDirectory();
              auto g = garbage (3000);
              writeBytes (pkg.getChildFile ("Broken.song"), g.getData(), g.getSize());
              return pkg; }, openFile },
        { "song file cut in the middle", [&] {
              const auto f = user.getChildFile ("Half.song");
              // The text stops inside the Bar tag, so neither that element nor the two around it
              // are closed.
              f.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SongData AudioFilename=\"x.wav\"><Bars><Bar time=\"0.5\"");
              return f; }, openFile },
        { "corrupt playlist", [&] {
              const auto f = playlists.getChildFile ("Broken.tfpl");
              auto g = garbage (2000);
              writeBytes (f, g.getData(), g.getSize());
              return f; }, openFile },
        { "LRC that is text but no lyric", [&] {
              // The open song has lyrics of its own, which stay.
              const auto good = folder.getChildFile ("good.lrc");
              // Opened while the case is being made, which is before the loop copies the lyrics.
              // The comparison therefore starts from two real lines, and an import that emptied
              // them would show.
              good.replaceWithText ("[00:00.20]first\n[00:00.60]second\n");
              app->openFiles (good);
              EXPECT_GE (app->lyricModel.getNumLines(), 2);
              const auto f = user.getChildFile ("words.lrc");
              // The brackets look like the start of a time tag, but no line holds a valid one.
              f.replaceWithText ("[this is not a time tag\n]]]][[[\n");
              return f; }, openFile },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        prompt.asked.clear();
        // Has to come before the hashes: make creates the file, which would otherwise be reported
        // as new.
        const auto file = c.make();
        const auto before = hashTree (user);
        // A deep copy, because a plain ValueTree would share its data with the model and always
        // match it.
        const auto lyricsBefore = app->lyricModel.tree.createCopy();
        c.open (file);
        const auto after = hashTree (user);
        // The first loop finds changed and new files and the second finds missing ones. Going path
        // by path names the file at fault, which comparing the maps as a whole would not.
        for (auto& [path, hash] : after)
            if (before.count (path) == 0 || before.at (path) != hash)
                ADD_FAILURE() << "changed or new: " << path;
        for (auto& [path, hash] : before)
            if (after.count (path) == 0)
                ADD_FAILURE() << "gone: " << path;
        // Only a case with "LRC" in its name has to keep the lyrics. The test is case-sensitive,
        // and for the other names the second half is already true.
        EXPECT_TRUE (app->lyricModel.tree.isEquivalentTo (lyricsBefore) || ! juce::String (c.name).contains ("LRC"));
        if (c.says != nullptr)
        {
            // Searches all messages and not just the last, and keeps the message loop running,
            // since the text may come only when the load job ends.
            EXPECT_TRUE (runUntil ([&] {
                return std::any_of (prompt.asked.begin(), prompt.asked.end(), [&] (const auto& a) { return a.message.contains (c.says); });
            }, 10000)) << "no message says: " << c.says;
        }
        // Comes last because it clears the messages that the check above reads.
        expectMessageAndAppAlive (c.name);
    }
}

// Label-colour schemes and themes imported where the user imports them: the
// scheme through the chord track's label-colour editor, the theme dropped into
// the themes folder and loaded from the settings window's Themes page.
TEST_F (BadInput, BrokenSchemesAndThemesAreRefusedWhereTheUserImportsThem)
{
    auto& settings = *app->GetAppSettings();
    auto& theme = *TheApp::getInstance()->getTheme();
    const auto user = folder.getChildFile ("user");
    const auto themes = theme.getThemesFolder();
    const auto presets = settings.getSettingsFolder().getChildFile ("marker_label_sets");
    // A song with bars: the marker tracks take input only then.
    const auto mp3 = folder.getChildFile ("pop.mp3");
    // The application opens a copy, so the test data itself is never at risk.
    ASSERT_TRUE (testenv::dataDir().getChildFile ("acceptance/pop_c_120.mp3").copyFileTo (mp3));

    // The song is opened afresh on each call, because the check at the end of the case before left
    // another one open. A failed ASSERT leaves only the lambda; the loop then still reports the
    // missing message.
    const auto importScheme = [this, mp3] (const juce::File& file) {
        ASSERT_TRUE (app->openAudioFile (mp3, false));
        ASSERT_TRUE (waitForSwitch());
        ASSERT_TRUE (waitForAnalysis());
        // Drops what opening the song brought up, so that the entries counted below belong to the
        // import.
        prompt.asked.clear();
        auto* workArea = journey::findChild<WaveformWorkArea> (window());
        ASSERT_NE (workArea, nullptr);
        juce::Component* header = workArea->getHeader (WaveformWorkArea::chordTrack);
        ASSERT_NE (header, nullptr);
        // The tracks take mouse input again once the song's analysis has filled them.
        ASSERT_TRUE (runUntil ([header] { return header->isEnabled(); }, 30000));
        const auto at = header->getLocalBounds().getCentre().toFloat();
        header->mouseDown (journey::mouseEvent (*header, at, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
        ASSERT_TRUE (journey::chooseFromOpenMenu ({ "Edit Label-Color Scheme..." }));
        MarkerLabelSetEditor* editor = nullptr;
        // The editor appears some time after the menu choice. The condition stores the pointer as
        // soon as it finds one, so editor is set once the wait succeeds.
        ASSERT_TRUE (runUntil ([&] { return (editor = journey::findOnDesktop<MarkerLabelSetEditor>()) != nullptr; }));
        journey::saveSnapshot (*editor->getTopLevelComponent(), "bad-input-label-colour-editor");
        // Queued before the menu is used, because the import takes its file from these answers.
        prompt.fileAnswers.push_back (file);
        // A menu opened before the window manager has given the new dialog the focus is closed again at once.
        runUntil ([editor] { auto* peer = editor->getPeer(); return peer != nullptr && peer->isFocused(); }, 5000);
        ASSERT_TRUE (journey::openAndChooseFromMenu ([editor] { editor->getMenuButton()->triggerClick(); }, { "Import..." }));
        // The request for a file is the first entry and the refusal the second, hence more than
        // one. The result is not checked here: the loop below looks for the message and reports it
        // if it is missing.
        runUntil ([this] { return prompt.asked.size() > 1; });
        auto* dialog = editor->findParentComponentOfClass<juce::DialogWindow>();
        ASSERT_NE (dialog, nullptr);
        EXPECT_TRUE (closeDialog (*dialog, false));
    };

    const auto loadTheme = [this] (const juce::File& file) {
        auto* dialog = openSettings();
        ASSERT_NE (dialog, nullptr);
        auto* page = dynamic_cast<ThemeSettings*> (showSettingsPage (*dialog, SettingsDialog::themesTab));
        ASSERT_NE (page, nullptr);
        // The list shows names without their extension, and indexOf gives -1 for a name that is
        // not there. The theme therefore has to be in the folder before the settings window opens.
        const int row = page->listModel.names.indexOf (file.getFileNameWithoutExtension());
        ASSERT_GE (row, 0);
        juce::Component* rowComponent = nullptr;
        // A list creates the component of a row only when it lays the row out, so it may not exist
        // at once.
        ASSERT_TRUE (runUntil ([&] { return (rowComponent = journey::listRow (page->list, row)) != nullptr; }));
        journey::click (*rowComponent);
        page->loadButton.triggerClick();
        runUntil ([this] { return ! prompt.asked.empty(); });
        journey::saveSnapshot (*dialog, "bad-input-themes-page");
        EXPECT_TRUE (closeDialog (*dialog, false));
    };

    struct Case
    {
        const char* name;
        juce::File file;
        juce::MemoryBlock bytes;
        std::function<void (const juce::File&)> import;
    };
    // The third scheme is well-formed and would fail only because its root names another kind of
    // set. The schemes lie in the user folder and are chosen in the import; the themes have to lie
    // in the themes folder to be listed at all.
    const Case cases[] {
        { "garbage label-colour scheme", user.getChildFile ("Noise.mset"), garbage (3000), importScheme },
        { "deeply nested label-colour scheme", user.getChildFile ("Deep.mset"), textBytes (nestedXml ("<ChordLabelSet>", "</ChordLabelSet>\n")), importScheme },
        { "label-colour scheme of another kind of track", user.getChildFile ("Waves.mset"),
          textBytes ("<WaveformLabelSet><Label name=\"x\" color=\"FF010203\"/></WaveformLabelSet>\n"), importScheme },
        { "garbage theme", themes.getChildFile ("Noise.theme"), garbage (3000), loadTheme },
        { "deeply nested theme", themes.getChildFile ("Deep.theme"), textBytes (nestedXml ("<ColorTheme>", "</ColorTheme>\n")), loadTheme },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The broken file is in place before the hashes are taken, so it must survive the refusal
        // unchanged too.
        writeBytes (c.file, c.bytes.getData(), c.bytes.getSize());
        const auto before = hashFolders ({ user, themes, presets });
        // Unchanged files alone would not show a half-done import, so the label sets and colours
        // in memory are copied as well and compared afterwards.
        const auto labelSets = settings.markerLabelSetsTree.createCopy();
        const auto colours = theme.themeTree.createCopy();
        const auto surface0 = journey::colourInForce (ThemeColourTable::surface0);
        prompt.asked.clear();

        c.import (c.file);

        // The message names the file, and says why it was refused.
        const auto named = std::find_if (prompt.asked.begin(), prompt.asked.end(), [&] (const auto& a) {
            return a.kind == "message" && a.message.contains (c.file.getFileName());
        });
        EXPECT_NE (named, prompt.asked.end()) << "no message names " << c.file.getFileName();
        // A failed EXPECT does not stop the test, so the end iterator has to be kept from being
        // dereferenced here.
        if (named != prompt.asked.end())
        {
            // As the real dialog shows it, to be looked at.
            juce::AlertWindow box (named->title, named->message, juce::MessageBoxIconType::WarningIcon);
            box.addButton ("OK", 1);
            journey::saveSnapshot (box, "bad-input-refused-" + c.file.getFileNameWithoutExtension());
        }
        EXPECT_EQ (hashFolders ({ user, themes, presets }), before);
        EXPECT_TRUE (settings.markerLabelSetsTree.isEquivalentTo (labelSets));
        EXPECT_TRUE (theme.themeTree.isEquivalentTo (colours));
        // Compares the colour in use as well as the stored tree, since a refused theme must not
        // reach the screen either.
        EXPECT_EQ (journey::colourInForce (ThemeColourTable::surface0), surface0);
        // Empties prompt.asked, which makes the iterator named invalid; nothing may use it after
        // this call.
        expectMessageAndAppAlive (c.name);
        // A broken theme left behind would stay in the list and in the hashes of the next case.
        c.file.deleteFile();
    }
}

// A settings file the application cannot use, found at start: it starts with
// the defaults, the fallback theme where the named one is broken, and keeps
// every theme and preset of the user's byte for byte; a file it cannot read
// at all is kept aside, never lost.
TEST_F (BadInput, AStartWithABrokenSettingsFileUsesDefaultsAndKeepsTheUsersFiles)
{
    const auto settingsFile = AppSettings::getDefaultFileOptions().getDefaultFile();
    const auto settingsFolder = settingsFile.getParentDirectory();
    const auto themes = settingsFolder.getChildFile ("themes");
    const auto presets = settingsFolder.getChildFile ("marker_label_sets");
    // Searches the folder anew on each call, so it can be asked both before and after the restart.
    const auto backups = [&] { return settingsFolder.findChildFiles (juce::File::findFiles, false, settingsFile.getFileName() + ".unreadable-*"); };

    // Wrong types in every numeric setting, by turns: words, NaN, huge, infinite.
    const char* const bad[] { "loud", "nan", "1e308", "-inf", "12abc" };
    std::map<juce::String, juce::XmlElement> trees;
    size_t turn = 0;
    for (auto& rule : SettingsNumbers::rules())
    {
        // try_emplace creates the root element the first time a tree is named. Later rules for the
        // same tree find it and add their attribute to it.
        auto [it, added] = trees.try_emplace (rule.tree.toString(), rule.tree.toString());
        // The values go round: the first rule gets "loud", the second "nan", the fifth "12abc",
        // and the sixth "loud" again.
        it->second.setAttribute (rule.key, bad[turn++ % std::size (bad)]);
    }
    // at throws if no rule has created the AppSettings element, so this line has to follow the
    // loop.
    trees.at ("AppSettings").setAttribute (IDs::ThemeFilename, "Deep.theme");   // a theme nested too deep to read
    juce::String wrongTypes ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n");
    // Each tree is written without an XML header, because a declaration is not allowed in the
    // middle of a document.
    for (auto& [name, xml] : trees)
        wrongTypes << "  <VALUE name=\"" << name << "\">" << xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                   << "</VALUE>\n";
    wrongTypes << "</PROPERTIES>\n";

    // movedAside is true where the file cannot be parsed at all and must be kept as a copy. It is
    // false where it parses and only its values are bad.
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool movedAside;
    };
    const Case cases[] {
        { "settings of the wrong types", textBytes (wrongTypes), false },
        { "garbage settings", garbage (4000), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (auto& old : backups())
            old.deleteFile();
        // Declared outside the callback, which fills both, so that they are still there for the
        // checks after the restart.
        std::map<juce::String, juce::String> before;
        juce::String settingsHash;

        restart ([&] {
            // The user's own edits of a built-in theme and preset, and a broken theme of theirs.
            themes.getChildFile ("Orange Crush.theme").replaceWithText (
                AppTheme::getFallbackThemeText().replace ("FF0D0D0D", "FF123456") + "<!-- my own -->\r\n");
            presets.getChildFile ("Chords/CoolChords.mset")
                .replaceWithText ("<ChordLabelSet><Label name=\"*\" color=\"FF010203\"/></ChordLabelSet>\n");
            // Written in both cases, but only the settings of the wrong types name it as the theme
            // to load; from the garbage no name can be read.
            themes.getChildFile ("Deep.theme").replaceWithText (nestedXml ("<ColorTheme>", "</ColorTheme>\n"));
            writeBytes (settingsFile, c.bytes.getData(), c.bytes.getSize());
            settingsHash = juce::SHA256 (settingsFile).toHexString();
            // Taken last, once the files are all written, so the hashes show what the new start
            // finds.
            before = hashFolders ({ themes, presets });
        });
        // The new start is back at the default settings. This keeps the song that expectAppAlive
        // opens from playing by itself.
        app->GetAppSettings()->settingsTree.setProperty (IDs::OnAudioSongLoadedStartPlaying, false, nullptr);

        auto& settings = *app->GetAppSettings();
        EXPECT_EQ (hashFolders ({ themes, presets }), before) << "a theme or preset of the user's changed";
        EXPECT_EQ (markerTracksScaleFactor, 1.0f);
        for (auto& rule : SettingsNumbers::rules())
        {
            // Each rule names the type of its tree, and the loop picks the one of the six settings
            // trees that has it. The pointer leads to a member of settings, so it stays valid
            // after the loop.
            const juce::ValueTree* tree = nullptr;
            for (auto* t : { &settings.settingsTree, &settings.uiStateTree, &settings.windowPosTree, &settings.layoutTree,
                             &settings.pianoBarTree, &settings.songSheetTree })
                if (t->hasType (rule.tree))
                    tree = t;
            ASSERT_NE (tree, nullptr) << rule.tree.toString();
            // A value the application put there itself since is fine; a bad one is not.
            const auto value = tree->getProperty (rule.key);
            // A missing value is accepted because the default then applies; a value that is
            // present has to pass its rule.
            EXPECT_TRUE (value.isVoid() || SettingsNumbers::check (value, rule).has_value())
                << rule.key.toString() << " = " << value.toString();
        }
        EXPECT_EQ (settings.GetAutoScroll(), SettingsDefaults::AutoScroll);
        EXPECT_EQ (settings.GetZoomRefPt(), SettingsDefaults::ZoomRefPt);
        EXPECT_EQ (SettingsNumbers::get (settings.uiStateTree, IDs::masterVolume), SettingsDefaults::masterVolume);

        if (c.movedAside)
        {
            const auto kept = backups();
            // Stops the test when there is no copy, since kept[0] would then not be a real file.
            ASSERT_EQ (kept.size(), 1) << "the unreadable file was not kept";
            EXPECT_EQ (juce::SHA256 (kept[0]).toHexString(), settingsHash);
        }
        else
        {
            EXPECT_TRUE (backups().isEmpty());
            // The edited built-in theme holds FF123456 in place of this colour, so the value also
            // shows that the fallback did not come from the user's file.
            EXPECT_EQ (journey::colourInForce (ThemeColourTable::surface0), 0xFF0D0D0Du) << "the fallback theme is in force";
            // What is written back holds the repaired values, not the bad ones.
            ASSERT_NE (settings.getPropertiesFile(), nullptr);
            settings.Save();
            // Save alone need not reach the disk. This writes the file, which the second
            // PropertiesFile then reads on its own.
            ASSERT_TRUE (settings.getPropertiesFile()->saveIfNeeded());
            juce::PropertiesFile props (settingsFile, AppSettings::getDefaultFileOptions());
            auto stored = SafeXmlReader::getXmlValue (props, "AppSettings");
            ASSERT_NE (stored, nullptr);
            for (auto& rule : SettingsNumbers::rules())
            {
                // Only the AppSettings tree was read back, so rules for other trees are passed
                // over, as are settings with no stored value.
                if (rule.tree == IDs::AppSettings && stored->hasAttribute (rule.key.toString()))
                {
                    EXPECT_TRUE (SettingsNumbers::check (stored->getStringAttribute (rule.key.toString()), rule).has_value())
                        << rule.key.toString() << " written back as " << stored->getStringAttribute (rule.key.toString());
                }
            }
        }
        expectAppAlive (c.name);
    }
    // Later tests start from a fresh settings file and the built-in theme and preset.
    for (auto& old : backups())
        old.deleteFile();
    // The edited files are deleted inside the restart, so the application comes up without them
    // and can install its built-in theme and preset again.
    restart ([&] {
        for (auto f : { settingsFile, themes.getChildFile ("Orange Crush.theme"), themes.getChildFile ("Deep.theme"),
                        presets.getChildFile ("Chords/CoolChords.mset") })
            f.deleteFile();
    });
}
