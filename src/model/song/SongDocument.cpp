/*
 * Holds one song as a ValueTree, reads and writes it as XML, and connects it with the models that
 * the host shares between songs. loadDocument or one of the CreateSongFile methods fills the tree
 * and BindTree points the members at its subtrees; after that Activate hands these to the models
 * and starts the audio load. The load reports back through audioSourceChanged and
 * audioLoadFinished, whose posted steps bring in stems, start playback and end in
 * firstLoadCompletion, which clears the marks that loading left. Model and tree callbacks mark the
 * song as changed and switch off analysis requests that have been answered. saveDocument collects
 * the models' state back into the tree before writing, and Deactivate must detach the song before
 * another one uses the models.
 */
#include "song/SongDocument.h"
#include "core/FileSync.h"
#include "core/LogLine.h"
#include "core/BoundedFileReader.h"
#include "core/SafeXmlReader.h"
#include "document/SongNumbers.h"
#include "waveform/MarkerTree.h"

#include "beats/AlgoController.h"
#include "core/DataModelStore.h"
#include "audio/AudioEngine.h"
#include "audio/SongAudioPlayer.h"
#include "document/AppSettings.h"
#include "document/DspDataModel.h"
#include "core/Identifiers.h"
#include "core/PlatformTrash.h"
#include "document/TransportModel.h"
#include "core/UserPrompt.h"
#include "stems/StemFiles.h"
#include "document/ViewAreaDataModel.h"
#include "music/KeyTrainerDataModel.h"
#include "music/MetronomeDataModel.h"
#include "music/PhraseTrainerDataModel.h"
#include "music/PianoBarDataModel.h"

#include <cmath>

namespace
{
    // Set on the song once the lyric download step has been passed, so that later loads of the
    // saved song skip it.
    const juce::Identifier AttDwnLyrics { "AttDwnLyrics" };
    // A child that loadDocument takes out of the tree when it carries properties.
    const juce::Identifier TempoAdvance { "TempoAdvance" };
    const juce::Identifier ControllerData { "ControllerData" };

    const char* const writeError = "Couldn't write to the file";

    // Gives an empty File when there are no settings or the path isn't absolute, and callers test
    // for that. Any identifier other than the three named ones gets the stem cache folder.
    juce::File settingsDir (const AppSettings* s, const juce::Identifier& which)
    {
        if (s == nullptr)
            return {};
        const auto path = which == IDs::SongDir    ? s->GetSongDir()
                          : which == IDs::AudioDir ? s->GetAudioDir()
                          : which == IDs::OtherDir ? s->GetOtherDir()
                                                   : s->GetStemCacheDir();
        // A relative path would be resolved against the current working directory, so it counts as
        // not set.
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }

    // Without settings the default decides, so callers need no null check of their own.
    bool settingOn (const AppSettings* s, const juce::Identifier& key, bool dflt)
    {
        return s != nullptr ? (bool) s->settingsTree.getProperty (key, dflt) : dflt;
    }

    // A leading '~' counts as absolute because juce::File expands it to the home folder.
    bool startsAbsolute (const juce::String& path)
    {
        return path.startsWithChar ('/') || path.startsWithChar ('~');
    }

    // Writes the tree's XML beside the target and renames it over the target
    // only after a complete, checked write; the old file survives any failure.
    juce::Result writeTreeReplacing (const juce::ValueTree& root, const juce::File& target, int lineWrap)
    {
        // An invalid tree gives no XML, and then the target is not touched at all.
        auto xml = root.createXml();
        if (xml == nullptr)
            return juce::Result::fail (writeError);

        // The temporary file's name ("Name_temp1a2b3c.song") is the one the
        // sweep of leftovers from killed saves looks for.
        const bool written = FileSync::writeThroughTemporary (
            target, juce::TemporaryFile::putNumbersInBrackets, [&] (const juce::File& temp) {
                juce::FileOutputStream out (temp, 32768);
                // Returning false from this callback makes the whole write fail, which the caller
                // gets as writeError.
                if (! out.openedOk())
                    return false;
                juce::XmlElement::TextFormat format;
                // The wrap length only decides where long attribute lists break, so files written
                // with 60 and with 120 hold the same data.
                format.lineWrapLength = lineWrap;
                format.newLineChars = "\r\n";
                xml->writeTo (out, format);
                // The stream buffers up to 32768 bytes, so a full disk may show only when the rest
                // is flushed. The status has to be read after this.
                out.flush();
                if (out.getStatus().failed())
                {
                    logLine ("Song file write failed: " + out.getStatus().getErrorMessage());
                    return false;
                }
                return true;
            });
        return written ? juce::Result::ok() : juce::Result::fail (writeError);
    }

    // The property holds a var, which needs the explicit cast. An unset property gives the default
    // passed to referTo.
    bool isTreeOn (const juce::ValueTreePropertyWithDefault& p) { return (bool) p.get(); }
}

// The properties are set without an undo manager because the new tree belongs to no document yet.
// A caller that wants undo passes its manager when it adds the marker.
juce::ValueTree createMarkerTree (const juce::String& text)
{
    juce::ValueTree marker (IDs::Marker);
    marker.setProperty (IDs::markerText, text, nullptr);
    marker.setProperty (IDs::startTime, 0.0, nullptr);
    marker.setProperty (IDs::endTime, 0.0, nullptr);
    return marker;
}

// Shared by all documents in the process, so the file chooser opens where the last audio file was
// picked, whichever song that was for.
juce::String SongDocument::s_lastAudioBrowseFolder;

// Looks the model up in the host at each call. The type and the name have to fit together, as in
// model<BeatsDataModel> ("Bars").
template <typename T>
T& SongDocument::model (const char* name)
{
    return m_host.models().Get<T> (name);
}

//==============================================================================
SongDocument::SongDocument (SongDocumentHost& host, AudioDataModel& audioData, const juce::File* songFile,
                            int startPlayingMode)
    : juce::FileBasedDocument (".song", "*.song", "Load Song", "Save Song"),
      m_startPlayingMode (startPlayingMode),
      m_host (host),
      m_audioDataModel (audioData)
{
    // Filled from the settings while it is still empty; a folder the user has browsed to in the
    // meantime stays.
    if (s_lastAudioBrowseFolder.isEmpty() && settings() != nullptr)
        s_lastAudioBrowseFolder = juce::File (settings()->GetAudioDir()).getFullPathName();

    if (songFile != nullptr)
        setFile (*songFile);

    // These four listeners stay from construction to destruction, also while the song is inactive.
    // Callbacks that touch the player or the view therefore test m_isActive first. The other
    // models are listened to between Activate and Deactivate.
    m_audioDataModel.addListener (this);
    model<StemsDataModel> ("Stems").addListener (this);
    model<SongInfoDataModel> ("SongInfo").addListener (this);
    model<PitchDataModel> ("Pitch").addListener (this);
}

// The order matters. The shared pointer cell is cleared first, so posted steps still in the queue
// do nothing. The listeners go before Deactivate, because clearing the audio source there would
// otherwise call back into an object that is being destroyed.
SongDocument::~SongDocument()
{
    *m_self = nullptr;
    cancelPendingUpdate();
    model<PitchDataModel> ("Pitch").removeListener (this);
    model<SongInfoDataModel> ("SongInfo").removeListener (this);
    model<StemsDataModel> ("Stems").removeListener (this);
    m_audioDataModel.removeListener (this);

    m_songTree.removeListener (this);
    Deactivate();
    // Cancelled a second time because Deactivate calls into several models, and no update may be
    // left waiting for the destroyed object.
    cancelPendingUpdate();
}

// Runs the step later on the message thread, after the current callback has returned, and drops it
// if the document is gone by then. A song may be deactivated while a step waits, so steps that
// need an active song must test m_isActive themselves.
void SongDocument::post (std::function<void (SongDocument&)> step)
{
    // The weak pointer refers to a cell that holds the raw document pointer. The step is dropped
    // when the cell is gone and also when the destructor has set its content to null.
    std::weak_ptr<SongDocument*> weak = m_self;
    juce::MessageManager::callAsync ([weak, step = std::move (step)] {
        if (auto self = weak.lock(); self != nullptr && *self != nullptr)
            step (**self);
    });
}

//==============================================================================
juce::String SongDocument::getDocumentTitle()
{
    // The title is the file's name; the song name stored in the tree isn't used for it.
    return getFile().getFileNameWithoutExtension();
}

// The list keeps the latest file at index 0. No settings or an empty list gives an empty File.
juce::File SongDocument::getLastDocumentOpened()
{
    if (auto* s = settings(); s != nullptr && s->recentFiles.getNumFiles() > 0)
        return s->recentFiles.getFile (0);
    return {};
}

// The system's own recent list is told even without settings; the application's list is saved at
// once, so it doesn't depend on a regular exit.
void SongDocument::setLastDocumentOpened (const juce::File& file)
{
    juce::RecentlyOpenedFilesList::registerRecentFileNatively (file);
    if (auto* s = settings())
    {
        s->recentFiles.addFile (file);
        s->SaveAll();
    }
}

