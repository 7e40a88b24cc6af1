/*
 * Runs AppSettings against real settings files in temporary folders and checks both the live
 * object and what it leaves on disk. The usual path is to prepare a folder, put a fixture or
 * single entries into its file, construct AppSettings, which loads, migrates and repairs, and let
 * it go out of scope, which saves. Only then is the file opened again for checking, so the inner
 * braces in these tests are part of the order of calls. Most tests get a folder of their own from
 * SettingsPlace; the one for the default location uses the temporary home of the test environment.
 */
#include "document/AppSettings.h"
#include "core/Identifiers.h"
#include "document/MarkerLabelSets.h"
#include "support/TestEnvironment.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

namespace
{
    // A settings folder laid out like the real one: .../CorvaneSound/TuneForge.
    struct SettingsPlace
    {
        // The folder name in the options is an absolute path, so getDefaultFile stays inside the
        // temporary folder instead of starting from the home folder. The two levels matter for the
        // cache test, where the parent folder's name decides whether a neighbour may be removed.
        SettingsPlace()
        {
            root = testenv::makeTempFolder ("settings");
            folder = root.getChildFile ("CorvaneSound").getChildFile ("TuneForge");
            folder.createDirectory();
            options = AppSettings::getDefaultFileOptions();
            options.folderName = folder.getFullPathName();
        }

        juce::File file() const { return options.getDefaultFile(); }

        void installFixture (const juce::String& name) const
        {
            // An ASSERT in a helper leaves only the helper. If the copy fails, the failure is
            // recorded, but the calling test goes on without the fixture.
            ASSERT_TRUE (testenv::dataDir().getChildFile ("document").getChildFile (name).copyFileTo (file()));
        }

        std::unique_ptr<juce::XmlElement> readFile() const { return juce::parseXML (file()); }

        // The tree stored under an entry of the written file.
        juce::ValueTree storedTree (const juce::String& entry) const
        {
            // Opens the file anew, so it sees only what has been saved. Call it after the
            // AppSettings object is gone, or its unsaved changes are missing. An entry that is
            // absent or isn't XML gives an invalid tree, which fails any hasType check.
            juce::PropertiesFile props (file(), options);
            if (auto xml = props.getXmlValue (entry))
                return juce::ValueTree::fromXml (*xml);
            return {};
        }

        juce::String storedValue (const juce::String& entry) const
        {
            juce::PropertiesFile props (file(), options);
            return props.getValue (entry);
        }

        // Tells a missing entry from an empty one, which storedValue can't do, as it gives an
        // empty string for both.
        bool hasEntry (const juce::String& entry) const
        {
            juce::PropertiesFile props (file(), options);
            return props.containsKey (entry);
        }

        juce::File root, folder;
        juce::PropertiesFile::Options options;
    };

    // Keeps the order of the labels, so comparing the lists checks order as well as content.
    juce::StringArray labelNames (const juce::ValueTree& set)
    {
        juce::StringArray names;
        for (const auto& label : set)
            names.add (label[IDs::name].toString());
        return names;
    }
}

TEST (AppSettings, DefaultFileLivesInTheXdgConfigFolder)
{
    const auto expected = testenv::configHome().getChildFile ("CorvaneSound/TuneForge/Tune Forge.settings.xml");
    EXPECT_EQ (AppSettings::getDefaultFileOptions().getDefaultFile(), expected);
    EXPECT_EQ (AppSettings::getDefaultSettingsFolder(), expected.getParentDirectory());

    // A start on the temporary home writes the file there, with its folders beside it.
    {
        // Nothing is called on the object: constructing it creates the folders, and destroying it
        // writes the file.
        AppSettings settings (AppSettings::getDefaultFileOptions());
    }
    ASSERT_TRUE (expected.existsAsFile());
    auto xml = juce::parseXML (expected);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    EXPECT_TRUE (expected.getSiblingFile ("themes").isDirectory());
    EXPECT_TRUE (expected.getSiblingFile ("marker_label_sets").isDirectory());
}

