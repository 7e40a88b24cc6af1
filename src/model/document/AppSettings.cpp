/*
 * Holds the application's settings in value trees and keeps them in one XML properties file.
 * Construction loads the trees, repairs bad numbers, installs themes and label presets, migrates
 * older layouts, checks the folders and only then starts listening for changes. Getters read the
 * trees, with a default where nothing is stored. Save copies the trees into the properties file
 * object, and SaveAll adds the recent files and key mappings and writes to disk. An unreadable
 * file is moved aside or left untouched, and describeFileTrouble words that for the user.
 */
#include "document/AppSettings.h"
#include "core/AppFolders.h"
#include "core/BoundedFileReader.h"
#include "core/LogLine.h"
#include "core/SafeXmlReader.h"
#include "document/SettingsNumbers.h"
#include "document/ThemeFiles.h"
#include "document/MarkerLabelSets.h"
#include "core/PlatformTrash.h"
#include "core/TreeValueConversions.h"
#include "document/ViewAreaDataModel.h"

#include "BinaryData.h"

namespace
{
    // True when some element holds text beside child elements, which no
    // settings file of ours does. The properties file writes each value's
    // element back out with the framework's single-line writer, and that
    // writer follows a null line break on such an element.
    bool holdsTextBesideElements (const juce::XmlElement& root)
    {
        // An explicit stack instead of recursion, so a deeply nested file cannot exhaust the call
        // stack.
        std::vector<const juce::XmlElement*> pending { &root };
        while (! pending.empty())
        {
            const auto* element = pending.back();
            pending.pop_back();
            bool text = false, elements = false;
            for (const auto* child = element->getFirstChildElement(); child != nullptr; child = child->getNextElement())
            {
                if (child->isTextElement())
                    text = true;
                else
                {
                    elements = true;
                    pending.push_back (child);
                }
            }
            if (text && elements)
                return true;
        }
        return false;
    }

    // Whether the framework's properties file may open the file: it parses with
    // a recursive parser that reads on past errors, and a pipe or an endless
    // device would hold the start for good.
    bool propertiesFileCanRead (const juce::File& file)
    {
        // No file yet is the normal first start; the properties file then begins empty.
        if (! file.exists())
            return true;
        const auto read = BoundedFileReader::readText (file, AppSettings::maxSettingsFileBytes);
        if (! read.ok())
        {
            logLine ("  The settings file cannot be read: " + read.error);
            return false;
        }
        // Text that does not parse is refused here, before the framework's own parser would see
        // it.
        const auto xml = SafeXmlReader::parse (read.text);
        return xml != nullptr && ! holdsTextBesideElements (*xml);
    }

    juce::ValueTree makeLabel (const juce::String& name, const juce::String& colour)
    {
        juce::ValueTree label (IDs::Label);
        label.setProperty (IDs::name, name, nullptr);
        label.setProperty (IDs::color, colour, nullptr);
        return label;
    }