//==============================================================================
juce::Result SongDocument::loadDocument (const juce::File& file)
{
    // All checks and repairs work on a local tree, and m_songTree is replaced only near the end. A
    // file that is refused leaves the song held until then as it was.
    const auto read = BoundedFileReader::readText (file, maxSongFileBytes);
    if (! read.ok())
        return juce::Result::fail ("The song file cannot be read: " + read.error + ".");
    auto xml = SafeXmlReader::parse (read.text);
    if (xml == nullptr || ! xml->hasTagName (IDs::SongData.toString()))
        return juce::Result::fail ("Not a valid song file");

    auto tree = juce::ValueTree::fromXml (*xml);
    // The tree has its own copy of the data, so the parsed XML can be freed before the rest of the
    // work.
    xml.reset();
    if (! tree.isValid() || tree.getType() != IDs::SongData)
        return juce::Result::fail ("The document contains errors and couldn't be parsed!");

    // Numbers from the file feed sliders, views and the audio path unchecked.
    if (const auto repaired = SongNumbers::repair (tree); ! repaired.isEmpty())
        logLine ("Song file values out of range, their defaults used: " + repaired.joinIntoString (", "));

    // The tracks keep their markers in time order and move one child at a
    // time into it; a file out of order is put in order while nobody listens.
    for (auto list : { tree.getChildWithName (IDs::Sections).getChildWithName (IDs::SectionTimings),
                       tree.getChildWithName (IDs::Sections).getChildWithName (IDs::SubSectionTimings),
                       tree.getChildWithName (IDs::Tonal).getChildWithName (IDs::Chords),
                       tree.getChildWithName (IDs::Markers), tree.getChildWithName (IDs::Lyric) })
        if (list.isValid())
            sortUnobservedMarkersByStartTime (list);

    // An empty child of this type stays where it is. One with properties is removed, and the
    // looper's repeat count is set to 0 if the file has a Transport child.
    auto legacy = tree.getChildWithName (TempoAdvance);
    if (legacy.isValid() && legacy.getNumProperties() > 0)
    {
        tree.removeChild (legacy, nullptr);
        auto transport = tree.getChildWithName (IDs::Transport);
        if (transport.isValid())
            transport.setProperty (IDs::LooperNumRepeats, 0, nullptr);
    }

    // Listeners belong to the ValueTree object and not to the data it points to, so this one is
    // taken off before the assignment. BindTree adds it again for the new data.
    m_songTree.removeListener (this);
    m_songTree = tree;
    BindTree();
    // Noted after a successful read, so that a later save can tell whether someone else wrote the
    // file in between.
    noteDiskFile (file);

    // BindTree adds missing children and sets properties while this object already listens, which
    // marks the song as changed. Reading a file is no edit, so the mark is taken back.
    if (hasChangedSinceSaved())
        setChangedFlag (false);
    return juce::Result::ok();
}

// Points the members at the current m_songTree and creates what it lacks. The child members are
// handles to the tree's own data, so an edit through m_tonal is an edit of the song. It must run
// again whenever m_songTree is assigned, or the members go on referring to the old song.
void SongDocument::BindTree()
{
    m_songTree.addListener (this);

    juce::Random random;
    random.setSeedRandomly();
    // Six letters out of 52 give 52^6, about 19.8 billion, possible ids. One is drawn at each bind
    // because it also serves as the property's default, but a song that has an id keeps it.
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    juce::String uuid;
    for (int i = 0; i < 6; ++i)
        uuid += juce::String::charToString ((juce::juce_wchar) letters[random.nextInt (52)]);

    // A default given to referTo is returned on reading but not stored in the tree. A property
    // that nobody sets is therefore missing from the saved file.
    m_uuid.referTo (m_songTree, IDs::uuid, &m_undoManager, uuid);
    m_audioFilename.referTo (m_songTree, IDs::audioFilename, &m_undoManager, juce::String());
    m_externalStem.referTo (m_songTree, IDs::externalStem, &m_undoManager, false);
    m_songName.referTo (m_songTree, IDs::songName, &m_undoManager, juce::String());
    m_albumNameMeta.referTo (m_songTree, IDs::albumNameMeta, &m_undoManager, juce::String());
    m_artistNameMeta.referTo (m_songTree, IDs::artistNameMeta, &m_undoManager, juce::String());
    // Writes the id into the tree. As a mere default it would not be saved, and the song would get
    // another id at each load.
    if (! m_songTree.hasProperty (IDs::uuid))
        m_uuid = uuid;
    m_version.referTo (m_songTree, IDs::version, &m_undoManager, juce::String (currentVersion));

    // Creates each missing child without undo, so Activate can hand a valid subtree to its model
    // for a new song as well as for a file that lacks some of them.
    m_sections = m_songTree.getOrCreateChildWithName (IDs::Sections, nullptr);
    m_tonal = m_songTree.getOrCreateChildWithName (IDs::Tonal, nullptr);
    m_markers = m_songTree.getOrCreateChildWithName (IDs::Markers, nullptr);
    m_lyric = m_songTree.getOrCreateChildWithName (IDs::Lyric, nullptr);
    m_controllerData = m_songTree.getOrCreateChildWithName (ControllerData, nullptr);
    m_timeSigs = m_songTree.getOrCreateChildWithName (IDs::TimeSigs, nullptr);
    m_beats = m_songTree.getOrCreateChildWithName (IDs::Beats, nullptr);
    m_dspData = m_songTree.getOrCreateChildWithName (IDs::DspData, nullptr);
    m_transport = m_songTree.getOrCreateChildWithName (IDs::Transport, nullptr);
    m_metronome = m_songTree.getOrCreateChildWithName (IDs::Metronome, nullptr);
    m_keyboard = m_songTree.getOrCreateChildWithName (IDs::Keyboard, nullptr);
    m_stems = m_songTree.getOrCreateChildWithName (IDs::Stems, nullptr);
    m_trainers = m_songTree.getOrCreateChildWithName (IDs::Trainers, nullptr);
    m_keyTrainer = m_songTree.getOrCreateChildWithName (IDs::KeyTrainer, nullptr);
    m_workspace = m_songTree.getOrCreateChildWithName (IDs::Workspace, nullptr);
    m_pitchViewer = m_songTree.getOrCreateChildWithName (IDs::PitchViewer, nullptr);
    m_waveView = m_workspace.getOrCreateChildWithName (IDs::WaveView, nullptr);

    // The level in use now replaces the one stored in the song, so opening a song doesn't change
    // the master volume. It is 1.0 when the host has no Dsp model yet.
    const double masterVolume = m_host.models().Contains ("Dsp")
                                    ? (double) model<DspDataModel> ("Dsp").masterVolume.get()
                                    : 1.0;
    m_dspData.setProperty (IDs::masterVolume, masterVolume, nullptr);

    // The first time signature has to stand at bar 0. If the file's first marker is at bar 8, a
    // marker "4" for bar 0 is put before it and the old one moves to index 1. A first marker
    // without a bar number counts as bar 0.
    const auto first = m_timeSigs.getChild (0);
    if (! first.isValid() || (int) first.getProperty (IDs::barNumber, 0) != 0)
    {
        auto marker = createMarkerTree ("4");
        marker.setProperty (IDs::addedBar, false, nullptr);
        marker.setProperty (IDs::barNumber, 0, nullptr);
        m_timeSigs.addChild (marker, 0, &m_undoManager);
    }

    // The requests default to true, so a song without stored flags asks for each analysis. They
    // are bound without undo: undoing an edit must not bring a request back.
    m_analyzers = m_songTree.getOrCreateChildWithName (IDs::Analyzers, nullptr);
    m_computeSections.referTo (m_analyzers, IDs::computeSections, nullptr, true);
    m_computeChords.referTo (m_analyzers, IDs::computeChords, nullptr, true);
    m_computeBeats.referTo (m_analyzers, IDs::computeBeats, nullptr, true);
    m_computeKey.referTo (m_analyzers, IDs::computeKey, nullptr, true);
    m_computeTuning.referTo (m_analyzers, IDs::computeTuning, nullptr, true);
}

// Writes the tree as it stands, without first collecting the models' current state as saveDocument
// does.
juce::Result SongDocument::SaveTreeToFile()
{
    const auto file = getFile();
    // A new song's folder may not exist yet, and the temporary file is written beside the target.
    if (m_isNewSong)
    {
        file.getParentDirectory().createDirectory();
        m_isNewSong = false;
    }
    m_songTree.setProperty (IDs::version, currentVersion, nullptr);
    m_songTree.setProperty (IDs::songFormatVersion, currentFormatVersion, nullptr);
    if (! m_songTree.isValid())
        return juce::Result::ok();
    return writeTreeReplacing (m_songTree, file, 60);
}

