// The open song: the "SongData" tree with its file, undo history and analysis
// chain; it hands the models their parts of the song when it becomes active,
// loads the song's audio and gathers the models' state back when it is saved.
#pragma once

#include "beats/AlgoController.h"
#include "audio/AudioDataModel.h"
#include "song/SongDocumentHost.h"
#include "document/NotesDataModel.h"
#include "library/SongInfoDataModel.h"
#include "lyrics/LyricDataModel.h"
#include "music/BeatsDataModel.h"
#include "music/ChordsDataModel.h"
#include "music/PitchDataModel.h"
#include "music/SectionsDataModel.h"
#include "music/TimeSignatureDataModel.h"
#include "core/FileStamp.h"
#include "core/SongPackage.h"
#include "stems/StemsDataModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppSettings;
class DataModelStore;
class ProgressMonitorTask;

// The root attributes that the quick reader takes from a song file.
struct SongFileInfo
{
    juce::String songName, albumNameMeta, artistNameMeta;
};

// A "Marker" with the text and zero start and end times.
juce::ValueTree createMarkerTree (const juce::String& text);

class SongDocument : public juce::FileBasedDocument,
                     public juce::AsyncUpdater,
                     public SectionsDataModel::Listener,
                     public ChordsDataModel::Listener,
                     public NotesDataModel::Listener,
                     public LyricDataModel::Listener,
                     public TimeSignatureDataModel::Listener,
                     public BeatsDataModel::Listener,
                     public juce::ValueTree::Listener,
                     public AudioDataModel::Listener,
                     public StemsDataModel::Listener,
                     public SongInfoDataModel::Listener,
                     public PitchDataModel::Listener,
                     private AlgoController::Document
{
public:

    static constexpr const char* currentVersion = "5.0.03";
    static constexpr const char* currentFormatVersion = "1.0";
    // Far more than the markers, notes and lyrics of the longest song take.
    static constexpr juce::int64 maxSongFileBytes = 128 * 1024 * 1024;

    SongDocument (SongDocumentHost& host, AudioDataModel& audioData, const juce::File* songFile, int startPlayingMode);
    ~SongDocument() override;

    // juce::FileBasedDocument
    juce::String getDocumentTitle() override;
    juce::Result loadDocument (const juce::File& file) override;
    juce::Result saveDocument (const juce::File& file) override;
    juce::File getLastDocumentOpened() override;
    void setLastDocumentOpened (const juce::File& file) override;

    // Reading, binding and the plain writer.
    void BindTree();
    juce::Result SaveTreeToFile();
    // settings may be null: a relative audio name is then looked for beside the song only.
    static juce::File ReadSongFileInfo (const juce::File& songFile, SongFileInfo* info, const AppSettings* settings);

    // Activation.
    void Activate();
    void Deactivate();
    void FillLyricTags();
    bool isActive() const noexcept { return m_isActive; }

    // Audio.
    void LoadAudio();
    bool BrowseForAudioFile (const juce::String& title);

    // Song file location, creation and the audio reference.
    // settings may be null (no song folders set: beside the audio).
    static juce::File GetSongFileForAudioFile (const juce::File& audio, const AppSettings* settings);
    juce::Result CreateSongFileForAudio (const juce::File& audio);
    juce::Result CreateSongFileForExternalStems (const std::vector<juce::File>& stems);
    juce::String GetAudioFile();
    static juce::String ResolveAudioPath (const juce::String& audioFilename, const juce::File& songFile,
                                          const AppSettings* settings);
    void SetAudioFilename (const juce::String& path);
    juce::String GetSongName();
    void SetSongName (const juce::String& text, bool markChanged);
    juce::String GetAlbumName() const { return m_albumNameMeta.get().toString(); }
    juce::String GetArtistName() const { return m_artistNameMeta.get().toString(); }
    void SetAlbumName (const juce::String& text, bool markChanged);
    void SetArtistName (const juce::String& text, bool markChanged);
    void UpdateSongInfo (const juce::String& title, const juce::String& album, const juce::String& artist, bool onlyIfEmpty);
    juce::FileBasedDocument::SaveResult SaveIfNeededAndUserAgrees();
    // The last save was given up by the user (a dialog cancelled), not failed.
    bool wasSaveCancelled() const noexcept { return m_saveCancelled; }
    // Edits not saved yet, or stems generated for the active song that live
    // only in memory (unless the user chose to discard them).
    bool hasUnsavedWork();

    // Analysis requests.
    bool IsAnyAnalysisRequested();
    void RunAllAlgorithms (bool asUndoTransaction);
    void UpdateAnalyzerControls();

    juce::ValueTree& getSongTree() noexcept { return m_songTree; }
    // Made in memory for an audio file or external stems and not written yet.
    bool isNewSong() const noexcept { return m_isNewSong; }
    AlgoController* getAlgoController() const noexcept { return m_algoController.get(); }
    juce::UndoManager& getUndoManager() noexcept { return m_undoManager; }

    // juce::ValueTree::Listener
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override;
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override;

    // Model listeners
    void sectionsChanged (juce::ValueTree& sections, juce::UndoManager*) override;
    void timeSignaturesChanged (juce::ValueTree&, juce::UndoManager*) override;
    void chordsChanged (juce::ValueTree& chords, juce::UndoManager*) override;
    void keyChanged (const juce::String&, int, const juce::String&) override;
    void tuningChanged (float, float) override;
    void notesTreeChanged (juce::ValueTree& notesTree, juce::UndoManager*) override;
    void lyricsReplaced (LyricDataModel&, juce::ValueTree&, juce::UndoManager*) override;
    void barTimingsChanged (BeatTimingsPtr bars, bool suppressed, bool interim) override;
    void pitchParameterChanged (int, const juce::String&, float) override;
    void audioSourceChanged (std::shared_ptr<juce::PositionableAudioSource> source, bool isStems, int reason, double length) override;
    void audioLoadFinished (int status, std::shared_ptr<juce::PositionableAudioSource> source, double length) override;
    void songInfoChanged (SongInfoDataModel* model) override;
    void stemsLoaded (std::shared_ptr<MultiMixer> mixer) override;
    void stemLoadStatusChanged (StemsDataModel::LoadStatus status) override;
    void stemDisplayNameChanged (int, const juce::String&, const juce::String&) override;
    void stemVolumeChanged (int, float) override;
    void stemPanChanged (int, float) override;
    void stemMuteChanged (int, bool) override;
    void stemSoloChanged (int, bool) override;
    void stemIgnoreChanged (int, bool) override;
    void stemGenerationChanged (bool) override;
    void handleAsyncUpdate() override;

    // Set on the outgoing document by the window that replaces it.
    bool m_beingReplaced = false;
    std::shared_ptr<ProgressMonitorTask> m_loadTask;

    static juce::String s_lastAudioBrowseFolder;

private:
    template <typename T>
    T& model (const char* name);
    AppSettings* settings() { return m_host.settings(); }
    void markChangedOnce() { setChangedFlag (true); }
    void post (std::function<void (SongDocument&)> step);
    void clearLoadHistory();
    void firstLoadCompletion();
    void startStep();
    void runPostLoadSteps (double lengthSeconds);
    // Puts replacement where member was among the root's children, through um.
    void replaceChild (juce::ValueTree& member, juce::ValueTree replacement, juce::UndoManager* um);

    // AlgoController::Document
    juce::UndoManager& documentUndoManager() override { return m_undoManager; }
    void markUnchanged() override;
    void updateAnalyzerControls() override { UpdateAnalyzerControls(); }

    juce::UndoManager m_undoManager;
    juce::ValueTree m_songTree { "SongData" };

    juce::ValueTreePropertyWithDefault m_songName, m_uuid, m_audioFilename, m_externalStem, m_version,
        m_artistNameMeta, m_albumNameMeta;

    juce::ValueTree m_sections, m_timeSigs, m_tonal, m_markers, m_lyric, m_controllerData, m_beats, m_dspData,
        m_transport, m_trainers, m_keyTrainer, m_metronome, m_keyboard, m_stems, m_pitchViewer, m_analyzers,
        m_workspace, m_waveView;

    juce::ValueTreePropertyWithDefault m_computeSections, m_computeChords, m_computeBeats, m_computeKey, m_computeTuning;

    std::unique_ptr<AlgoController> m_algoController;

    bool m_isActive = false;
    bool m_pendingChanged = false;
    bool m_viewReset = false;
    bool m_isNewSong = false;
    int m_startPlayingMode = 0;
    bool m_stemsToLoad = false;
    bool m_justActivated = false;
    // How the last load of the song's audio ended; empty while it runs.
    std::optional<AudioFileLoader::CallbackStatus> m_audioLoadStatus;
    bool m_saveCancelled = false;
    // Unsaved stems the user chose to discard: not asked about again.
    std::weak_ptr<MultiMixer> m_discardedStems;
    // The song file as this document last read or wrote it (or found it,
    // for a new song), so a save over another program's change asks first.
    juce::File m_diskFile;
    FileStamp m_diskStamp;
    void noteDiskFile (const juce::File& file);
    // Asks when the file is not as noted (another file: when it exists at all); true: do not save.
    bool userKeepsChangeOnDisk (const juce::File& file);
    SongDocumentHost& m_host;
    AudioDataModel& m_audioDataModel;

    // Posted steps hold this, never the document itself.
    std::shared_ptr<SongDocument*> m_self = std::make_shared<SongDocument*> (this);

    friend class SongDocumentTestAccess;

    JUCE_DECLARE_NON_COPYABLE (SongDocument)
};