    // Brings stored label-colour sets of an older layout up to version 5.
    void upgradeLabelSets (juce::ValueTree& sets)
    {
        // Sets without a version count as version 1. The steps below test this first value, not
        // the property they update, so version 1 passes through all three in order and version 3
        // through the last one alone.
        const int version = (int) sets.getProperty (IDs::version, 1);

        if (version < 2)
        {
            sets.setProperty (IDs::version, 2, nullptr);
            // Creates the set if it is missing; the new labels go after those already stored.
            auto sections = sets.getOrCreateChildWithName (IDs::SectionLabelSet, nullptr);
            const char* added[][2] = {
                { "Riff*", "ffAE9FFF" }, { "A*", "fff2cf49" }, { "B*", "FF7FFF5B" }, { "C*", "FF76C0FF" },
                { "D*", "FFFF82FE" }, { "E*", "FFDDFC6C" }, { "F*", "FFFFCF7E" }, { "G*", "FFFBB3B1" },
                { "H*", "FF98D3FF" }, { "I*", "ffBBDEFB" }, { "J*", "ffE3F2FD" }, { "K*", "FFC3C0C0" },
                { "L*", "FFEEEAEA" }, { "M*", "FFE0E0E0" },
            };
            for (auto& l : added)
                sections.appendChild (makeLabel (l[0], l[1]), nullptr);
        }

        if (version <= 2)
        {
            sets.setProperty (IDs::version, 3, nullptr);
            auto lyrics = sets.getOrCreateChildWithName (IDs::LyricLabelSet, nullptr);
            const char* added[][2] = {
                { "<default>", "FFFCF7B2" }, { "...", "FFFCF7B2" }, { "male", "ff3bb8eb" },
                { "female", "fff6a1e9" }, { "duet", "ffbd73ef" },
            };
            for (auto& l : added)
                lyrics.appendChild (makeLabel (l[0], l[1]), nullptr);
        }

        if (version <= 4)
        {
            sets.setProperty (IDs::version, 5, nullptr);
            // May be invalid when there is no chord set; the loop then has nothing to visit.
            auto chords = sets.getChildWithName (IDs::ChordLabelSet);
            for (auto label : chords)
            {
                if (! label.hasType (IDs::Label))
                    continue;
                // Old name patterns are rewritten in place, so the labels keep their order and
                // colours. The colour of "*:m" is replaced only where it still has the one value
                // tested for; any other choice stays.
                const auto name = label[IDs::name].toString();
                if (name == "*:maj*")
                    label.setProperty (IDs::name, "*maj", nullptr);
                else if (name == "*:m*")
                    label.setProperty (IDs::name, "*m", nullptr);
                else if (name == "*:m" && label[IDs::color].toString() == "FFD8D8D8")
                    label.setProperty (IDs::color, "FFF7F7F7", nullptr);
            }
        }
    }

    // Names of values that once stood at the top level of the properties file; migrate moves them
    // into the UI state tree.
    const char* const legacyUiStateKeys[] = {
        "CB.ShowTime", "CB.ShowBpm", "MirrorAudioDirForSongs", "AutoScroll", "ZoomRefPt", "MouseWheelAction",
        "SB.ActiveTab", "FB.ActiveDirTab", "OVR.ShowSections", "OVR.LargeText", "OVR.ShowWaveform",
    };
    // The same for window positions, which go into the window position tree.
    const char* const legacyWindowPosKeys[] = {
        "BarRegionEditorPosition", "SettingsDlg", "SettingsDlg.ActiveTab", "MarkerEditorPosition",
        "LabelSetEditor", "LabelSetEditor.ApplyColors", "MainWindowPosition",
    };
}

// Builds the property name for a hidden tip: "Zoom" gives "Tip.Zoom.Suppressed". Changing the
// pattern would bring back tips that users have already dismissed.
juce::Identifier makeTipSuppressedKey (const juce::String& tipName)
{
    return juce::Identifier ("Tip." + tipName + ".Suppressed");
}

juce::File AppSettings::getDefaultSettingsFolder()
{
    return AppFolders::getSettingsFolder();
}

juce::PropertiesFile::Options AppSettings::getDefaultFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Tune Forge";
    options.filenameSuffix = "settings.xml";
    // An absolute folder name puts the file under the XDG config folder
    // instead of the home folder.
    options.folderName = getDefaultSettingsFolder().getFullPathName();
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // Waits 3 seconds after a change before writing, so a burst of changes ends in one write.
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

// The order matters. Loading sets propertiesFile, which the settings folder and so the presets
// depend on, and the repair makes the numbers usable before they are read. Listeners come last, so
// none of these changes calls back into a half-built object.
AppSettings::AppSettings (const juce::PropertiesFile::Options& options)
{
    recentFiles.setMaxNumberOfItems (10);
    recentPlaylists.setMaxNumberOfItems (10);

    LoadFromFile (options);
    repairNumbers();

    // Taken before migrate stamps the current version, as both install steps need to know which
    // version the files came from.
    const int version = (int) settingsTree.getProperty (IDs::SettingsVersion, SettingsDefaults::SettingsVersion);
    installThemes (version);
    installPresets (version);

    if (version < SettingsDefaults::CurrentSettingsVersion)
    {
        migrate();
        repairNumbers();   // the migration moves old top-level values into the trees
    }

    // Runs after the migration, so the folders are checked in their final state, and before Save,
    // so a replaced folder is stored as well.
    repairFolders();
    Save();

    logLine ("  Song  Dir: " + GetSongDir());
    logLine ("  Audio Dir: " + GetAudioDir());
    logLine ("  Other Dir: " + GetOtherDir());
    logLine ("  Playl Dir: " + GetPlaylistDir());

    for (auto* tree : listenedTrees())
        tree->addListener (this);
}