// Reads the root's attributes without building a document or touching a model. The result is the
// audio file, or an empty File if this is no song file or its audio can't be located. When the
// file is no song, info is left as it was; it may be null.
juce::File SongDocument::ReadSongFileInfo (const juce::File& songFile, SongFileInfo* info, const AppSettings* settings)
{
    auto xml = SafeXmlReader::parse (songFile, maxSongFileBytes);
    if (xml == nullptr || ! xml->hasTagName (IDs::SongData.toString()))
        return {};
    const auto audio = xml->getStringAttribute (IDs::audioFilename.toString());
    if (info != nullptr)
    {
        info->songName = xml->getStringAttribute (IDs::songName.toString());
        info->albumNameMeta = xml->getStringAttribute (IDs::albumNameMeta.toString());
        info->artistNameMeta = xml->getStringAttribute (IDs::artistNameMeta.toString());
    }
    // An absolute audio path comes back without a test whether the file exists, so callers can't
    // take a result as proof that it does.
    const auto resolved = ResolveAudioPath (audio, songFile, settings);
    return resolved.isEmpty() ? juce::File() : juce::File (resolved);
}

//==============================================================================
juce::Result SongDocument::saveDocument (const juce::File& file)
{
    // Tells a save the user called off from one that failed to write. Both leave here as a failed
    // Result, and SaveIfNeededAndUserAgrees reads this flag to decide whether to show an error.
    m_saveCancelled = false;
    // A copy, because setFile below changes the document's file and the parameter is a reference
    // that could follow it. The old path is needed again for the stems and for the clean-up after
    // a migration.
    const auto original = file;
    if (original == m_diskFile && userKeepsChangeOnDisk (original))
    {
        m_saveCancelled = true;
        return juce::Result::fail ("Save cancelled");
    }
    juce::Array<juce::File> createdFolders;

    auto createFolder = [&createdFolders] (const juce::File& folder) {
        // Remember every folder made here, so a cancelled or failed save leaves none.
        juce::Array<juce::File> missing;
        // Walks up to the first folder that exists and puts each missing one in front, so parents
        // come before children. For /s/a/b with only /s present the list becomes /s/a, /s/a/b. The
        // root is its own parent, which ends the loop.
        for (auto f = folder; ! f.exists() && f.getParentDirectory() != f; f = f.getParentDirectory())
            missing.insert (0, f);
        // Folders are noted only when the creation worked, and those that existed before are not
        // in the list, so the clean-up can't touch them.
        if (folder.createDirectory().wasOk())
            createdFolders.addArray (missing);
    };
    auto removeCreatedFolders = [&createdFolders] {
        // Goes backwards so that the deepest folder is removed first: /s/a is empty only once
        // /s/a/b is gone.
        for (int i = createdFolders.size(); --i >= 0;)
        {
            const auto& f = createdFolders.getReference (i);
            // A folder that has received something in the meantime, such as stems or the audio
            // copy, is kept.
            if (f.isDirectory() && f.findChildFiles (juce::File::findFilesAndDirectories, false, "*").isEmpty())
                f.deleteFile();
        }
    };
    auto giveUp = [&] (juce::Result result) {
        removeCreatedFolders();
        return result;
    };

    // A song outside a package folder moves into one: /m/Tune.song becomes
    // /m/Tune.tfsong/Tune.song. Until the new file is completely written the old one stays where
    // it is; it goes to the trash at the end of the save.
    bool migrated = false;
    if (! original.getParentDirectory().hasFileExtension (".tfsong"))
    {
        const auto package = original.getParentDirectory().getChildFile (original.getFileNameWithoutExtension() + ".tfsong");
        createFolder (package);
        setFile (package.getChildFile (original.getFileNameWithoutExtension() + ".song"));
        logLine ("Migrated song file to new .tfsong format: " + package.getFullPathName());
        migrated = true;
    }

    // Taken from the document again, because a migration has just set another file.
    auto target = getFile();
    // The package file may have been written meanwhile by another window
    // that opened the same song or audio.
    if (migrated && target != m_diskFile && userKeepsChangeOnDisk (target))
    {
        m_saveCancelled = true;
        return giveUp (juce::Result::fail ("Save cancelled"));
    }

    auto& stems = model<StemsDataModel> ("Stems");
    // Stems that exist only in memory are written here. Stems that are already on disk are at most
    // moved into the package, and only if the setting asks for it.
    if (! stems.areStemsSaved())
    {
        stems.SaveStems();
    }
    else if (settingOn (settings(), IDs::SaveStemsToSongFolder, SettingsDefaults::SaveStemsToSongFolder))
    {
        const auto songStems = StemFiles::folderInPackage (target);
        // If the stem folder doesn't lie within the package the stems stay where they are, and the
        // save goes on without moving them.
        if (! StemFiles::staysInside (songStems, StemFiles::packageOf (target)))
            logLine ("Stems not moved into the song: " + songStems.getFullPathName() + " leads out of the song's folder");
        else if (! (songStems.isDirectory() && ! stems.findStemFilesForTracks (songStems.getFullPathName().toStdString()).empty()))
        {
            // Asks for the stem folder that belongs to the path before the migration, since the
            // stems to be moved were stored for that path.
            const auto originalPath = original.getFullPathName();
            const juce::File previous (juce::String (stems.getStemFolderForSong (false, &originalPath)));
            const auto files = stems.findStemFilesForTracks (previous.getFullPathName().toStdString());
            if (! files.empty())
            {
                songStems.createDirectory();
                // The files are moved, not copied. One that isn't below the previous folder is
                // left alone.
                for (const juce::File f : files)
                    if (f.isAChildOf (previous))
                        f.moveFileTo (songStems.getChildFile (f.getFileName()));
                // The old folder goes to the trash only when nothing is left in it, so other files
                // the user keeps there stay in place.
                if (previous.isDirectory()
                    && previous.findChildFiles (juce::File::findFilesAndDirectories, false, "*").isEmpty())
                    PlatformTrash::moveToTrash (previous);
            }
        }
    }

    // Only audio that this song actually loaded is copied: a song file from
    // elsewhere may name any file on the machine.
    if (settingOn (settings(), IDs::CopyAudioToSongFolder, SettingsDefaults::CopyAudioToSongFolder)
        && m_audioLoadStatus == AudioFileLoader::Finished)
    {
        const juce::File audio (GetAudioFile());
        auto* engine = AudioEngine::getInstance();
        // For a song made of external stems the audio path is a folder, which fails the first
        // test, so nothing is copied.
        if (audio.existsAsFile() && engine != nullptr && engine->findFormatForFile (audio) != nullptr)
        {
            // ResolveAudioPath looks beside the song file first, so a stored "Rock/a.flac" then
            // finds this copy before the one in the audio folder. A file or folder that already
            // has the name is left as it is.
            const auto copy = target.getSiblingFile (audio.getFileName());
            if (! copy.existsAsFile() && ! copy.isDirectory())
                audio.copyFileTo (copy);
        }
    }

    // The song was opened without a stored view. If nothing is in the player, or it stands at the
    // very end, the playhead is saved at the start.
    if (m_viewReset)
    {
        juce::int64 position = 0, length = 0;
        const bool hasSource = m_host.playerPosition (position, length);
        if (! hasSource || position == length)
            model<TransportModel> ("Transport").SetPlayheadTime (true, 0.0);
    }

    if (m_isNewSong)
    {
        createFolder (target.getParentDirectory());
        const auto songDir = settingsDir (settings(), IDs::SongDir);
        // The user chooses a place only when the song lies outside the songs folder. m_viewReset
        // excludes songs that were opened from a file and are treated as new just because they had
        // no stored view: they have their place already. With no songs folder set, the test counts
        // the target as outside.
        if (! target.isAChildOf (songDir) && ! m_viewReset)
        {
            auto chosen = UserPrompt::get().chooseFileToSave ("Save Song", target, "*.song");
            // An empty File means the chooser was closed without a choice.
            if (chosen == juce::File())
            {
                m_saveCancelled = true;
                return giveUp (juce::Result::fail ("Save cancelled"));
            }
            if (chosen.getFileExtension().isEmpty())
                chosen = chosen.withFileExtension (".song");
            // Asked after the extension is added, so the question is about the name that is really
            // written: "Tune" typed where Tune.song exists does ask.
            if (chosen.exists()
                && ! UserPrompt::get().askOkCancel ("File already exists",
                                                    juce::String ("There's already a file called: FLNM")
                                                            .replace ("FLNM", chosen.getFullPathName())
                                                        + "\n\nAre you sure you want to overwrite it?",
                                                    "Overwrite", "Cancel", UserPrompt::Icon::warning))
            {
                m_saveCancelled = true;
                return giveUp (juce::Result::fail ("Save cancelled"));
            }
            setFile (chosen);
            target = chosen;
        }
    }

    // From here the tree is made ready for writing. Before this point a cancelled save has not yet
    // copied any model state into it.
    m_songTree.setProperty (IDs::version, currentVersion, nullptr);
    m_songTree.setProperty (IDs::songFormatVersion, currentFormatVersion, nullptr);

    // These models may work on trees of their own, so their content is copied into the song's
    // children. If model and song share the same data there is nothing to copy.
    auto copyFrom = [] (juce::ValueTree child, const juce::ValueTree& source) {
        if (child.isValid() && source.isValid() && child != source)
            child.copyPropertiesAndChildrenFrom (source, nullptr);
    };
    copyFrom (m_dspData, model<DspDataModel> ("Dsp").tree);
    copyFrom (m_metronome, model<MetronomeDataModel> ("Metronome").tree);
    copyFrom (m_keyboard, model<PianoBarDataModel> ("PianoBar").songTree);
    copyFrom (m_stems, stems.tree);
    copyFrom (m_pitchViewer, model<PitchDataModel> ("Pitch").viewerTree);
    copyFrom (m_transport, model<TransportModel> ("Transport").tree);
    copyFrom (m_waveView, model<ViewAreaDataModel> ("ViewArea").tree);
    copyFrom (m_trainers, model<PhraseTrainerDataModel> ("PhraseTrainer").tree);
    copyFrom (m_keyTrainer, model<KeyTrainerDataModel> ("KeyTrainer").tree);
    // Saving is no edit: the swaps stay out of the undo history, which keeps
    // the user's last step on top and the redo steps after it.
    replaceChild (m_tonal, model<ChordsDataModel> ("Chords").tonalTree, nullptr);
    // The bar timings are kept outside the tree while the song is edited. They must be written
    // into beatsTree before that tree is put into the song, or the file would hold the old bars.
    auto& bars = model<BeatsDataModel> ("Bars");
    bars.writeBarTimingsToTree();
    replaceChild (m_beats, bars.beatsTree, nullptr);

    if (! m_songTree.isValid())
        return juce::Result::ok();

    // On failure the folders made for this save are removed again, as far as they are empty.
    const auto written = writeTreeReplacing (m_songTree, target, 120);
    if (written.failed())
        return giveUp (written);
    // Cleared only after the write has worked, so a save that fails leaves the song new and the
    // next attempt goes through the choice of a place again.
    m_isNewSong = false;
    // A copy saved elsewhere leaves the song's own file as it was noted.
    if (original == m_diskFile || m_diskFile == juce::File())
        noteDiskFile (target);

    setLastDocumentOpened (target);

    // The old file is given up only now that the package file is complete. Doing it earlier could
    // leave the user with neither if the write failed.
    if (migrated)
    {
        if (original.existsAsFile())
            PlatformTrash::moveToTrash (original);

        // The old path would otherwise stay in both recent lists and lead to a file that has gone.
        juce::RecentlyOpenedFilesList::forgetRecentFileNatively (original);
        if (auto* s = settings())
        {
            s->recentFiles.removeFile (original);
            s->SaveAll();
        }
    }
    return juce::Result::ok();
}