TEST (AppSettings, FreshStartWritesDefaultsAndEveryTree)
{
    SettingsPlace place;
    {
        AppSettings settings (place.options);
        EXPECT_TRUE (settings.getPropertiesFile()->isValidFile());
        EXPECT_FALSE (settings.getUnreadableFileBackup().exists());

        EXPECT_EQ (settings.GetZoomRefPt(), 3);
        EXPECT_EQ (settings.GetAutoScroll(), 1);
        EXPECT_EQ (settings.GetMouseWheelAction(), 1);
        EXPECT_TRUE (settings.GetMirrorAudioDirForSongs());
        EXPECT_FALSE (settings.GetDownloadLyrics());
        EXPECT_TRUE (settings.getClickPlaysChords());
        EXPECT_FALSE (settings.getAutoPlayChords());
        // Read with the same fallback that a caller would pass, so the check holds whether or not
        // the property is stored.
        EXPECT_EQ ((int) settings.settingsTree.getProperty (IDs::PromptToSave, SettingsDefaults::PromptToSave), 1);
        EXPECT_EQ (settings.GetSongDir(), juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                                              .getChildFile ("TuneForge/Songs").getFullPathName());
        // Without a folder of its own, the lyric export starts from the default audio folder.
        EXPECT_EQ (settings.GetLyricExpLrcDir(), AppSettings::GetDefaultDir (IDs::AudioDir));
        EXPECT_EQ ((int) settings.markerLabelSetsTree[IDs::version], 5);
    }

    ASSERT_TRUE (place.file().existsAsFile());
    auto xml = place.readFile();
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    // Each tree is stored under an entry that has the same name as the tree's type, so one name
    // serves for both the lookup and the check.
    for (auto* name : { "AppSettings", "UiState", "WindowPos", "Layout", "ExternalConnections",
                        "MarkerLabelSets", "PianoBar", "SongSheet", "AudioSettings" })
        EXPECT_TRUE (place.storedTree (name).hasType (name)) << name;

    const auto app = place.storedTree ("AppSettings");
    EXPECT_EQ ((int) app[IDs::SettingsVersion], 10);
    EXPECT_FALSE ((bool) app[IDs::UseOpenGL]);
    EXPECT_EQ ((int) app[IDs::MidiExpOptions], 0x207);
    // The default folders are written out as text, so a later start finds them in the file and
    // needn't work them out again.
    for (auto* key : { &IDs::AudioDir, &IDs::OtherDir, &IDs::SongDir, &IDs::PlaylistDir })
        EXPECT_EQ (app[*key].toString(), AppSettings::GetDefaultDir (*key)) << key->toString();

    EXPECT_TRUE (place.folder.getChildFile ("themes").isDirectory());
    EXPECT_TRUE (place.folder.getChildFile ("marker_label_sets").isDirectory());
    // Nothing is created outside the application's own folder.
    EXPECT_FALSE (place.folder.getSiblingFile ("cache").exists());
}

