// The application object: owns every data model and the registry that finds
// them by name, the log, the settings, the audio objects and the main window;
// runs start-up and shut-down.
#pragma once

#include "analyzer/Analyzers.h"
#include "analyzer/ReferenceTrackBuilder.h"
#include "application/AppContext.h"
#include "application/CommandTable.h"
#include "core/DataModelStore.h"
#include "application/FloatingToolWindow.h"
#include "audio/AudioDataModel.h"
#include "audio/AudioEngine.h"
#include "document/AppSettings.h"
#include "document/AudioThumbnailDataModel.h"
#include "document/DspDataModel.h"
#include "document/MarkerLabelSets.h"
#include "document/NotesDataModel.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "library/PlaylistsDataModel.h"
#include "library/SongInfoDataModel.h"
#include "look/AppLookAndFeel.h"
#include "lyrics/LyricDataModel.h"
#include "music/BeatsDataModel.h"
#include "music/ChordsDataModel.h"
#include "music/KeyTrainerDataModel.h"
#include "music/MetronomeDataModel.h"
#include "music/PhraseTrainerDataModel.h"
#include "music/PianoBarDataModel.h"
#include "music/PitchDataModel.h"
#include "music/SectionsDataModel.h"
#include "music/SongSheetDataModel.h"
#include "music/TimeSignatureDataModel.h"
#include "stems/StemsDataModel.h"
#include "stems/Tessera_Backend.h"
#include "mixer/AudioStemController.h"

class AppTheme;
class PlayroomController;
class SongDocument;
class DspCommunicator;
class MetronomeController;
class MainMenuModel;
class MainWindow;
class MetronomeAudioSource;
class SongAudioPlayer;
class ShutdownSignals;
class Tessera_Backend;
class WaveformWorkArea;

#include "look/MarkerTracksScale.h"

#include <atomic>
#include <thread>