// File and stamp belong together: userKeepsChangeOnDisk compares a file with the stamp only if it
// is the one noted here, so both must be set in one go.
void SongDocument::noteDiskFile (const juce::File& file)
{
    m_diskFile = file;
    m_diskStamp = FileStamp::of (file);
}

// Returns true when the save must stop because the user wants to keep what is on disk. It asks
// only when there is something to lose, so a normal save goes through without a question.
bool SongDocument::userKeepsChangeOnDisk (const juce::File& file)
{
    // Another window (another instance on the same home folder) or program
    // saved the song since it was read here: saving now would silently
    // replace that work.
    const auto now = FileStamp::of (file);
    // The noted file is compared by its stamp. For any other file, such as a package file about to
    // be created, existing at all is enough to ask, because its content was not read here.
    if (file == m_diskFile ? now == m_diskStamp : ! now.exists)
        return false;
    const bool overwrite = UserPrompt::get().askOkCancel (
        "Song changed on disk",
        "The song file\n" + file.getFullPathName() + "\nwas changed by another program, or by Tune Forge in another window,"
            " since it was opened here.\n\nSave over it? Whatever was saved there since is then lost.",
        "Save over it", "Cancel", UserPrompt::Icon::warning);
    if (! overwrite)
        logLine ("Save cancelled: the song file changed on disk: " + file.getFullPathName());
    return ! overwrite;
}

// Puts another tree in the place of one of the song's children and updates the member that refers
// to it. The member is passed by reference for that reason; without the update it would go on
// pointing at the removed tree.
void SongDocument::replaceChild (juce::ValueTree& member, juce::ValueTree replacement, juce::UndoManager* um)
{
    // The same tree already in its place needs no swap, which would only add a needless undo step
    // and mark the song as changed.
    if (! replacement.isValid() || (replacement == member && replacement.getParent() == m_songTree))
        return;
    // A member that isn't in the song gives -1. The removal is then skipped, and addChild with -1
    // appends the new tree at the end.
    const int index = m_songTree.indexOf (member);
    if (index >= 0)
        m_songTree.removeChild (index, um);
    member = replacement;
    // A ValueTree can have only one parent, so it has to leave the old one before it is added
    // here.
    if (replacement.getParent().isValid())
        replacement.getParent().removeChild (replacement, nullptr);
    m_songTree.addChild (member, index, um);
}

//==============================================================================
void SongDocument::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // These properties describe the layout of the window. Opening a panel is no reason to ask for
    // a save when the song is closed.
    if (property == IDs::MainViewerDisplaying || property == IDs::BottomPanelActiveTab || property == IDs::collapsed
        || property == IDs::AutoExpand)
        return;
    changed();
}

void SongDocument::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) { changed(); }
void SongDocument::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) { changed(); }
void SongDocument::valueTreeChildOrderChanged (juce::ValueTree&, int, int) { changed(); }

// Sections have arrived, so that request is answered. An empty list leaves it standing, otherwise
// clearing the track would also cancel its analysis.
void SongDocument::sectionsChanged (juce::ValueTree& sections, juce::UndoManager*)
{
    if (sections.isValid() && sections.getNumChildren() > 0)
    {
        m_computeSections = false;
        UpdateAnalyzerControls();
    }
}

void SongDocument::timeSignaturesChanged (juce::ValueTree&, juce::UndoManager*) { markChangedOnce(); }

void SongDocument::chordsChanged (juce::ValueTree& chords, juce::UndoManager*)
{
    if (chords.isValid() && chords.getNumChildren() > 0)
    {
        m_computeChords = false;
        UpdateAnalyzerControls();
    }
}

// Only a key that arrives during an analysis run answers the request; a change at another time
// leaves the flag as it was.
void SongDocument::keyChanged (const juce::String&, int, const juce::String&)
{
    if (m_algoController != nullptr && m_algoController->running)
    {
        m_computeKey = false;
        UpdateAnalyzerControls();
    }
}

// The track controls aren't updated here because they depend on beats, chords, sections and key,
// not on tuning.
void SongDocument::tuningChanged (float, float)
{
    if (m_algoController != nullptr && m_algoController->running)
        m_computeTuning = false;
}

// The model has switched to another tree, so the song takes that one over, with undo. Edits within
// the current tree reach the song by themselves.
void SongDocument::notesTreeChanged (juce::ValueTree& notesTree, juce::UndoManager*)
{
    if (notesTree == m_markers || ! notesTree.isValid())
        return;
    replaceChild (m_markers, notesTree, &m_undoManager);
}

void SongDocument::lyricsReplaced (LyricDataModel&, juce::ValueTree&, juce::UndoManager*)
{
    markChangedOnce();
    UpdateAnalyzerControls();
}

// Interim and suppressed reports are passed over, so the request stands until final bars exist.
// The explicit changed() is needed because the new timings get into the tree only when the song is
// saved.
void SongDocument::barTimingsChanged (BeatTimingsPtr bars, bool suppressed, bool interim)
{
    if (suppressed || interim || bars == nullptr || bars->empty())
        return;
    m_computeBeats = false;
    UpdateAnalyzerControls();
    changed();
}

// While stems are still awaited, a pitch parameter report isn't taken as an edit.
void SongDocument::pitchParameterChanged (int, const juce::String&, float)
{
    if (! m_stemsToLoad)
        markChangedOnce();
}

void SongDocument::stemDisplayNameChanged (int, const juce::String&, const juce::String&)
{
    if (m_stemsToLoad)
        return;
    // With external stems the stems are the song's audio, so names reported before that load has
    // finished don't count as edits.
    if (isTreeOn (m_externalStem) && m_audioLoadStatus != AudioFileLoader::Finished)
        return;
    markChangedOnce();
}

void SongDocument::stemVolumeChanged (int, float) { markChangedOnce(); }
void SongDocument::stemPanChanged (int, float) { markChangedOnce(); }
void SongDocument::stemMuteChanged (int, bool) { markChangedOnce(); }
void SongDocument::stemSoloChanged (int, bool) { markChangedOnce(); }
void SongDocument::stemIgnoreChanged (int, bool) { markChangedOnce(); }
void SongDocument::stemGenerationChanged (bool) { markChangedOnce(); }