TEST (AppSettings, OlderFilesMigrate)
{

    {   // version 1: legacy entries move into their trees, all later steps run
        SettingsPlace place;
        place.installFixture ("settings-v1.xml");
        {
            AppSettings settings (place.options);
            EXPECT_EQ (settings.uiStateTree["CB.ShowTime"], juce::var ("2"));
            // The 2 comes from the old AutoScroll entry; a fresh start gives 1, so the default
            // can't pass for a moved value.
            EXPECT_EQ (settings.GetAutoScroll(), 2);
            EXPECT_EQ (settings.windowPosTree["MainWindowPosition"].toString(), "10 20 800 600");
            EXPECT_TRUE ((bool) settings.windowPosTree["LabelSetEditor.ApplyColors"]);
            // The theme name ends up empty for this version, while the files of versions 3 and 8
            // below keep theirs.
            EXPECT_EQ (settings.settingsTree[IDs::ThemeFilename].toString(), "");
            EXPECT_FALSE ((bool) settings.settingsTree[IDs::UseOpenGL]);
            EXPECT_EQ ((int) settings.settingsTree[IDs::MidiExpOptions], 0x207);
            EXPECT_EQ ((int) settings.settingsTree[IDs::SettingsVersion], 10);

            const auto& sets = settings.markerLabelSetsTree;
            EXPECT_EQ ((int) sets[IDs::version], 5);
            EXPECT_EQ (sets.getChildWithName (IDs::SectionLabelSet).getNumChildren(), 1 + 14);
            EXPECT_EQ (labelNames (sets.getChildWithName (IDs::LyricLabelSet)),
                       juce::StringArray ({ "<default>", "...", "male", "female", "duet" }));
            // renamed on load, then the old minor label is dropped once
            const auto chords = sets.getChildWithName (IDs::ChordLabelSet);
            // The whole list is compared, so a minor label left over beside the renamed one would
            // be noticed.
            EXPECT_EQ (labelNames (chords), juce::StringArray ({ "*maj", "*:m", "N" }));
            EXPECT_EQ (chords.getChild (1)[IDs::color].toString(), "FFF7F7F7");
        }
        // Checked after the object is gone, because the file must have been saved first. The old
        // entries have to leave the file, so that the value in the tree is the only one.
        for (auto* gone : { "CB.ShowTime", "AutoScroll", "MainWindowPosition", "LabelSetEditor.ApplyColors" })
            EXPECT_FALSE (place.hasEntry (gone)) << gone;
    }

    {   // version 3: the theme name stays, legacy entries are no longer moved
        SettingsPlace place;
        place.installFixture ("settings-v3.xml");
        AppSettings settings (place.options);
        EXPECT_EQ (settings.settingsTree[IDs::ThemeFilename].toString(), "Tune Forge.theme");
        // The move belongs to the steps before version 3, so this tree stays without the old
        // value.
        EXPECT_FALSE (settings.uiStateTree.hasProperty ("CB.ShowTime"));
        EXPECT_FALSE ((bool) settings.settingsTree[IDs::UseOpenGL]);
    }

    {   // version 8: only the last two steps
        SettingsPlace place;
        place.installFixture ("settings-v8.xml");
        AppSettings settings (place.options);
        // OpenGL stays on here, whereas the files of versions 1 and 3 end with it off: the step
        // that turns it off is already behind a version 8 file.
        EXPECT_TRUE ((bool) settings.settingsTree[IDs::UseOpenGL]);
        EXPECT_EQ ((int) settings.settingsTree[IDs::MidiExpOptions], 0x203);
        EXPECT_EQ (settings.settingsTree[IDs::ThemeFilename].toString(), "Tune Forge.theme");
        EXPECT_EQ ((int) settings.settingsTree[IDs::SettingsVersion], 10);
    }

    {   // version 10: nothing migrates; unknown keys and texts are kept; folders are repaired
        SettingsPlace place;
        place.installFixture ("settings-v10.xml");
        AppSettings settings (place.options);
        EXPECT_TRUE ((bool) settings.settingsTree[IDs::UseOpenGL]);
        // The value stays 3, without the 0x200 bit that the migrated files above end up with.
        EXPECT_EQ ((int) settings.settingsTree[IDs::MidiExpOptions], 3);
        EXPECT_EQ ((int) settings.settingsTree[IDs::ScrollingMethod], 2);
        EXPECT_EQ ((int) settings.settingsTree[IDs::PromptToSave], 0);
        EXPECT_EQ (settings.GetZoomRefPt(), 1);
        // This is the repair: the getter gives the default audio folder.
        EXPECT_EQ (settings.GetAudioDir(), AppSettings::GetDefaultDir (IDs::AudioDir));
        // With a current version the label keeps its old spelling, as the renaming is not applied
        // again.
        EXPECT_EQ (labelNames (settings.markerLabelSetsTree.getChildWithName (IDs::ChordLabelSet)),
                   juce::StringArray ({ "*:m*" }));
        EXPECT_EQ (settings.songExportPdfOptions, "pdf-opts");
        EXPECT_EQ (settings.ignoreThisReleaseVersion, "9.9.9");
        EXPECT_EQ (settings.lastGeneratedStems, juce::StringArray ({ "vocals", "drums" }));
        // The same entry that a version 1 file has moved into its tree stays a plain entry here.
        EXPECT_EQ (settings.getPropertiesFile()->getValue ("CB.ShowTime"), "2");
    }
}