// Listeners go first, so nothing calls back during the teardown. Save then moves the trees into
// the properties, and SaveAll writes them. If SaveAll returns early, the properties file still
// saves pending changes when it is destroyed.
AppSettings::~AppSettings()
{
    for (auto* tree : listenedTrees())
        tree->removeListener (this);

    Save();
    SaveAll();
    propertiesFile.reset();
}

void AppSettings::repairNumbers()
{
    // Defaults replace bad values in the trees, so they are also what gets saved.
    for (auto* tree : { &settingsTree, &uiStateTree, &windowPosTree, &layoutTree, &pianoBarTree, &songSheetTree,
                        &audioSettingsTree, &externalConnectionsTree, &markerLabelSetsTree })
    {
        const auto changed = SettingsNumbers::repair (*tree);
        if (! changed.isEmpty())
            logLine ("Settings: unusable values of " + changed.joinIntoString (", ") + " in \"" + tree->getType().toString()
                 + "\" replaced by their defaults");
    }
}

// Constructor and destructor both use this list, so a tree added here is registered and released
// alike.
juce::Array<juce::ValueTree*> AppSettings::listenedTrees()
{
    // Every tree: a choice kept only in memory until a clean exit is lost to a crash.
    return { &settingsTree, &layoutTree, &markerLabelSetsTree, &externalConnectionsTree,
             &pianoBarTree, &songSheetTree, &audioSettingsTree, &uiStateTree, &windowPosTree };
}

// Without a properties file this is an empty File, so callers must not build paths on it before
// LoadFromFile has run.
juce::File AppSettings::getSettingsFolder() const
{
    return propertiesFile != nullptr ? propertiesFile->getFile().getParentDirectory() : juce::File();
}