//==============================================================================
void SongDocument::Activate()
{
    // From here the shared models belong to this song until Deactivate. m_justActivated stays set
    // until firstLoadCompletion, which tells the first load after activation from later ones.
    m_isActive = true;
    m_pendingChanged = false;
    m_justActivated = true;

    model<ViewAreaDataModel> ("ViewArea").LoadFromSong (m_waveView);

    // For this model and the five after it the song's data goes in first and the listener is added
    // afterwards. The other way round, the loading itself would be taken for new results and
    // switch off analysis requests.
    auto& sections = model<SectionsDataModel> ("Sections");
    sections.LoadFromSong (m_sections, &m_undoManager);
    sections.addListener (this);

    auto& chords = model<ChordsDataModel> ("Chords");
    chords.attachToSong (m_tonal, &m_undoManager);
    chords.addListener (this);

    auto& notes = model<NotesDataModel> ("Markers");
    notes.SetNotesTree (m_markers, &m_undoManager);
    notes.listeners.add (this);

    auto& lyric = model<LyricDataModel> ("Lyric");
    lyric.setLyricTree (m_lyric, &m_undoManager);
    lyric.addListener (this);

    // Comes before the bars, whose model refers to this one, as the assertion below checks.
    auto& timeSigs = model<TimeSignatureDataModel> ("TimeSignatures");
    timeSigs.restoreTree (m_timeSigs, &m_undoManager);
    timeSigs.addListener (this);

    auto& bars = model<BeatsDataModel> ("Bars");
    jassert (bars.getTimeSignatureModel() == &timeSigs);
    // Bar lines carry their sample in the song's audio, which the metronome
    // counts while the song plays.
    bars.setSampleRate ((float) SongAudioPlayer::songSampleRate);
    bars.setDocumentUndoManager (&m_undoManager);
    bars.attachToSong (m_beats);
    bars.addListener (this);

    model<MetronomeDataModel> ("Metronome").LoadFromSong (m_metronome);
    model<PianoBarDataModel> ("PianoBar").LoadFromSong (m_keyboard);

    auto& stems = model<StemsDataModel> ("Stems");
    // The song's path and the external folder are set before LoadFromSong, so that loading the
    // tree and counting the files don't work with the previous song's places.
    stems.currentSongFile = getFile();
    stems.externalStemPath = isTreeOn (m_externalStem) ? GetAudioFile() : juce::String();
    stems.LoadFromSong (m_stems);
    // Stems are awaited only if the song was saved with them switched on and files for them exist.
    // This must be read before the next line switches them off. The recording loads first, and
    // startStep switches the stems on again when it is ready.
    m_stemsToLoad = stems.stemsEnabled.get() && stems.countStemFilesOnDisk() > 0;
    stems.setStemsEnabled (false, false, true);

    model<DspDataModel> ("Dsp").LoadFromSong (m_dspData);
    // The transposition comes from the Dsp model, so this can't move above the line that loads it.
    chords.updateTransposeFromDsp();

    auto& transport = model<TransportModel> ("Transport");
    transport.LoadFromSong (m_transport);
    model<PhraseTrainerDataModel> ("PhraseTrainer").LoadFromSong (m_trainers);
    model<KeyTrainerDataModel> ("KeyTrainer").LoadFromSong (m_keyTrainer);
    model<PitchDataModel> ("Pitch").attachToSong (m_pitchViewer);

    // In this mode the song plays from its beginning, whatever loop and position were stored with
    // it.
    if (m_startPlayingMode == 2)
    {
        transport.SetLooping (false);
        // A 0.0 that is only the property's default is written too, so the value is really present
        // in the tree.
        if (transport.lastPlayheadStartTime.get() != 0.0 || ! transport.tree.hasProperty (IDs::lastPlayheadStartTime))
            transport.lastPlayheadStartTime.setValue (0.0, nullptr);
        transport.SetPlayheadTime (true, 0.0);
    }

    // The flags stored in the song may say that nothing is requested although a result is missing.
    // The checks here only raise requests and leave those already set alone.
    const auto barList = bars.bars();
    if (barList == nullptr || barList->empty())
        m_computeBeats = true;
    // A missing beat grid asks for everything again: a song with 12 chords but no bars gets beats,
    // sections, chords and key computed.
    const bool beats = isTreeOn (m_computeBeats);
    if (beats || m_sections.getNumChildren() == 0)
        m_computeSections = true;
    if (beats || ! chords.chordsTree.isValid() || chords.chordsTree.getNumChildren() == 0)
        m_computeChords = true;
    const auto realKey = chords.realKey.get();
    // "-" stands for no key here and is treated like an empty one.
    if (beats || realKey.isEmpty() || realKey == "-")
        m_computeKey = true;

    FillLyricTags();

    m_host.grabKeyboardFocus();

    // Comes after the models are attached, because the load's callbacks use the view, the bars,
    // the transport and the lyrics. With no audio path it even opens a dialog before it returns.
    LoadAudio();

    // Attaching the models has changed properties and filled the undo history. This is posted so
    // that it runs after the current call, and the user starts with an unmarked song and nothing
    // to undo.
    post ([] (SongDocument& doc) {
        if (doc.hasChangedSinceSaved())
            doc.setChangedFlag (false);
        doc.clearLoadHistory();
    });
}

// Undoes what Activate did with the models. It may be called twice, as the destructor does for a
// song already closed; the second call returns at once.
void SongDocument::Deactivate()
{
    if (! m_isActive)
        return;
    // Cleared before anything else, so that callbacks set off by the calls below find the song
    // inactive and return early.
    m_isActive = false;
    m_stemsToLoad = false;
    m_justActivated = false;

    auto& transport = model<TransportModel> ("Transport");
    transport.SetPlayState (PlayState::paused);

    model<SectionsDataModel> ("Sections").removeListener (this);
    model<TimeSignatureDataModel> ("TimeSignatures").removeListener (this);
    model<ChordsDataModel> ("Chords").removeListener (this);
    model<NotesDataModel> ("Markers").listeners.remove (this);
    auto& lyric = model<LyricDataModel> ("Lyric");
    lyric.removeListener (this);
    // The model must not keep this song's undo manager once the song may go away.
    lyric.setLyricTree ({}, nullptr);
    model<BeatsDataModel> ("Bars").removeListener (this);

    auto& metronome = model<MetronomeDataModel> ("Metronome");
    metronome.setMetronomeEnabled (false);
    metronome.countInRunning = false;

    transport.SetLooping (false);
    transport.SetPlayState (PlayState::stopped);

    // Releases the audio, so the player doesn't go on with a song that is closed.
    m_audioDataModel.SetAudioSource ({}, nullptr, false, AudioDataModel::Cleared);
}

// Fills only empty tags, so what came with the lyrics wins over the song's own data. It runs again
// when song info arrives later.
void SongDocument::FillLyricTags()
{
    auto& lyric = model<LyricDataModel> ("Lyric");
    if (lyric.title.get().isEmpty())
        lyric.title = m_songName.get().toString();
    if (lyric.album.get().isEmpty())
        lyric.album = m_albumNameMeta.get().toString();
    if (lyric.artist.get().isEmpty())
        lyric.artist = m_artistNameMeta.get().toString();
}

//==============================================================================
void SongDocument::LoadAudio()
{
    // Until this load reports its end there is no status. saveDocument relies on that: it copies
    // audio only if the status is Finished.
    m_audioLoadStatus.reset();
    const auto path = GetAudioFile();
    logLine ("Loading Audio: " + path);

    if (path.isEmpty())
    {
        // Called directly instead of being triggered. As the status isn't CannotRead, this leads
        // to the question whether the user wants to look for the file.
        handleAsyncUpdate();
        return;
    }

    // The stored path may name the stem folder or a file in it. Files directly in the folder whose
    // format the engine knows are loaded; subfolders aren't searched.
    if (isTreeOn (m_externalStem))
    {
        const juce::File given (path);
        const auto folder = given.isDirectory() ? given : given.getParentDirectory();
        std::vector<juce::File> files;
        if (auto* engine = AudioEngine::getInstance())
            for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
                if (engine->findFormatForFile (f) != nullptr)
                    files.push_back (f);
        m_loadTask = m_audioDataModel.LoadStems (folder.getFullPathName(), files);
    }
    else
    {
        m_loadTask = m_audioDataModel.LoadPrimaryAudio (path);
    }
}