class TheApp : public juce::JUCEApplication,
               public juce::AsyncUpdater,
               public SongInfoDataModel::Listener
{
public:
    TheApp();
    ~TheApp() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    void suspended() override;
    void resumed() override;

    // The post-start steps, run once on the first pass of the event loop.
    void handleAsyncUpdate() override;
    // Completes a side-panel tab request once the new song's information is known.
    void songInfoChanged (SongInfoDataModel*) override;

    static TheApp* getInstance();
    // The registry of the running application; throws the registry's error
    // when there is no application object.
    static DataModelStore& getModels();
    AppSettings* GetAppSettings() const { return settings.get(); }
    AppTheme* getTheme() const { return theme.get(); }

    static void getSettingsFileOptions (juce::PropertiesFile::Options& options);
    static juce::String welcomeLine();

    // Registers the twenty models under their names (start-up only).
    void registerModels();

    // A player that could not be made: logs it, tells the user and forgets
    // the saved audio device (the rest of the settings stay).
    static void reportPlayerFailure (AppSettings* settings);

    // Opening files: any kind of path from outside goes through openFiles;
    // the openers hand a song document to the main window.
    void openFiles (const juce::File& file);
    bool openAudioFile (const juce::File& audioFile, bool lookForSongFile);
    std::shared_ptr<SongDocument> openSongFile (const juce::File& songFile, int startPlayingMode);
    bool openPlaylistFile (const juce::File& playlistFile);
    // Modal choosers of the open commands.
    void chooseSongFile();
    void chooseAudioFile();
    // kind 1: a song was opened; kind 2: a playlist was opened.
    void showTabAfterLoad (int kind);

    // The main window's current song; none while shutting down.
    std::shared_ptr<SongDocument> getCurrentSongDocument() const;
    MainMenuModel* getMenuModel() const { return menuModel.get(); }
    AppContext& getContext() { return appContext; }
    AudioEngine* getAudioEngine() const { return audioEngine.get(); }
    SongAudioPlayer* getPlayer() const { return player.get(); }
    AudioStemController& getStemController() { return stemController; }

    // Set to 1 when a song document was handed to the main window; the
    // song-information callback acts on it.
    int pendingTabRequest = 0;

    juce::ApplicationCommandManager& getCommandManager() { return commandManager; }
    MainWindow* getMainWindow() const { return mainWindow.get(); }
    juce::TimeSliceThread& getTimeSliceThread() { return timeSliceThread; }
    ProgressMonitoredThreadPool& getThreadPool() { return *threadPool; }

    // The work area of the main window's workspace: set by the main component
    // when it builds the workspace and cleared when that goes. The window is
    // made after the models and goes before them, so this is null before the
    // window, while a song switch rebuilds it and after shut-down; every use
    // checks it.
    WaveformWorkArea* workArea = nullptr;

    AppLookAndFeel lookAndFeel;
    juce::String lastAudioFolder, lastSongFolder;

private:
    std::unique_ptr<juce::FileLogger> startLog();
    std::unique_ptr<AppSettings> loadSettings();
    void loadTheme();
    void sweepLeftoverSaveFiles();
    void startAudio();
    bool startPlayer();
    void createMainWindow();
    bool startsPlayingOnLoad() const;
    void reportUnrecognisedFile (const juce::File& file);
    void reportUnreadableName (const juce::File& file);
    // Tells the user and returns true when the path is not a regular file
    // (a pipe would hold the window until something writes to it).
    bool refuseIfNotARegularFile (const juce::File& file);

    friend class AppContext;
    // First: the models below receive it when they are made.
    AppContext appContext { *this };
    // The job pool, before the models that run their loads on it; its jobs
    // are stopped before anything is destroyed.
    std::unique_ptr<ProgressMonitoredThreadPool> threadPool = std::make_unique<ProgressMonitoredThreadPool>();
    // Before the settings, which store its key mappings when they go.
    juce::ApplicationCommandManager commandManager;
    // The log, then the settings: made when the application object is, so
    // that every model below is made with them.
    std::unique_ptr<juce::FileLogger> logger = startLog();
    std::unique_ptr<AppSettings> settings = loadSettings();

    std::unique_ptr<MetronomeAudioSource> metronomeSource;
    std::unique_ptr<AudioEngine> audioEngine;
    std::unique_ptr<MainMenuModel> menuModel;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<SongAudioPlayer> player;
    std::unique_ptr<MetronomeController> metronomeController;
    std::unique_ptr<ShutdownSignals> signals;

public:
    // The models, each made after those it is made with.
    DataModelStore models;
    // Over the settings' label sets; the pitch model colours its groups with one.
    MarkerLabelSets markerLabelSets { settings->markerLabelSetsTree };
    DspDataModel dspModel { juce::ValueTree (IDs::DspData) };
    TimeSignatureDataModel timeSignatureModel;
    BeatsDataModel beatsModel { timeSignatureModel, juce::ValueTree (IDs::Beats) };
    SectionsDataModel sectionsModel { appContext, juce::ValueTree (IDs::Sections), &beatsModel };
    NotesDataModel notesModel { juce::ValueTree (IDs::Markers) };
    TransportModel transportModel { appContext, juce::ValueTree (IDs::Transport), settings->settingsTree,
                                    beatsModel, notesModel, sectionsModel };
    ViewAreaDataModel viewAreaModel { juce::ValueTree (IDs::WaveView), transportModel, *settings };
    MetronomeDataModel metronomeModel { settings->settingsTree, transportModel, beatsModel, timeSignatureModel };
    // Before the stems model, which separates with it.
    std::unique_ptr<Tessera_Backend> stemBackend = std::make_unique<Tessera_Backend>();
    StemsDataModel stemsModel { appContext, settings.get(), stemBackend.get() };
    // The audio model keeps the thumbnail model it is given, so that one comes first.
    AudioThumbnailDataModel audioThumbnailModel { juce::ValueTree (IDs::AudioThumbnails) };
    AudioDataModel audioModel { audioThumbnailModel, *threadPool, stemsModel };
    PlaylistsDataModel playlistsModel { appContext, settings.get(), &transportModel, &audioModel };
    SongInfoDataModel songInfoModel { appContext, &audioModel, &playlistsModel, &lookAndFeel };
    ChordsDataModel chordsModel { appContext, &dspModel, juce::ValueTree (IDs::Tonal) };
    LyricDataModel lyricModel { appContext, &transportModel, &audioModel, &sectionsModel };
    PitchDataModel pitchModel { appContext, dspModel, *markerLabelSets.waveformLabelSet };
    SongSheetDataModel songSheetModel { appContext };
    PhraseTrainerDataModel phraseTrainerModel { dspModel, beatsModel, transportModel };
    KeyTrainerDataModel keyTrainerModel { dspModel, transportModel, chordsModel };
    PianoBarDataModel pianoBarModel { appContext, settings->pianoBarTree, transportModel, dspModel, pitchModel };

private:
    // Made with the models it joins to the mix panel, so it is there before
    // any panel is made; after them, so it goes first.
    AudioStemController stemController { metronomeModel, pianoBarModel, dspModel, stemsModel };

public:
    // The analysis commands and their jobs on the pool above.
    Analyzers analyzers { appContext, AnalysisSteps::application (*threadPool, models) };
    ReferenceTrackBuilder referenceTracks { viewAreaModel, transportModel, beatsModel, appContext, appContext };

private:
    juce::TimeSliceThread timeSliceThread { "tslice" };
    juce::TooltipWindow tooltipWindow;
    bool shuttingDown = false;
    // Set when shut-down has written the settings.
    bool settingsClosed = false;
    juce::String fileToOpenAfterStart;
    std::thread leftoverSweep;
    std::atomic<bool> stopLeftoverSweep { false };
    std::unique_ptr<AppTheme> theme;   // the colour theme, applied to the look-and-feel

    // Application-level commands
public:
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;


    // Opens the karaoke lyric window (replacing an open one) and sets "KaraokeShown".
    void showKaraokeWindow();
    bool isKaraokeWindowOpen() const noexcept { return karaokeWindow != nullptr; }
    // The modal audio device dialog; its dismissal stores "AudioDeviceState".
    void showAudioSettings (juce::String title);
    // The settings dialog, unless another dialog is modal.
    void showSettings();

    MetronomeDataModel& GetMetronomeDataModel();
    PhraseTrainerDataModel& GetPhraseTrainerDataModel();
    KeyTrainerDataModel& GetKeyTrainerDataModel();

    // Moves the settings file aside to a backup beside it (never deletes it).
    static void resetSettingsFile();

    // Shut-down: the karaoke, keyboard-help and about windows go before the main window.
    void closeApplicationWindows();
    // A new look (a theme change) reaches the windows of their own that are open.
    void passLookAndFeelChangeToWindows();

private:
    friend class TheAppCommandsTestAccess;

    CommandState commandState() const;
    SongDocument* currentSongDocument() const;
    PlayroomController* findPlayroomController() const;
    void showMetronomeOptions();
    void openFileCommand (bool songFile);
    void clearRecentFilesCommand();
    void showAboutWindow();
    void showKeyboardHelp();
    void stepTrainer (int direction);
    void setMainWindowSize (int width, int height);
    void audioSettingsDismissed();

    // Runs step once no dialog or message box is up (at once when none is).
    void afterOpenDialogs (std::function<void()> step);
    struct DialogWait : juce::Timer
    {
        std::vector<std::function<void()>> steps;
        void timerCallback() override;
    };
    DialogWait dialogWait;

    std::unique_ptr<FloatingToolWindow> karaokeWindow;
    std::unique_ptr<FloatingToolWindow> keyboardHelpWindow;
    std::unique_ptr<FloatingToolWindow> metronomeOptionsWindow;
    juce::Component::SafePointer<juce::DialogWindow> aboutDialog;
    juce::Component::SafePointer<juce::DialogWindow> audioSettingsDialog;
};