// Opens the properties file and fills the trees and lists from it. It ends with a usable
// propertiesFile in each case: the real file, a new one under the same name after the old was
// moved aside, or a stand-by that is never saved.
void AppSettings::LoadFromFile (const juce::PropertiesFile::Options& options)
{
    const auto file = options.getDefaultFile();
    file.getParentDirectory().createDirectory();

    // A file the framework could choke on is unreadable before it gets that far.
    const bool unsafe = ! propertiesFileCanRead (file);
    if (! unsafe)
        propertiesFile = std::make_unique<juce::PropertiesFile> (options);

    // propertiesFile is still null when unsafe is true, so that is tested first. A file that does
    // not exist is no error.
    if ((unsafe || ! propertiesFile->isValidFile()) && file.exists())
    {
        // Keep the user's unreadable file for inspection or repair, and start
        // from defaults; writing over it would lose it for good.
        logLine ("Error reading settings file. Setting to default values.");
        // The old object must go before the move, since a new one may open the same path below.
        propertiesFile.reset();

        const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
        auto backup = file.getSiblingFile (file.getFileName() + ".unreadable-" + stamp);
        // Two failures within one second would produce the same stamp; the later backup then gets
        // a number added.
        if (backup.exists())
            backup = backup.getNonexistentSibling (false);

        if (file.moveFileTo (backup))
        {
            // Remembered for describeFileTrouble, as is the path left in place in the other
            // branch.
            unreadableFileBackup = backup;
            logLine ("  The unreadable settings file was kept as: " + backup.getFullPathName());
        }
        else
        {
            logLine ("  Could not move the unreadable settings file aside; it is left untouched.");
            unreadableFileLeftInPlace = file;
        }

        auto readOnly = options;
        // True only when the move failed, as a moved file no longer exists under its name.
        if (file.exists())
        {
            // Never overwrite a file we could not move, nor let the framework
            // read it: it stands for a file beside it that is never written.
            readOnly.doNotSave = true;
            propertiesFile = std::make_unique<juce::PropertiesFile> (file.getNonexistentSibling (false), readOnly);
        }
        else
        {
            // doNotSave was not changed on this path, so despite the variable's name this file is
            // saved as usual.
            propertiesFile = std::make_unique<juce::PropertiesFile> (readOnly);
        }
    }

    auto& props = *propertiesFile;
    m_ignoreThisReleaseVersion = props.getValue (SettingsKeys::IgnoreThisReleaseVersion);

    // The marker label sets are left out because they need a validity check and an upgrade, done
    // in loadMarkerLabelSets. A tree added here also belongs in Save, or it would be read but
    // never stored.
    const std::pair<const juce::Identifier*, juce::ValueTree*> trees[] = {
        { &IDs::AppSettings, &settingsTree }, { &IDs::UiState, &uiStateTree },
        { &IDs::WindowPos, &windowPosTree }, { &IDs::Layout, &layoutTree },
        { &IDs::PianoBar, &pianoBarTree }, { &IDs::SongSheet, &songSheetTree },
        { &IDs::AudioSettings, &audioSettingsTree }, { &IDs::ExternalConnections, &externalConnectionsTree },
    };
    // A tree whose value is missing or does not parse keeps what it held before.
    for (auto& [name, tree] : trees)
        if (auto xml = SafeXmlReader::getXmlValue (props, name->toString()))
            *tree = juce::ValueTree::fromXml (*xml);

    loadMarkerLabelSets();

    songExportPdfOptions = props.getValue (SettingsKeys::SongExportPdfOptions);
    songExportTextOptions = props.getValue (SettingsKeys::SongExportTextOptions);
    musicXmlExport = props.getValue (SettingsKeys::MusicXmlExport);
    ignoreThisReleaseVersion = props.getValue (SettingsKeys::IgnoreThisReleaseVersion);

    // The stems are stored as one text with a stem per line; clearing first avoids adding to an
    // earlier list.
    lastGeneratedStems.clear();
    lastGeneratedStems.addLines (props.getValue (SettingsKeys::LastGeneratedStems));

    recentFiles.restoreFromString (props.getValue (SettingsKeys::RecentFiles));
    recentFiles.removeNonExistentFiles();
    recentPlaylists.setMaxNumberOfItems (3);
    recentPlaylists.restoreFromString (props.getValue (SettingsKeys::RecentPlaylists));
    recentPlaylists.removeNonExistentFiles();

    // Puts the default in the tree when nothing was stored, so later lookups find a value and need
    // not work it out again.
    settingsTree.setProperty (IDs::AudioDir, GetAudioDir(), nullptr);
}

// Takes over the stored label sets if they are valid, and otherwise the built-in ones. Each
// rejected case leaves an invalid tree behind, which the check after the block turns into a call
// for the defaults.
void AppSettings::loadMarkerLabelSets()
{
    bool found = false;
    if (auto xml = SafeXmlReader::getXmlValue (*propertiesFile, IDs::MarkerLabelSets.toString()))
    {
        found = true;
        auto sets = juce::ValueTree::fromXml (*xml);

        // Sets without a waveform set are not upgraded but replaced as a whole.
        if (! sets.getChildWithName (IDs::WaveformLabelSet).isValid())
        {
            markerLabelSetsTree = juce::ValueTree();
        }
        else if (MarkerLabelSets::isValidLabelSets (sets))
        {
            // The upgrade runs only on sets that passed the check, and edits the tree in place.
            markerLabelSetsTree = sets;
            upgradeLabelSets (markerLabelSetsTree);
        }
        else
        {
            // Unusable sets would leave the marker tracks without colours:
            // start from the built-in document instead.
            markerLabelSetsTree = juce::ValueTree();
        }
    }

    if (! found || ! markerLabelSetsTree.isValid() || ! markerLabelSetsTree.hasType (IDs::MarkerLabelSets))
        CreateDefaultMarkerLabelSets();

    // Reached when the built-in sets could not be used either: an empty tree of the right type
    // lets later code look up children without a special case.
    if (! markerLabelSetsTree.isValid())
        markerLabelSetsTree = juce::ValueTree (IDs::MarkerLabelSets);
}