TEST (AppSettings, ObsoleteCacheGoesToTheTrashOnlyWhenItExists)
{
    SettingsPlace place;
    place.installFixture ("settings-v3.xml");
    const auto cache = place.folder.getSiblingFile ("cache");
    // Creating the file also creates the cache folder around it.
    ASSERT_TRUE (cache.getChildFile ("old.bin").create());
    {
        AppSettings settings (place.options);
    }
    EXPECT_FALSE (cache.exists());
    const auto trash = testenv::dataHome().getChildFile ("Trash");
    // The desktop trash on Linux has two halves: the content under files and a .trashinfo record
    // under info, which a file manager needs to restore it. Both are checked, so a plain deletion
    // or a bare move would fail.
    EXPECT_TRUE (trash.getChildFile ("files").getChildFile ("cache").getChildFile ("old.bin").existsAsFile());
    EXPECT_TRUE (trash.getChildFile ("info").getChildFile ("cache.trashinfo").existsAsFile());

    // A settings folder outside the maker's folder never has a neighbour trashed.
    const auto elsewhere = testenv::makeTempFolder ("elsewhere");
    const auto foreignCache = elsewhere.getChildFile ("cache");
    ASSERT_TRUE (foreignCache.getChildFile ("keep.bin").create());
    auto options = place.options;
    // The cache is again a direct neighbour of the settings folder; only the name of the folder
    // above them differs from the first half.
    options.folderName = elsewhere.getChildFile ("app").getFullPathName();
    {
        AppSettings settings (options);
    }
    EXPECT_TRUE (foreignCache.getChildFile ("keep.bin").existsAsFile());
}

TEST (AppSettings, UnreadableFileIsKeptAsABackupAndDefaultsAreUsed)
{
    // Three ways to be unreadable: no XML at all, well-formed XML with the wrong root element, and
    // an empty file.
    for (auto* content : { "this is not xml", "<OTHER><VALUE name=\"x\" val=\"1\"/></OTHER>", "" })
    {
        SettingsPlace place;
        ASSERT_TRUE (place.file().replaceWithText (content));
        juce::File backup;
        {
            AppSettings settings (place.options);
            EXPECT_TRUE (settings.getPropertiesFile()->isValidFile());
            // The backup's path is known only to the object, so it is taken while that lives. The
            // file itself is checked afterwards, to show that saving the new settings leaves it
            // alone.
            backup = settings.getUnreadableFileBackup();
            EXPECT_EQ ((int) settings.settingsTree[IDs::SettingsVersion], 10);
        }
        ASSERT_TRUE (backup.existsAsFile()) << content;
        EXPECT_EQ (backup.loadFileAsString(), content);
        EXPECT_EQ (backup.getParentDirectory(), place.folder);
        // The original place holds a usable file with the current version again, so the next start
        // is an ordinary one.
        EXPECT_EQ ((int) place.storedTree ("AppSettings")[IDs::SettingsVersion], 10);
    }
}