// Called when a source is ready to play. Sets up the ranges and the view for its length and then
// hands the source to the player, unless stems are still to come. Calls for an inactive song or
// without a source are ignored.
void SongDocument::audioSourceChanged (std::shared_ptr<juce::PositionableAudioSource> source, bool isStems, int, double length)
{
    if (! m_isActive || source == nullptr)
        return;

    auto& view = model<ViewAreaDataModel> ("ViewArea");
    const juce::Range<double> total (0.0, juce::jmax (length, 0.0));
    if (view.totalRange.get() != total || ! view.tree.hasProperty (IDs::totalRange))
        view.totalRange.setValue (total, nullptr);

    auto& bars = model<BeatsDataModel> ("Bars");
    if (bars.audioLength.get() != length)
        bars.audioLength.setValue (length, nullptr);

    bool showStart = true;
    // A visible range longer than 0.001 means the song came with a stored view. The view is kept,
    // and the change mark that the range updates above may have set goes back to m_pendingChanged.
    if (view.visibleRange.get().getLength() > 0.001)
    {
        m_viewReset = false;
        if (! m_isNewSong)
        {
            setChangedFlag (m_pendingChanged);
            showStart = false;
        }
    }
    else
    {
        // No view was stored. For a song opened from a file this sets m_viewReset, so that saving
        // doesn't ask for a place; a song that is really new leaves it false. The old value must
        // be read before m_isNewSong is set on the next line.
        m_viewReset = ! m_isNewSong;
        m_isNewSong = true;
    }

    if (showStart)
    {
        setChangedFlag (true);
        // Shows at most the first 30 seconds: a song of 200 s opens with 0 to 30, one of 12 s with
        // 0 to 12.
        view.SetVisibleRange ({ 0.0, juce::jmax (0.0, juce::jmin (length, 30.0)) }, nullptr);
    }

    // The player gets its source when the stems are ready, or from stemsLoaded if they don't come.
    if (m_stemsToLoad)
        return;

    if (m_isNewSong)
        m_host.showWaveform();

    // By the time this runs the song may have been closed, hence the second test.
    post ([isStems] (SongDocument& doc) {
        if (doc.m_isActive)
            doc.m_host.setPlayerSource (isStems);
    });
}

void SongDocument::audioLoadFinished (int status, std::shared_ptr<juce::PositionableAudioSource>, double length)
{
    if (status < AudioFileLoader::Finished)
        return; // a start or progress report, not the end of the load

    // Released even for an inactive song, since the load is over in any case.
    m_loadTask.reset();
    if (! m_isActive)
        return;

    if (status == AudioFileLoader::Cancelled || m_beingReplaced)
        return;
    if (status == AudioFileLoader::CannotRead || status == AudioFileLoader::FileNotFound)
    {
        // Stored before the update is triggered, because handleAsyncUpdate picks its message by
        // this status. The dialog is left to that update so that it doesn't block the loader's
        // callback.
        m_audioLoadStatus = static_cast<AudioFileLoader::CallbackStatus> (status);
        triggerAsyncUpdate();
        return;
    }
    m_audioLoadStatus = static_cast<AudioFileLoader::CallbackStatus> (status);

    if (const auto claimed = m_audioDataModel.getClaimedSecondsOfTruncatedFile(); claimed > 0.0)
    {
        auto clock = [] (double seconds) {
            // Rounds to whole seconds before splitting: 185.6 becomes 186 and is shown as 3:06.
            // Rounding the seconds alone could show 3:60.
            const auto whole = (int) std::floor (seconds + 0.5);
            return juce::String (whole / 60) + ":" + juce::String (whole % 60).paddedLeft ('0', 2);
        };
        // Infinite: cut short where nothing in the file says how long it was.
        const auto what = std::isinf (claimed) ? "\n\nends in the middle of its last piece of audio: it was cut short (an interrupted copy or download), and only "
                                                     + clock (length) + " could be read."
                                               : "\n\nends before its header says it should: only " + clock (length) + " of "
                                                     + clock (claimed) + " could be read.";
        UserPrompt::get().showMessageAsync ("Audio file ends early",
                                            "The audio file:\n\n" + m_audioFilename.get().toString() + what
                                                + " The song plays what was read.",
                                            UserPrompt::Icon::warning);
    }

    auto& transport = model<TransportModel> ("Transport");
    // Deactivate leaves the shared transport stopped. With audio loaded it moves on to paused; a
    // state other than stopped is kept.
    if (transport.playState.get() == PlayState::stopped)
        transport.SetPlayState (PlayState::paused);

    // Takes one way or the other to the end of the first load. startStep calls firstLoadCompletion
    // itself, or leaves that to stemsLoaded if stems are awaited.
    if (m_startPlayingMode == 1 || m_startPlayingMode == 2 || m_stemsToLoad)
        post ([] (SongDocument& doc) { doc.startStep(); });
    else if (m_justActivated)
        post ([] (SongDocument& doc) {
            if (doc.m_isActive)
                doc.firstLoadCompletion();
        });

    // Runs now, ahead of the steps posted above. Change marks from its property updates are
    // therefore already there when firstLoadCompletion resets them.
    runPostLoadSteps (length);
}

// Runs once the recording is loaded, and either switches the awaited stems on or starts playback.
// With stems the playback is left to stemsLoaded, so the start mode isn't reset in that branch.
void SongDocument::startStep()
{
    if (! m_isActive)
        return;
    if (m_stemsToLoad)
    {
        auto& stems = model<StemsDataModel> ("Stems");
        stems.setStemsEnabled (true, false, true);
        // No load started (the files went meanwhile): the song plays alone.
        if (! stems.isLoadingStems() && stems.getStemMixer() == nullptr)
            stemsLoaded (nullptr);
    }
    else if (m_startPlayingMode == 1 || m_startPlayingMode == 2)
    {
        // Mode 2 plays in any case, mode 1 only a new song. The mode is then set to 0, so a later
        // load in the same document doesn't start playback again.
        if (m_startPlayingMode == 2 || m_isNewSong)
            m_host.commandPlay();
        m_startPlayingMode = 0;
    }
    // m_stemsToLoad is still true right after the stem branch, because stemsLoaded only posts the
    // step that clears it. In that case the posted step completes the load.
    if (m_justActivated && ! m_stemsToLoad)
        firstLoadCompletion();
}

// Ends the first load by dropping the change marks that loading has left. The exception is
// m_pendingChanged, set when the user has picked another audio file: that is an edit and must
// still be saved.
void SongDocument::firstLoadCompletion()
{
    m_justActivated = false;
    setChangedFlag (m_pendingChanged);
    m_pendingChanged = false;
    clearLoadHistory();
}

// Runs at the end of activation and again when the first load is complete, since the load adds
// edits of its own in between.
void SongDocument::clearLoadHistory()
{
    m_undoManager.clearUndoHistory();
    // A cleared history keeps the manager mid-transaction: the next edit's name would be lost.
    m_undoManager.beginNewTransaction();
    // An analysis run started before the clear would take it for the user's edit
    // and leave the song marked as changed.
    if (m_algoController != nullptr)
        m_algoController->undoHistoryCleared();
}

// A failure counts only while stems are awaited; one from a later attempt must not change the
// player's source.
void SongDocument::stemLoadStatusChanged (StemsDataModel::LoadStatus status)
{
    if (status == StemsDataModel::LoadStatus::Failed && m_stemsToLoad)
        stemsLoaded (nullptr);
}

// A null mixer means that the stems couldn't be loaded. Everything is done in a posted step, so
// the caller has returned before the player is touched.
void SongDocument::stemsLoaded (std::shared_ptr<MultiMixer> mixer)
{
    if (! m_isActive)
        return;
    post ([mixer] (SongDocument& doc) {
        if (! doc.m_isActive)
            return;
        if ((doc.m_startPlayingMode == 1 || doc.m_startPlayingMode == 2) && mixer != nullptr)
        {
            if (doc.m_startPlayingMode == 2)
                doc.model<TransportModel> ("Transport").SetPlayheadTime (false, 0.0);
            if (doc.m_startPlayingMode == 2 || doc.m_isNewSong)
                doc.m_host.commandPlay();
            doc.m_startPlayingMode = 0;
        }
        // The stems did not come: the song's own recording plays.
        if (mixer == nullptr && doc.m_stemsToLoad)
            doc.m_host.setPlayerSource (false);
        if (doc.m_justActivated && doc.m_stemsToLoad)
            doc.firstLoadCompletion();
        // Cleared last, because both tests above still need to know that stems were awaited.
        doc.m_stemsToLoad = false;
    });
}

// Handles a load that brought no audio. A file that can't be read gets a message with the reason,
// if one is known; in the other cases the user is offered to look for the file.
void SongDocument::handleAsyncUpdate()
{
    const auto stored = m_audioFilename.get().toString();
    if (m_audioLoadStatus == AudioFileLoader::CannotRead)
    {
        const auto& refusal = m_audioDataModel.getRefusalOfLastFile();
        UserPrompt::get().showMessage ("Unable to load Audio file",
                                       "We were unable to load:\n\n" + stored + "\n\n"
                                           + (refusal.isNotEmpty() ? "The file was refused: " + refusal
                                                                   : juce::String ("The audio file format may not be supported or the audio file is corrupt.")),
                                       UserPrompt::Icon::warning);
        return;
    }

    const auto message = "For the song file:\n    " + getFile().getFullPathName() + "\n\n" + "the audio file:\n    " + stored
                         + "\n\nwas not found in your Audio or Other path specified in the Settings dialog."
                         + "\n\nWould you like to find the audio file?";
    // Closing the file chooser or picking a file that can't be used leads back to the question.
    // The loop ends with Cancel or with a usable file, whose load BrowseForAudioFile has already
    // started.
    while (UserPrompt::get().askOkCancel ("Audio file not found", message, "Find File...", "Cancel", UserPrompt::Icon::warning))
        if (BrowseForAudioFile ("Find the missing audio file..."))
            break;
}