// Checks the built-in document completely before touching the current tree, so a failure leaves
// that tree as it was.
void AppSettings::CreateDefaultMarkerLabelSets()
{
    auto xml = MarkerLabelSets::createDefaultXml();
    if (xml == nullptr || ! xml->hasTagName (IDs::MarkerLabelSets.toString()))
        return;

    auto sets = juce::ValueTree::fromXml (*xml);
    if (! MarkerLabelSets::isValidLabelSets (sets))
        return;

    // Marks the sets as current, so upgradeLabelSets does not add its labels to them at the next
    // start.
    sets.setProperty (IDs::version, 5, nullptr);
    if (markerLabelSetsTree.isValid())
    {
        // Keep the tree object that others may already hold.
        markerLabelSetsTree.copyPropertiesAndChildrenFrom (sets, nullptr);
    }
    else
    {
        markerLabelSetsTree = sets;
    }
}

void AppSettings::installThemes (int version)
{
    const auto folder = getThemesFolder();
    // Copies the themes after a version change and also when the folder has gone missing, whatever
    // the version.
    if (version >= SettingsDefaults::CurrentSettingsVersion && folder.isDirectory())
        return;

    logLine ("Copying default themes to user directory: " + folder.getFullPathName());

    ThemeFiles::installBuiltIn (folder);
}

void AppSettings::installPresets (int version)
{
    const auto settingsFolder = getSettingsFolder();
    const auto folder = settingsFolder.getChildFile ("marker_label_sets");
    // Version 8 with the folder present stops here; version 6, or a missing folder, goes on to
    // unpack.
    if (version >= 7 && folder.exists())
        return;

    logLine ("Copying default marker label sets to user directory: " + folder.getFullPathName());
    if (! folder.exists())
        folder.createDirectory();
    if (! folder.isDirectory())
        return;

    int size = 0;
    const auto* data = BinaryData::getNamedResource ("LabelSetPresets_zip", size);
    if (data == nullptr || size <= 0)
        return;

    // The stream reads the embedded data directly, without a copy, which works because that data
    // lives as long as the program.
    juce::MemoryInputStream archiveStream (data, (size_t) size, false);
    juce::ZipFile zip (archiveStream);
    // The archive holds the "marker_label_sets" folder itself; entries that
    // would land outside the settings folder are refused. A preset of the
    // same name may be the user's own edit of it: only missing ones are added.
    zip.uncompressTo (settingsFolder, false);
}

// Moves a value, as text, from the top level of the properties file into a tree under the same
// name. Removing the old key means it cannot overwrite a newer choice later; an absent key leaves
// the tree alone.
void AppSettings::MoveLegacyValueToTree (const juce::String& key, juce::ValueTree& target)
{
    if (! propertiesFile->containsKey (key))
        return;
    target.setProperty (juce::Identifier (key), propertiesFile->getValue (key), nullptr);
    propertiesFile->removeValue (key);
}