TEST (AppSettings, RecentListsAreTrimmedAndLoseMissingFiles)
{
    SettingsPlace place;
    const auto docs = testenv::makeTempFolder ("recent");
    juce::StringArray songs, playlists;
    for (int i = 0; i < 12; ++i)
    {
        auto f = docs.getChildFile ("song" + juce::String (i) + ".song");
        // song1 is listed but never created; it is the missing file the test needs.
        if (i != 1)
            f.create();
        songs.add (f.getFullPathName());
    }
    for (int i = 0; i < 5; ++i)
    {
        auto f = docs.getChildFile ("list" + juce::String (i) + ".tfpl");
        f.create();
        playlists.add (f.getFullPathName());
    }
    {
        // This object must be gone before AppSettings starts: its destructor writes the entries to
        // disk.
        juce::PropertiesFile props (place.options);
        props.setValue ("RecentFiles", songs.joinIntoString ("\n"));
        props.setValue ("RecentPlaylists", playlists.joinIntoString ("\n"));
        props.setValue ("KeyMappings", "<KEYMAPPINGS/>");
    }

    {
        AppSettings settings (place.options);
        // ten kept from the file, then the missing one dropped
        EXPECT_EQ (settings.recentFiles.getNumFiles(), 9);
        // The order of the two steps shows in the count. Of twelve songs, 0 to 9 are kept and
        // song1 is dropped, which leaves nine. Dropping it first would have left ten, with song10
        // moving up.
        EXPECT_EQ (settings.recentFiles.getFile (0).getFullPathName(), songs[0]);
        EXPECT_EQ (settings.recentFiles.getFile (1).getFullPathName(), songs[2]);
        // The playlists have a limit of three; all five files exist, so the last two go by
        // trimming alone.
        EXPECT_EQ (settings.recentPlaylists.getNumFiles(), 3);
        EXPECT_EQ (settings.recentPlaylists.getFile (2).getFullPathName(), playlists[2]);

        // Until the key mappings were restored, nothing writes the lists or mappings.
        settings.recentFiles.clear();
        // Even an explicit save must leave the stored list as it was. Otherwise a start that ends
        // before the key mappings are restored would overwrite the user's lists and mappings with
        // incomplete ones.
        settings.SaveAll();
        EXPECT_EQ (settings.getPropertiesFile()->getValue ("RecentFiles"), songs.joinIntoString ("\n"));
        // Changes the list once more, so that the save at the end of this scope has something it
        // could wrongly write.
        settings.recentFiles.addFile (juce::File (songs[3]));
    }
    EXPECT_EQ (place.storedValue ("RecentFiles"), songs.joinIntoString ("\n"));
    EXPECT_TRUE (place.hasEntry ("KeyMappings"));

    {
        AppSettings settings (place.options);
        settings.recentFiles.clear();
        settings.recentFiles.addFile (juce::File (songs[3]));
        // This flag opens the way for writing. The save on destruction now stores the changed list
        // and treats the key mappings as known.
        settings.m_keyMappingsRestored = true;
    }
    EXPECT_EQ (place.storedValue ("RecentFiles"), songs[3]);
    EXPECT_FALSE (place.hasEntry ("KeyMappings"));   // no mapping set: no differences stored
}

TEST (AppSettings, EveryTreeChangeMarksTheFileChanged)
{
    SettingsPlace place;
    AppSettings settings (place.options);
    auto& props = *settings.getPropertiesFile();
    // The tree is held by reference, so each case changes the very tree that belongs to the
    // settings object.
    struct Case { const char* name; juce::ValueTree& tree; };
    const Case cases[] = { { "UiState", settings.uiStateTree }, { "WindowPos", settings.windowPosTree },
                           { "Layout", settings.layoutTree }, { "AppSettings", settings.settingsTree } };
    for (const auto& c : cases)
    {
        // Starts each case from a saved state; otherwise the mark left by the case before would
        // let this one pass.
        ASSERT_TRUE (props.saveIfNeeded());
        ASSERT_FALSE (props.needsToBeSaved());
        // 0.25 is exact in binary, so it comes back from the XML text unchanged and can be
        // compared without a tolerance.
        c.tree.setProperty ("TestChoice", 0.25, nullptr);
        EXPECT_TRUE (props.needsToBeSaved()) << c.name;
        // The entry is already up to date in memory before any save, so a save at any moment
        // writes the current tree.
        auto stored = props.getXmlValue (c.name);
        ASSERT_NE (stored, nullptr) << c.name;
        EXPECT_EQ (stored->getDoubleAttribute ("TestChoice"), 0.25) << c.name;
    }
}

