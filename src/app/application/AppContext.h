// The application's side of every interface the layers below declare for what
// they need from above. Each model, document and view that needs one receives
// it here by reference when it is made, so a connection the application must
// make is a compile error when it is missing, not a silent no-op.
#pragma once

#include "application/AppWindowHost.h"
#include "audio/AudioEngine.h"
#include "beats/AnalysisHost.h"
#include "song/SongDocumentHost.h"
#include "library/PlaylistsDataModel.h"
#include "library/SongInfoDataModel.h"
#include "lyrics/LyricDataModel.h"
#include "browser/FileBrowser.h"
#include "lyricview/LyricDialogHost.h"
#include "settings/SettingsDialogHost.h"
#include "mixer/MixPanel.h"
#include "views/WorkAreaHost.h"
#include "music/ChordsDataModel.h"
#include "music/PianoBarDataModel.h"
#include "music/PitchDataModel.h"
#include "music/SongSheetDataModel.h"
#include "music/SectionsDataModel.h"
#include "document/TransportModel.h"
#include "stems/StemsDataModel.h"
#include "practice/PracticeHost.h"

// The forward declaration is enough because this header only stores a reference. Code that calls
// members of TheApp needs its full definition.
class TheApp;

// One object stands behind all these interfaces. Where several bases declare a virtual function
// with the same name and parameters, the single override below answers for each of them, which is
// why some groups point to members listed elsewhere. Changing such a member therefore changes what
// more than one caller layer sees. Functions that differ only in return type cannot coexist in a
// class, so two interfaces wanting different types for the same thing need two names.
class AppContext : public SongDocumentHost,
                   public PlaylistsDataModel::Host,
                   public AnalysisHost,
                   public ChordsDataModel::Neighbours,
                   public SectionsDataModel::Neighbours,
                   public PianoBarDataModel::ChordSource,
                   public PitchDataModel::Neighbours,
                   public SongSheetDataModel::Neighbours,
                   public MixPanel::Host,
                   public WorkAreaHost,
                   public SettingsDialogHost,
                   public LyricDialogHost,
                   public PracticeHost,
                   public SongInfoDataModel::Host,
                   public FileBrowser::Actions,
                   public AppWindowHost,
                   public LyricDataModel::Host,
                   public StemsDataModel::Host,
                   public TransportModel::Host,
                   public AudioEngine::Host
{
public:
    // Only binds the reference and calls nothing on the application, so constructing this object
    // does not depend on how far the application has been set up. The members may need more than
    // that when they are called.
    explicit AppContext (TheApp& application) : app (application) {}

    // SongDocumentHost
    AppSettings* settings() override;
    // A reference leaves no way to report that there is no store, unlike the pointer from
    // settings(), so the store has to exist before anyone calls this.
    DataModelStore& models() override;
    AnalysisCommands& analyzers() override;
    void commandPlay() override;
    void showWaveform() override;
    void grabKeyboardFocus() override;
    void setPlayerSource (bool isStems) override;
    // Both numbers come back through the reference arguments, with the bool as a separate result.
    // Initialise the two variables before the call, since the signature does not promise that they
    // are written.
    bool playerPosition (juce::int64& position, juce::int64& length) override;
    // Five bools in a row: the compiler accepts them in the wrong order, so check each call
    // against this list.
    void setTracksEnabled (bool beats, bool chords, bool sections, bool key, bool enableLast) override;
    bool isLyricTrackVisible() override;
    void showLyricTrack() override;

    // PlaylistsDataModel::Host
    juce::String readSongFileInfo (const juce::File& songFile, juce::StringArray& names) override;
    bool openSongFile (const juce::File& songFile, int startPlayingMode) override;
    juce::File currentSongFile() override;
    bool isSongLoadPending() override;
    juce::File songFileForAudio (const juce::File& audio) override;

    // AnalysisHost (settings and models are the song documents' above)
    MarkerLabelSets* labelSets() override;
    juce::ApplicationCommandManager& commandManager() override;
    // A pointer, where commandManager() gives a reference, so the type allows for there being no
    // undo manager and callers have to test it.
    juce::UndoManager* currentUndoManager() override;
    void runAllAlgorithms() override;
    void updateAnalyzerControls() override;
    juce::String songTrackJobName (SongTrack track) override;
    bool isTrackVisible (int trackType) override;
    // The track type travels as a plain int here and in isTrackVisible(), while songTrackJobName()
    // takes a SongTrack. Swapping trackType and resolution would still compile.
    void tidyUpTimings (int trackType, int resolution, bool undoable) override;
    void simplifyChords (bool undoable, bool allChords) override;
    void deleteSelectedTimeSignatures() override;
    // Taking the shared_ptr by value lets the receiver keep its own share of the track.
    // removeTrack() takes a raw pointer, which conveys no ownership and can only say which track
    // is meant.
    void addTrack (std::shared_ptr<ExtraMarkerTrack> track, const juce::String& title) override;
    void removeTrack (ExtraMarkerTrack* track) override;
    BarTrackState barTrackState() override;
    void toggleEditBarTimes() override;
    void toggleEditFixedBpm() override;
    void editBarsInLoopRegion (const juce::String& title) override;
    void makeBarTrack (BarReferenceMarkerTrack& reference) override;
    void makeChordTrack (ChordReferenceMarkerTrack& reference) override;
    void makeSectionTrack (ExtraSectionMarkerTrack& reference) override;
    void showGenerateStemsDialog() override;
    void revealStemFolder() override;

    // ChordsDataModel::Neighbours and SectionsDataModel::Neighbours
    double songLength() override;
    int chordNotationFormatSetting() override;
    // Shared by the chord and section interfaces where both declare it, so a changed meaning has
    // to suit the two of them.
    int simplifyChordsSetting() override;
    // Separate from songLength(). Both return a double, so mixing them up gives no compile error.
    double audioLength() override;
    void applyLabelColours (juce::ValueTree& markerList) override;

    // PianoBarDataModel::ChordSource
    std::vector<PianoBarDataModel::ChordMarker> chordMarkers() override;
    // Not the same member as chordTranspose() in the song sheet group. Each serves its own
    // interface, so a change to one has to be checked against the other.
    int chordTrackTransposition() override;
    bool autoPlayChords() override;

    // PitchDataModel::Neighbours
    juce::ValueTree stemsTree() override;
    bool songHasStems() override;
    // Asked apart from songHasStems(), so a caller must not take the one answer for the other.
    bool stemFilesOnDisk() override;

    // SongSheetDataModel::Neighbours
    int chordTranspose() override;
    // A juce::ValueTree returned by value is still a handle to shared data: writing through it
    // changes the tree for every holder. A default-made tree is invalid, so test isValid() where
    // that can occur.
    juce::ValueTree songSheetSettings() override;

    // MixPanel::Host (the command manager is the analysis commands' above, the player the views' below)
    bool showStemsView() override;

    // WaveformViewHost (the models and the undo manager are the ones above)
    SongAudioPlayer* player() override;
    ProgressMonitoredThreadPool* jobPool() override;
    // The same type as commandManager() but as a pointer, for an interface that asks for it in
    // that form.
    juce::ApplicationCommandManager* commands() override;
    juce::ValueTree settingsTree() override;
    juce::ValueTree uiStateTree() override;
    bool isSongOpen() override;
    WaveformView* workAreaView() override;
    // The editor's outcome is delivered through onClose, so callers should not expect it when this
    // returns. The shared_ptr allows the label set to be kept alive meanwhile. Note that track and
    // centreAround are both component pointers and can be swapped unnoticed.
    void showLabelSetEditor (const juce::String& title, std::shared_ptr<MarkerLabelSet> set, juce::Component* track,
                             juce::Component* centreAround, const juce::String& toggleText, LabelSetClosed onClose,
                             const juce::String& presetFolder) override;

    // MarkerTrackHost (settings and label sets are the ones above)
    void markerTrackDeleted (MarkerTrack& track) override;
    MarkerTrack* siblingTrack (Sibling which) override;
    // Typed as a plain component, while workAreaView() gives the WaveformView type, so callers of
    // this one need no knowledge of that class.
    juce::Component* waveformView() override;
    WaveformWorkArea* workArea() override;
    void zoomToFit (juce::CommandID command, double time) override;
    // The raw pointer does not say who deletes the control, in contrast to openEditDialog(), which
    // returns an owner. Look at the definition before adding a delete at a call.
    MarkerEditControl* makeEditControl (MarkerTrack& track) override;
    bool showsEditDialogs() override;
    // The caller owns the returned window and hands it back by reference to refreshEditDialog()
    // and finishEditDialog(). The vector holds bare pointers, so it does not keep the markers
    // alive.
    std::unique_ptr<juce::Component> openEditDialog (MarkerTrack& track, MarkerEditControl* control,
                                                     std::vector<GenericMarker*>& markers, int mode) override;
    void refreshEditDialog (juce::Component& window, std::vector<GenericMarker*>& markers, int mode) override;
    // Needs a live window, so it has to be called before the owner from openEditDialog() is reset.
    void finishEditDialog (juce::Component& window) override;

    // BarTrackHost
    PhraseTrainerDataModel& phraseTrainer() override;
    KeyTrainerDataModel& keyTrainer() override;
    MetronomeDataModel& metronome() override;
    bool barEditingAllowed() override;
    void barTrackDeleted (BarTrack& track) override;

    // WorkAreaHost
    juce::ApplicationCommandTarget* mainCommandTarget() override;
    bool songHasExternalStem() override;
    void showViewerButtons (int viewer, bool waveformAllowed) override;
    // Works on the track passed in, whereas simplifyChords() takes no track. The two flags stand
    // in the same order in both.
    void simplifyChordTrack (MarkerTrack& chordTrack, bool undoable, bool allChords) override;
    // Ownership of the new track passes to the caller.
    std::unique_ptr<MarkerTrack> makeTrack (const WorkAreaTrackFactory::Values& values) override;

    // SettingsDialogHost (settings and models are the song documents' above, the player the views')
    AppTheme* theme() override;
    juce::KeyPressMappingSet* keyMappings() override;
    juce::Component* dialogParent() override;
    WaveformWorkArea* settingsWorkArea() override;
    void markerTracksScaleChanged() override;
    void bottomPanelScaleChanged() override;

    // LyricDialogHost (the dialogs' window is the settings window's above)
    juce::ValueTree lyricDialogSettings() override;

    // PracticeHost
    void showToolWindow (juce::Component* content, const juce::String& title, juce::Point<int> position) override;
    void showAudioSettings (const juce::String& title) override;
    void editTimeSignatureAt (double time) override;

    // SongInfoDataModel::Host
    std::optional<SongInfoDataModel::DocumentNames> currentDocumentNames() override;
    void documentSongInfoChanged (SongInfoDataModel* model) override;
    // The order is title, album, artist, as in fillEmptySongInfo(). In showSongInfoDialog() and
    // askTrackInfo() the window's own title comes before these three, which is easy to miss since
    // all are strings.
    void updateDocumentNames (const juce::String& title, const juce::String& album, const juce::String& artist) override;
    void showSongInfoDialog (const juce::String& dialogTitle, const juce::String& title, const juce::String& album,
                             const juce::String& artist, SongInfoDataModel::DialogCallback callback) override;

    // LyricDataModel::Host (the lyric track and the job pool are the ones above)
    LyricDataModel::SongTags currentSongTags() override;
    void fillEmptySongInfo (const juce::String& title, const juce::String& album, const juce::String& artist) override;
    std::shared_ptr<MarkerLabelSet> lyricLabelSet() override;
    void askTrackInfo (const juce::String& windowTitle, const juce::String& title, const juce::String& album,
                       const juce::String& artist, LyricDataModel::TrackInfoCallback callback) override;

    // StemsDataModel::Host (the player source and the job pool are the ones above)
    AudioDataModel* stemsAudio() override;
    TransportModel* stemsTransport() override;
    // A pointer, while metronome() returns a reference to the same type, so users of this one have
    // to allow for null.
    MetronomeDataModel* stemsMetronome() override;
    SongInfoDataModel* stemsSongInfo() override;
    void postDspReset() override;
    std::shared_ptr<MarkerLabelSet> stemLabelSet() override;

    // TransportModel::Host (the audio length is the chords' above)
    bool playerPrepared() override;

    // AudioEngine::Host
    std::unique_ptr<juce::XmlElement> readSavedDeviceState() override;
    juce::ValueTree audioSettingsTree() override;

    // FileBrowser::Actions
    void openFile (const juce::File& file) override;
    bool isStemFolder (const juce::File& folder) override;

    // AppWindowHost (the settings are the song documents' above)
    juce::ResizableWindow* mainWindow() override;
    // Given as the general KeyListener, which is all that a receiver needs to pass key presses on.
    // keyMappings() gives the KeyPressMappingSet type.
    juce::KeyListener* mainWindowKeyMappings() override;

private:
    // Not owned, and a reference cannot be pointed elsewhere later. The application must outlive
    // this object and everything that still calls through it.
    TheApp& app;

    // The layers below hold references to this one object, so a copy would be a second identity
    // that none of them knows. The reference member already rules out assignment; this rules out
    // copy construction too.
    JUCE_DECLARE_NON_COPYABLE (AppContext)
};