// Brings settings of an older version up to date, oldest step first. Each step tests the version
// read at the start: version 6 runs only the last two, version 1 runs them all. The new version is
// stored at the end, so the steps are not repeated at the next start.
void AppSettings::migrate()
{
    int version = (int) settingsTree.getProperty (IDs::SettingsVersion, SettingsDefaults::SettingsVersion);

    if (version < 2)
    {
        for (auto* key : legacyUiStateKeys)
            MoveLegacyValueToTree (key, uiStateTree);
        for (auto* key : legacyWindowPosKeys)
            MoveLegacyValueToTree (key, windowPosTree);
    }

    if (version <= 2)
    {
        if (settingsTree[IDs::ThemeFilename].toString() == "Tune Forge.theme")
            settingsTree.setProperty (IDs::ThemeFilename, juce::String(), nullptr);

        auto chords = markerLabelSetsTree.getChildWithName (IDs::ChordLabelSet);
        for (auto label : chords)
        {
            const auto name = label[IDs::name].toString();
            if (label.hasType (IDs::Label) && (name == "*:m*" || name == "*m"))
            {
                chords.removeChild (label, nullptr);
                // Removing a child changes the list being walked, so the loop must stop at once;
                // at most one label is removed.
                break;
            }
        }
    }

    if (version < 6)
    {
        // Older versions kept a data cache in the maker's folder. Only clear
        // it when it is there: it is never created for that, and nothing
        // outside the maker's own folder is touched.
        const auto makerFolder = getSettingsFolder().getParentDirectory();
        const auto cache = makerFolder.getChildFile ("cache");
        // The folder name is compared so that a settings file kept elsewhere cannot cause an
        // unrelated "cache" folder beside it to be moved to the trash.
        if (makerFolder.getFileName() == "CorvaneSound" && cache.isDirectory())
        {
            logLine ("  Clearing data cache: " + cache.getFullPathName());
            if (! PlatformTrash::moveToTrash (cache))
                logLine ("  Unable to delete Cache: " + cache.getFullPathName());
        }
    }

    // Switched off once for older settings; from version 8 on the stored choice is respected.
    if (version < 8)
        settingsTree.setProperty (IDs::UseOpenGL, false, nullptr);

    if (version < 9)
    {
        const int options = (int) settingsTree.getProperty (IDs::MidiExpOptions, SettingsDefaults::MidiExpOptions);
        // Adds one bit and keeps the others: a stored 0x003 becomes 0x203.
        settingsTree.setProperty (IDs::MidiExpOptions, options | 0x200, nullptr);
    }

    settingsTree.setProperty (IDs::SettingsVersion, SettingsDefaults::CurrentSettingsVersion, nullptr);
    version = SettingsDefaults::CurrentSettingsVersion;
}

// Replaces a folder that is empty, relative or no longer there by its default, which is not
// created here. The path is tested for being absolute before a File is made of it, as File expects
// that.
void AppSettings::repairFolders()
{
    for (auto* key : { &IDs::AudioDir, &IDs::OtherDir, &IDs::SongDir, &IDs::PlaylistDir })
    {
        const auto dir = settingsTree.getProperty (*key, GetDefaultDir (*key)).toString();
        if (dir.isEmpty() || ! juce::File::isAbsolutePath (dir) || ! juce::File (dir).isDirectory())
            settingsTree.setProperty (*key, GetDefaultDir (*key), nullptr);
    }
}

// Copies the trees as XML text into the properties file object and does not write to disk itself;
// that follows by the save delay, SaveAll or the object's destruction. The list has to match the
// trees read in LoadFromFile, plus the marker label sets.
void AppSettings::Save()
{
    if (propertiesFile == nullptr)
        return;

    const std::pair<const juce::Identifier*, juce::ValueTree*> trees[] = {
        { &IDs::AppSettings, &settingsTree }, { &IDs::UiState, &uiStateTree },
        { &IDs::WindowPos, &windowPosTree }, { &IDs::Layout, &layoutTree },
        { &IDs::ExternalConnections, &externalConnectionsTree }, { &IDs::MarkerLabelSets, &markerLabelSetsTree },
        { &IDs::PianoBar, &pianoBarTree }, { &IDs::SongSheet, &songSheetTree },
        { &IDs::AudioSettings, &audioSettingsTree },
    };
    for (auto& [name, tree] : trees)
    {
        auto xml = tree->isValid() ? tree->createXml() : nullptr;
        propertiesFile->setValue (name->toString(), xml.get());
    }
}

// Only updates the value in memory; like Save, it leaves the writing to the properties file.
void AppSettings::SaveRecentFiles()
{
    if (propertiesFile != nullptr)
        propertiesFile->setValue (SettingsKeys::RecentFiles, recentFiles.toString());
}

void AppSettings::SaveRecentPlaylists()
{
    if (propertiesFile != nullptr)
        propertiesFile->setValue (SettingsKeys::RecentPlaylists, recentPlaylists.toString());
}