// Returns true once a usable file was chosen and its load started. Without an audio engine no
// format can be checked, so each choice is refused and nothing changes.
bool SongDocument::BrowseForAudioFile (const juce::String& title)
{
    auto* engine = AudioEngine::getInstance();
    const auto patterns = (engine != nullptr ? engine->getFormatManager().getWildcardForAllFormats() : juce::String()) + ";*.mogg";
    const auto chosen = UserPrompt::get().chooseFileToOpen (title, juce::File (s_lastAudioBrowseFolder), patterns);
    if (chosen == juce::File() || ! chosen.existsAsFile() || engine == nullptr || engine->findFormatForFile (chosen) == nullptr)
        return false;

    auto& transport = model<TransportModel> ("Transport");
    if (transport.playState.get() == PlayState::playing)
        transport.SetPlayState (PlayState::paused);
    s_lastAudioBrowseFolder = chosen.getParentDirectory().getFullPathName();
    // Must come before LoadAudio, which finds the file through the stored name.
    SetAudioFilename (chosen.getFullPathName());
    LoadAudio();
    // Keeps the change mark alive through the load that has just started, whose callbacks set the
    // flag from this value.
    m_pendingChanged = true;
    markChangedOnce();
    return true;
}

//==============================================================================
juce::File SongDocument::GetSongFileForAudioFile (const juce::File& audio, const AppSettings* settings)
{
    // With mirroring on, the song gets the same subfolder as its audio: with songs in /songs and
    // audio in /music, /music/Rock/a.flac leads to /songs/Rock. Without it, all songs go directly
    // into the songs folder.
    auto songs = settingsDir (settings, IDs::SongDir);
    if (settings == nullptr || settings->GetMirrorAudioDirForSongs())
    {
        const auto stemCache = settingsDir (settings, IDs::StemCacheDir);
        const auto audioDir = settingsDir (settings, IDs::AudioDir);
        const auto otherDir = settingsDir (settings, IDs::OtherDir);
        const auto folder = audio.getParentDirectory();

        // A stem folder stands for the song itself, so its last part is dropped: /cache/Rock/a
        // gives /songs/Rock, and "a" becomes the base name below.
        if (audio.isDirectory() && stemCache != juce::File() && audio.isAChildOf (stemCache))
            songs = songs.getChildFile (audio.getRelativePathFrom (stemCache)).getParentDirectory();
        else if (audioDir != juce::File() && audio.isAChildOf (audioDir))
            songs = songs.getChildFile (folder.getRelativePathFrom (audioDir));
        else if (otherDir != juce::File() && audio.isAChildOf (otherDir))
            songs = songs.getChildFile (folder.getRelativePathFrom (otherDir));
        else
        {
            // Audio outside the known folders takes over just the name of its parent folder:
            // /tmp/Mix/b.mp3 goes to /songs/Mix. A file directly at the root or on a drive such as
            // "C:" has no usable folder name and adds none.
            const auto name = folder.getFileName();
            if (! (name.length() == 2 && name[1] == ':') && name.isNotEmpty())
                songs = songs.getChildFile (juce::File::createLegalPathName (name).removeCharacters ("/"));
        }
    }

    const auto base = audio.getFileNameWithoutExtension();
    // An existing package wins over a plain song file. If its folder holds no song file, the plain
    // path is the result.
    auto candidate = songs.getChildFile (base + ".tfsong");
    if (candidate.isDirectory())
        candidate = resolveSongPackageFile (candidate);
    if (candidate != juce::File() && candidate.existsAsFile())
        return candidate;
    // This file need not exist. It is where a new song will belong, and the first save turns it
    // into a package.
    return songs.getChildFile (base + ".song");
}

// Sets up a new song for the audio without writing anything to disk; the file appears with the
// first save.
juce::Result SongDocument::CreateSongFileForAudio (const juce::File& audio)
{
    // Has to come first, because the assignments below go through properties that BindTree
    // connects to the tree.
    BindTree();
    m_isNewSong = true;
    m_externalStem = false;
    SetAudioFilename (audio.getFullPathName());
    setFile (GetSongFileForAudioFile (audio, settings()));
    changed();
    // Records the state of the path before the first save, so that a song file written there by
    // someone else in the meantime is noticed.
    noteDiskFile (getFile());
    logLine ("\nCreated Song file: '" + getFile().getFullPathName() + "'");
    return juce::Result::ok();
}

// Like CreateSongFileForAudio, but the folder of the first stem takes the place of the audio file,
// and LoadAudio reads the stems from it. An empty list leaves the audio path empty.
juce::Result SongDocument::CreateSongFileForExternalStems (const std::vector<juce::File>& stems)
{
    BindTree();
    m_isNewSong = true;
    m_externalStem = true;
    const auto folder = stems.empty() ? juce::File() : stems.front().getParentDirectory();
    SetAudioFilename (folder.getFullPathName());
    setFile (GetSongFileForAudioFile (folder, settings()));
    changed();
    noteDiskFile (getFile());
    logLine ("\nCreated Song file for external stems: '" + getFile().getFullPathName() + "'");
    return juce::Result::ok();
}

juce::String SongDocument::GetAudioFile()
{
    return ResolveAudioPath (m_audioFilename.get().toString(), getFile(), settings());
}

// Turns the stored name into a full path, or an empty string if nothing is found. An absolute name
// is returned as it is, even if the file is missing; a relative one must exist in one of the
// places tried.
juce::String SongDocument::ResolveAudioPath (const juce::String& audioFilename, const juce::File& songFile,
                                            const AppSettings* settings)
{
    if (audioFilename.isEmpty())
        return {};
    if (startsAbsolute (audioFilename))
        return audioFilename;

    // Beside the song only the last part counts. For "Rock/a.flac" and the song
    // /songs/a.tfsong/a.song the first try is /songs/a.tfsong/a.flac, then Rock/a.flac below the
    // audio folder and below the other folder.
    const auto lastComponent = audioFilename.fromLastOccurrenceOf ("/", false, false);
    juce::Array<juce::File> candidates;
    if (songFile != juce::File() && lastComponent.isNotEmpty())
        candidates.add (songFile.getParentDirectory().getChildFile (lastComponent));
    for (auto which : { IDs::AudioDir, IDs::OtherDir })
        if (const auto dir = settingsDir (settings, which); dir != juce::File())
            candidates.add (dir.getChildFile (audioFilename));

    // The order of the list is the order of preference. exists() also accepts folders, which songs
    // with external stems need.
    for (const auto& c : candidates)
        if (c.exists())
            return c.getFullPathName();
    return {};
}

// Stores the path relative to the audio or other folder if it lies below one of them, so the song
// still finds its audio when that folder moves. With /music as audio folder, /music/Rock/a.flac is
// stored as "Rock/a.flac".
void SongDocument::SetAudioFilename (const juce::String& path)
{
    auto value = path;
    if (startsAbsolute (path))
    {
        const juce::File file (path);
        for (auto which : { IDs::AudioDir, IDs::OtherDir })
        {
            const auto dir = settingsDir (settings(), which);
            if (dir == juce::File())
                continue;
            const auto rel = file.getRelativePathFrom (dir);
            // A path outside the folder comes back as "../..." or absolute, and the full path is
            // kept. Both folders are tried without stopping, so if one lies within the other, the
            // match with the other folder is the one stored.
            if (! startsAbsolute (rel) && ! rel.startsWithChar ('.'))
                value = rel;
        }
    }
    // File names differ by letter case here, so a case change is a change.
    if (value != m_audioFilename.get().toString())
        markChangedOnce();
    m_audioFilename = value;
}

// Falls back to the file's name, so the result is empty only while the song has no file either.
juce::String SongDocument::GetSongName()
{
    const auto name = m_songName.get().toString();
    return name.isNotEmpty() ? name : getFile().getFileNameWithoutExtension();
}

namespace
{
    // Reports whether the text was really different, so that setting the same name again makes
    // neither an undo step nor a change mark.
    bool setText (juce::ValueTreePropertyWithDefault& property, const juce::String& text)
    {
        if (property.get().toString() == text)
            return false;
        property = text;
        return true;
    }
}

void SongDocument::SetSongName (const juce::String& text, bool markChanged)
{
    if (setText (m_songName, text) && markChanged)
        changed();
}

void SongDocument::SetAlbumName (const juce::String& text, bool markChanged)
{
    if (setText (m_albumNameMeta, text) && markChanged)
        changed();
}

void SongDocument::SetArtistName (const juce::String& text, bool markChanged)
{
    if (setText (m_artistNameMeta, text) && markChanged)
        changed();
}

// With onlyIfEmpty each field is judged by itself, so a missing album is filled in even if the
// artist is known. The SongInfo model gets all three values in either case.
void SongDocument::UpdateSongInfo (const juce::String& title, const juce::String& album, const juce::String& artist, bool onlyIfEmpty)
{
    if (! (onlyIfEmpty && GetSongName().isNotEmpty()))
        SetSongName (title, true);
    if (! (onlyIfEmpty && m_albumNameMeta.get().toString().isNotEmpty()))
        SetAlbumName (album, true);
    if (! (onlyIfEmpty && m_artistNameMeta.get().toString().isNotEmpty()))
        SetArtistName (artist, true);

    model<SongInfoDataModel> ("SongInfo").setTitleAlbumArtist (title, album, artist);
}