TEST (AppSettings, LabelSetsWithoutWaveformSetAreReplacedByTheBuiltInDocument)
{
    SettingsPlace place;
    {
        juce::PropertiesFile props (place.options);
        // The version is the current one and only the waveform set is missing, so the replacement
        // can't be put down to an old version.
        props.setValue ("MarkerLabelSets", "<MarkerLabelSets version=\"5\"><TimeSigLabelSet/><SectionLabelSet/>"
                                           "<ChordLabelSet/><NoteLabelSet/></MarkerLabelSets>");
    }
    AppSettings settings (place.options);
    // Compares the whole content, so no part of the incomplete document may remain.
    EXPECT_TRUE (settings.markerLabelSetsTree.isEquivalentTo (juce::ValueTree::fromXml (*MarkerLabelSets::createDefaultXml())));
}

TEST (AppSettings, SmallAccessors)
{
    SettingsPlace place;
    AppSettings settings (place.options);

    // Passing false writes nothing: it doesn't create the property, and further down it leaves a
    // stored true as it is.
    settings.SetUseGpu (false);
    EXPECT_FALSE (settings.settingsTree.hasProperty (IDs::UseGpu));
    settings.SetUseGpu (true);
    settings.SetUseGpu (false);
    EXPECT_TRUE ((bool) settings.settingsTree[IDs::UseGpu]);

    settings.SetLyricExpTextDir ("/tmp/lyrics");
    EXPECT_EQ (settings.GetLyricExpTextDir(), "/tmp/lyrics");

    EXPECT_EQ (makeTipSuppressedKey ("Intro").toString(), "Tip.Intro.Suppressed");
    // A tree without the property gives format 0.
    EXPECT_EQ (AppSettings::GetChordNotationFormat (juce::ValueTree (IDs::AppSettings)), 0);

    const auto sets = AppSettings::GetMarkerLabelSetsDir (place.file());
    EXPECT_EQ (sets, place.folder.getChildFile ("marker_label_sets").getFullPathName());
    // No folder can be created under /proc, and that failure is told by an empty string instead of
    // a path that doesn't exist.
    EXPECT_EQ (AppSettings::GetMarkerLabelSetsDir (juce::File ("/proc/tf-nowhere/x.xml")), juce::String());
}

TEST (AppSettings, BuiltInArchivesAreUnpackedWhenCarried)
{
    SettingsPlace place;
    {
        AppSettings settings (place.options);
    }
    int size = 0;
    // The archives are optional in a build. Without one the lookup gives null and its check is
    // skipped; the size is only there because the call requires it.
    if (BinaryData::getNamedResource ("LabelSetPresets_zip", size) != nullptr)
    {
        // Searches subfolders too and expects the exact number, so adding or removing a preset in
        // the archive means changing it here. The themes below are looked for directly in their
        // folder, and any number above 0 will do.
        EXPECT_EQ (place.folder.getChildFile ("marker_label_sets").findChildFiles (juce::File::findFiles, true, "*.mset").size(), 23);
    }
    if (BinaryData::getNamedResource ("BuiltInThemes_zip", size) != nullptr)
    {
        EXPECT_GT (place.folder.getChildFile ("themes").findChildFiles (juce::File::findFiles, false, "*.theme").size(), 0);
    }

    // A current file whose themes folder went missing gets it back.
    place.folder.getChildFile ("themes").deleteRecursively();
    {
        // The file is already at the current version, so no migration step runs; the folder has to
        // come back through the ordinary start.
        AppSettings settings (place.options);
    }
    EXPECT_TRUE (place.folder.getChildFile ("themes").isDirectory());
}