void AppSettings::SaveKeyMappings()
{
    if (propertiesFile == nullptr)
        return;
    // The old value goes first, so without mappings, or without XML for them, no outdated entry
    // stays behind.
    propertiesFile->removeValue (SettingsKeys::KeyMappings);
    if (keyMappings != nullptr)
        if (auto xml = keyMappings->createXml (true))
            propertiesFile->setValue (SettingsKeys::KeyMappings, xml.get());
}

// Writes everything at once, but not before the key mappings were restored: until then
// SaveKeyMappings would remove the user's stored shortcuts or replace them with the unrestored
// ones.
void AppSettings::SaveAll()
{
    if (! m_keyMappingsRestored || propertiesFile == nullptr)
        return;
    SaveRecentFiles();
    SaveRecentPlaylists();
    SaveKeyMappings();
    if (! propertiesFile->saveIfNeeded())
        logLine ("The settings could not be written to " + propertiesFile->getFile().getFullPathName());
}

// Returns the text of the first trouble that applies, or an empty string when there is none. The
// two cases from loading come first, as they explain why the user sees default settings.
juce::String AppSettings::describeFileTrouble() const
{
    if (unreadableFileBackup != juce::File())
        return "The settings file could not be read, so Tune Forge started with its default settings.\n\n"
               "The unreadable file was kept as:\n" + unreadableFileBackup.getFullPathName();
    if (unreadableFileLeftInPlace != juce::File())
        return "The settings file could not be read, so Tune Forge started with its default settings. The file "
               "could not be moved aside either, so it is left as it is and this session's settings will not be saved:\n"
               + unreadableFileLeftInPlace.getFullPathName();
    if (propertiesFile == nullptr)
        return {};
    const auto file = propertiesFile->getFile();
    const auto folder = file.getParentDirectory();
    // A missing file is fine as long as its folder can be written to; an existing one must be
    // writable itself.
    if (! folder.isDirectory() || ! folder.hasWriteAccess() || (file.exists() && ! file.hasWriteAccess()))
        return "Tune Forge cannot write its settings folder:\n" + folder.getFullPathName()
               + "\n\nChanges to the settings will be lost when it quits.";
    return {};
}

// Gives the path for a folder key without creating the folder. A key it does not know gives an
// empty string, so a new folder setting needs a branch here, or repairFolders would store an empty
// path for it.
juce::String AppSettings::GetDefaultDir (const juce::Identifier& key)
{
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    const auto ours = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                          .getChildFile (IDs::TuneForge.toString());

    if (key == IDs::AudioDir || key == IDs::OtherDir)
        return music.getFullPathName();
    if (key == IDs::SongDir)
        return ours.getChildFile ("Songs").getFullPathName();
    if (key == IDs::PlaylistDir)
        return ours.getChildFile ("Playlist").getFullPathName();
    if (key == IDs::StemCacheDir)
        return ours.getChildFile ("Stems").getFullPathName();
    if (key == IDs::StemModelDir)
        return GetResourcesDir();
    return {};
}

juce::String AppSettings::GetResourcesDir()
{
    // Found relative to the running program, not the current directory, so it does not depend on
    // where the program was started from.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getParentDirectory()
        .getChildFile ("Resources")
        .getFullPathName();
}

// Creates the folder when it is missing; an empty string means that it could not be made.
juce::String AppSettings::GetMarkerLabelSetsDir (const juce::File& settingsFile)
{
    const auto dir = settingsFile.getParentDirectory().getChildFile ("marker_label_sets");
    if (! dir.isDirectory() && ! dir.createDirectory())
        return {};
    return dir.getFullPathName();
}

namespace
{
    // The folder stored under the key, or its default: looking the default up
    // touches the disk, so only when nothing is stored (a playlist asks once per song).
    juce::String folderSetting (const juce::ValueTree& settings, const juce::Identifier& key)
    {
        // The pointer tells a stored value, even an empty one, from no value, and so avoids
        // working out a default that is not needed.
        if (const auto* stored = settings.getPropertyPointer (key))
            return stored->toString();
        return AppSettings::GetDefaultDir (key);
    }
}