// Takes over tags read from the audio for fields that are still empty; names the song already has
// win. Info without a title is ignored altogether.
void SongDocument::songInfoChanged (SongInfoDataModel* songInfo)
{
    const auto info = songInfo != nullptr ? songInfo->getTrackInfo() : nullptr;
    // This listener is registered in the constructor, before BindTree has run. m_analyzers is
    // among the last things bound there, so while it is empty the name properties may not be
    // connected yet.
    if (info == nullptr || info->tags.title.isEmpty() || ! m_songTree.isValid() || m_analyzers == juce::ValueTree())
        return;
    const auto& tags = info->tags;
    if (m_songName.get().toString().isEmpty())
        SetSongName (tags.title, false);
    if (tags.album.isNotEmpty() && m_albumNameMeta.get().toString().isEmpty())
        SetAlbumName (tags.album, false);
    if (tags.artist.isNotEmpty() && m_artistNameMeta.get().toString().isEmpty())
        SetArtistName (tags.artist, false);
    FillLyricTags();
}

// savedOk means that the song may be closed, also when the user has discarded the changes. Any
// other result keeps it open.
juce::FileBasedDocument::SaveResult SongDocument::SaveIfNeededAndUserAgrees()
{
    auto result = juce::FileBasedDocument::savedOk;
    const bool prompt = settings() == nullptr
                        || (int) settings()->settingsTree.getProperty (IDs::PromptToSave, SettingsDefaults::PromptToSave) != 0;
    // Remembers which set of stems was given up, so hasUnsavedWork doesn't ask about it again.
    // Stems made later have another mixer and do count.
    auto discardStems = [this] {
        if (m_isActive)
            m_discardedStems = model<StemsDataModel> ("Stems").getStemMixer();
    };
    // With the question switched off, unsaved changes are dropped and not saved.
    if (! prompt)
    {
        setChangedFlag (false);
        discardStems();
    }
    else if (hasUnsavedWork())
    {
        // Asked even while analyses run: the user's own edits are at stake.
        const auto answer = UserPrompt::get().askYesNoCancel (
            "Closing document...", "Do you want to save the changes to \"" + getDocumentTitle() + "\"?", "Save",
            "Discard changes", "Cancel", UserPrompt::Icon::question);
        if (answer == UserPrompt::Answer::cancel)
        {
            result = juce::FileBasedDocument::userCancelledSave;
        }
        else if (answer == UserPrompt::Answer::no)
        {
            discardStems();
        }
        else if (answer == UserPrompt::Answer::yes)
        {
            // The second argument keeps the base class from showing its own error message, because
            // it can't tell a cancelled save from a failed one. The code below does.
            result = save (false, false);
            if (result == juce::FileBasedDocument::failedToWriteToFile)
            {
                if (m_saveCancelled)
                    result = juce::FileBasedDocument::userCancelledSave;
                else
                    UserPrompt::get().showMessage ("Error writing to file...",
                                                   "An error occurred while trying to save \"" + getDocumentTitle()
                                                       + "\" to the file: \n" + getFile().getFullPathName(),
                                                   UserPrompt::Icon::warning);
            }
            // Stems the save could not write (the user was told why) keep the song open.
            else if (result == juce::FileBasedDocument::savedOk && m_isActive && model<StemsDataModel> ("Stems").hasUnsavedStems())
                result = juce::FileBasedDocument::userCancelledSave;
        }
    }
    m_viewReset = false;
    return result;
}

// Unsaved stems count as work even if the document itself has no change mark, unless they are the
// ones the user has already chosen to discard.
bool SongDocument::hasUnsavedWork()
{
    if (hasChangedSinceSaved())
        return true;
    if (! m_isActive)
        return false;
    auto& stems = model<StemsDataModel> ("Stems");
    return stems.hasUnsavedStems() && stems.getStemMixer() != m_discardedStems.lock();
}

//==============================================================================
bool SongDocument::IsAnyAnalysisRequested()
{
    // Tuning isn't counted: a request for it alone doesn't start a run.
    if (isTreeOn (m_computeBeats) || isTreeOn (m_computeChords) || isTreeOn (m_computeSections))
        return true;
    return isTreeOn (m_computeKey);
}

// With asUndoTransaction the results form one step that the user can undo. After a load it is
// false, so the results stay out of the history.
void SongDocument::RunAllAlgorithms (bool asUndoTransaction)
{
    juce::UndoManager* um = nullptr;
    if (asUndoTransaction)
    {
        m_undoManager.beginNewTransaction ("Run All Algorithms");
        um = &m_undoManager;
    }
    auto controller = std::make_unique<AlgoController> (m_host.analyzers(), static_cast<AlgoController::Document&> (*this), um, model<ChordsDataModel> ("Chords"),
                                                        model<SectionsDataModel> ("Sections"), model<BeatsDataModel> ("Bars"),
                                                        m_audioDataModel, AlgoController::all);
    // The new controller is complete before it replaces the old one, which is destroyed by this
    // assignment.
    m_algoController = std::move (controller);
    if (! m_algoController->running)
    {
        m_host.analyzers().setCommandsEnabled (false);
        // Set before the run starts, because keyChanged, tuningChanged and UpdateAnalyzerControls
        // read it when results come in.
        m_algoController->running = true;
        m_algoController->runPendingAlgorithms();
    }
    UpdateAnalyzerControls();
}

// The new transaction is needed for the same reason as in clearLoadHistory: without it the name of
// the next edit would be lost.
void SongDocument::markUnchanged()
{
    m_undoManager.clearUndoHistory();
    m_undoManager.beginNewTransaction();
    setChangedFlag (false);
}

// During a run, or with at most one bar, all four tracks are enabled whatever the requests say.
// Otherwise each of them follows its own request.
void SongDocument::UpdateAnalyzerControls()
{
    const auto bars = model<BeatsDataModel> ("Bars").bars();
    if ((m_algoController != nullptr && m_algoController->running) || bars == nullptr || bars->size() <= 1)
        m_host.setTracksEnabled (true, true, true, true, false);
    else
        m_host.setTracksEnabled (isTreeOn (m_computeBeats), isTreeOn (m_computeChords), isTreeOn (m_computeSections),
                                 isTreeOn (m_computeKey), true);
}

// Called at the end of each successful load, including that of a replaced file, so each step first
// checks whether its work is still needed.
void SongDocument::runPostLoadSteps (double length)
{
    // Audio shorter than a second isn't analyzed, and its requests are switched off so that they
    // don't come up again at the next load.
    if (length < 1.0)
    {
        m_computeBeats = false;
        m_computeChords = false;
        m_computeSections = false;
        m_computeKey = false;
    }

    if (IsAnyAnalysisRequested())
        RunAllAlgorithms (false);
    else
        m_host.analyzers().setCommandsEnabled (true);

    // At most one child counts as no lyrics. A text file beside the audio is then tried: for
    // /music/Rock/a.flac that is /music/Rock/a.lrc.
    if (m_lyric.getNumChildren() <= 1)
    {
        // Taken from the audio model and not from the song, so it is the path of the file that was
        // really loaded.
        const auto audioPath = m_audioDataModel.audioFilename.get();
        if (audioPath.isNotEmpty() && juce::File::isAbsolutePath (audioPath))
        {
            const auto lrc = juce::File (audioPath).withFileExtension ("lrc");
            if (lrc.existsAsFile())
            {
                const bool imported = model<LyricDataModel> ("Lyric").ImportLrcFile (lrc, (float) length);
                if (imported && ! m_host.isLyricTrackVisible())
                    m_host.showLyricTrack();
            }
        }
        if (m_lyric.isValid() && m_lyric.getNumChildren() > 0)
            m_host.showLyricTrack();
    }

    auto& lyric = model<LyricDataModel> ("Lyric");
    const bool downloadOn = settings() != nullptr && settings()->GetDownloadLyrics();
    // Tested after the import above, so lyrics from a local file make the download unnecessary.
    if (! (bool) m_songTree.getProperty (AttDwnLyrics, false) && lyric.tree.getNumChildren() <= 1 && downloadOn)
    {
        const auto title = GetSongName();
        const auto album = m_albumNameMeta.get().toString();
        const auto artist = m_artistNameMeta.get().toString();
        // The search needs title, album and artist as well as the length; if one is missing no
        // request is made.
        if (title.isNotEmpty() && album.isNotEmpty() && artist.isNotEmpty() && (float) length > 0.0f)
            lyric.FetchAndImportLyrics (false, false);
        // Set even if no request was made because a tag was missing, so the step isn't repeated
        // for this song. It gets into the file with the next save.
        m_songTree.setProperty (AttDwnLyrics, true, nullptr);
    }

    UpdateAnalyzerControls();
}