juce::String AppSettings::GetSongDir() const
{
    return folderSetting (settingsTree, IDs::SongDir);
}

juce::String AppSettings::GetAudioDir() const
{
    return folderSetting (settingsTree, IDs::AudioDir);
}

juce::String AppSettings::GetOtherDir() const
{
    return folderSetting (settingsTree, IDs::OtherDir);
}

juce::String AppSettings::GetPlaylistDir() const
{
    return folderSetting (settingsTree, IDs::PlaylistDir);
}

// repairFolders does not check this folder, so the path returned may not exist yet.
juce::String AppSettings::GetStemCacheDir() const
{
    return folderSetting (settingsTree, IDs::StemCacheDir);
}

int AppSettings::GetAutoScroll() const
{
    return SettingsNumbers::getInt (uiStateTree, SettingsKeys::AutoScroll);
}

void AppSettings::SetAutoScroll (int type)
{
    uiStateTree.setProperty (SettingsKeys::AutoScroll, type, nullptr);
}

// Reads the top level of the properties file, not one of the trees. No value comes back before the
// file is open.
std::optional<double> AppSettings::storedPlayheadConstant() const
{
    if (propertiesFile == nullptr)
        return std::nullopt;
    return SettingsNumbers::parse (propertiesFile->getValue (IDs::playheadConstant.toString()));
}

// Also a top-level value; an empty string stands for no file as well as for nothing stored.
juce::String AppSettings::storedJumpScrollZone() const
{
    return propertiesFile != nullptr ? propertiesFile->getValue (IDs::jumpScrollZone.toString()) : juce::String();
}

int AppSettings::GetMouseWheelAction() const
{
    return SettingsNumbers::getInt (uiStateTree, SettingsKeys::MouseWheelAction);
}

int AppSettings::GetZoomRefPt() const
{
    return SettingsNumbers::getInt (uiStateTree, SettingsKeys::ZoomRefPt);
}

// Static and given its tree, so it can be used on a settings tree without an AppSettings object.
int AppSettings::GetChordNotationFormat (const juce::ValueTree& tree)
{
    return (int) tree.getProperty (IDs::ChordNotationFormat, SettingsDefaults::ChordNotationFormat);
}

void AppSettings::SetUseGpu (bool use)
{
    if (use)
        settingsTree.setProperty (IDs::UseGpu, true, nullptr);
}

// Falls back to the default music folder, not to the audio folder the user has chosen.
juce::String AppSettings::GetLyricExpLrcDir() const
{
    return settingsTree.getProperty (IDs::LyricExpLrcDir, GetDefaultDir (IDs::AudioDir)).toString();
}

juce::String AppSettings::GetLyricExpTextDir() const
{
    return settingsTree.getProperty (IDs::LyricExpTextDir, GetDefaultDir (IDs::AudioDir)).toString();
}

void AppSettings::SetLyricExpLrcDir (const juce::String& dir)
{
    settingsTree.setProperty (IDs::LyricExpLrcDir, dir, nullptr);
}

void AppSettings::SetLyricExpTextDir (const juce::String& dir)
{
    settingsTree.setProperty (IDs::LyricExpTextDir, dir, nullptr);
}

bool AppSettings::GetDownloadLyrics() const
{
    return (bool) settingsTree.getProperty (SettingsKeys::DownloadLyrics, SettingsDefaults::DownloadLyrics);
}

// Kept in the UI state tree, where migrate puts the old top-level value of this name, while the
// flags around it come from the settings tree.
bool AppSettings::GetMirrorAudioDirForSongs() const
{
    return (bool) uiStateTree.getProperty (SettingsKeys::MirrorAudioDirForSongs, SettingsDefaults::MirrorAudioDirForSongs);
}

bool AppSettings::getAutoPlayChords() const
{
    return (bool) settingsTree.getProperty (SettingsKeys::AutoPlayChords, SettingsDefaults::AutoPlayChords);
}

bool AppSettings::getClickPlaysChords() const
{
    return (bool) settingsTree.getProperty (SettingsKeys::ClickPlaysChords, SettingsDefaults::ClickPlaysChords);
}
