/*
 * Runs the application from start to exit: it sets up the log, settings, models, audio engine,
 * player and main window in the order they depend on each other, sends each opened file to the
 * code that can load it, and takes the whole set down again. Start-up has two halves: initialise()
 * creates the objects, and handleAsyncUpdate() later does what needs the message loop, such as
 * opening the first file and reporting a missing audio device. Opened songs become a SongDocument
 * that is handed to the main window, while pendingTabRequest waits for the song info model to
 * report the track before a tab is brought up. Dialogs that must not overlap queue in dialogWait.
 * The destructor repeats the vital clean-up for a run in which shutdown() was not called.
 */
#include "application/TheApp.h"
#include "core/BoundedFileReader.h"
#include "core/SafeXmlReader.h"
#include "document/SettingsNumbers.h"
#include "views/WaveformViewHost.h"

#include "application/AppLog.h"
#include "application/AppTipDialog.h"
#include "core/CommandIDs.h"
#include "core/LogLine.h"
#include "application/MainComponent.h"
#include "application/MainMenuModel.h"
#include "application/MainWindow.h"
#include "application/OpenPathRules.h"
#include "beats/AlgoController.h"
#include "beats/BarDetectorJob.h"
#include "harmony/ChordEstimatorJob.h"
#include "beats/BeatDetector.h"
#include "stems/OnnxRuntimeTelemetry.h"
#include "sections/SectionLsdJob.h"
#include "analyzer/ReferenceTrackBuilder.h"
#include "song/LeftoverSaveFiles.h"
#include "song/SongDocument.h"
#include "browser/SlidingSidePanel.h"
#include "application/WebLinks.h"
#include "application/WorkspaceComponent.h"
#include "lyricview/LyricMarkerTrack.h"
#include "settings/LatestVersionCheckerAndUpdater.h"
#include "views/WaveformWorkArea.h"
#include "application/ShutdownSignals.h"
#include "application/WebLinks.h"
#include "application/dbg_stream_for_cout.h"
#include "audio/DspCommunicator.h"
#include "music/MetronomeController.h"
#include "rt/MetronomeAudioSource.h"
#include "audio/SongAudioPlayer.h"
#include "document/AppSettings.h"
#include "look/AppTheme.h"
#include "core/UserPrompt.h"
#include "lyrics/LyricTextCheck.h"
#include "stems/Tessera_Backend.h"
#include "views/BarTrack.h"
#include "views/MarkerTrack.h"
#include "views/WaveformView.h"
#include "markers/ChordMarker.h"
#include "markers/ChordMarkerTrack.h"
#include "markers/NotesMarkerTrack.h"
#include "markers/MarkerEditWindows.h"
#include "markers/SectionMarker.h"
#include "markers/SectionMarkerTrack.h"
#include "markers/SimplifyChords.h"
#include "markers/TimeSigMarkerTrack.h"

#include <iostream>


namespace
{
    // Standard output goes to the log through this buffer for the whole run.
    dbg_stream_for_cout g_coutCapture;
    // Null until startLog() has swapped the buffer; the destructor and shutdown() take null to
    // mean that there is nothing to put back.
    std::streambuf* g_originalCoutBuffer = nullptr;

}

TheApp::TheApp()
{
    // Before any other thread runs.
    OnnxRuntimeTelemetry::keepOff();
}

// Runs after a full shutdown() as well as without one, so the steps must tolerate what is already
// gone: resetting an empty pointer does nothing, and when both the logger and the current logger
// are null, setting null again is harmless.
TheApp::~TheApp()
{
    // Without a shut-down (an application object that never started) the
    // log made with it is still the current one.
    if (juce::Logger::getCurrentLogger() == logger.get())
        juce::Logger::setCurrentLogger (nullptr);
    // Compared with the buffer in use now, so that one installed by other code since then is left
    // in place.
    if (g_originalCoutBuffer != nullptr && std::cout.rdbuf() == &g_coutCapture)
        std::cout.rdbuf (g_originalCoutBuffer);
    // The pool outlives the models that load on it; its jobs may reach them, so they stop first.
    threadPool->getThreadPool().removeAllJobs (true, 5000);
    // Its panels report to the stem controller, which goes with the models
    // (the window is gone already after a shutdown).
    mainWindow.reset();
    // These listen to models declared after them (the player's command
    // channel too); without a shut-down they go here, before the models.
    metronomeController.reset();
    if (player != nullptr)
    {
        playlistsModel.setPlayer (nullptr);
        player.reset();
    }
}

const juce::String TheApp::getApplicationName()    { return "Tune Forge 5"; }
const juce::String TheApp::getApplicationVersion() { return "5.0.03"; }
// JUCE then does not hand the command line of a second launch to the running process; on macOS,
// anotherInstanceStarted() is still called when the system asks the application to open files.
bool TheApp::moreThanOneInstanceAllowed()          { return true; }

// Null when there is no application object or it is of another type, since dynamic_cast gives null
// for both. Callbacks that can run late call this again and test the result instead of keeping a
// pointer.
TheApp* TheApp::getInstance()
{
    return dynamic_cast<TheApp*> (juce::JUCEApplication::getInstance());
}

DataModelStore& TheApp::getModels()
{
    auto* app = getInstance();
    return DataModelStore::Required (app != nullptr ? &app->models : nullptr);
}

// Sets just the four fields that name and place the file. Whatever else the caller has put into
// options stays as it was.
void TheApp::getSettingsFileOptions (juce::PropertiesFile::Options& options)
{
    const auto defaults = AppSettings::getDefaultFileOptions();
    options.applicationName = defaults.applicationName;
    options.filenameSuffix = defaults.filenameSuffix;
    options.folderName = defaults.folderName;
    options.osxLibrarySubFolder = defaults.osxLibrarySubFolder;
}

juce::String TheApp::welcomeLine()
{
    // __DATE__ is the day this source file was compiled, so a build that recompiles only other
    // files keeps the older date.
    return AppLog::welcomeLine ("Tune Forge 5", "5.0.03", __DATE__);
}

// The settings must exist before this is called, as the first steps already read them. When the
// player cannot be made, the method ends early and mainWindow stays null, which is one reason why
// other methods test for it.
void TheApp::initialise (const juce::String&)
{
    // Has to come before loadTheme(), which fetches the default look and feel back from JUCE to
    // build the tree of the theme.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    timeSliceThread.startThread();

    loadTheme();
    sweepLeftoverSaveFiles();
    // Told once the window is up: the defaults in use, or settings that cannot be kept.
    if (const auto trouble = settings->describeFileTrouble(); trouble.isNotEmpty())
        UserPrompt::get().showMessageAsync ("Settings", trouble, UserPrompt::Icon::warning, {});

    markerTracksScaleFactor = (float) SettingsNumbers::get (settings->settingsTree, IDs::MarkerTracksScaleFactor);
    // Empty means that nothing was picked yet in this run; the file choosers then start in the
    // folder from the settings.
    lastAudioFolder = {};
    lastSongFolder = {};

    logLine ("Initializing data models...");
    registerModels();
    logLine ("    ...initialized");

    startAudio();
    // The user has been told and quit() called by now. Going on would build the main window around
    // a null player.
    if (! startPlayer())
        return;
    createMainWindow();

    // A signal takes the same route as a quit request from the system, so the main window handles
    // both alike.
    signals = std::make_unique<ShutdownSignals> ([this] { systemRequestedQuit(); });
    // Has handleAsyncUpdate() called from the message loop, after this method has returned.
    triggerAsyncUpdate();
}

// The caller owns the returned logger, while JUCE keeps just a raw pointer to it. Whoever deletes
// the logger must therefore clear the current logger first, as shutdown() and the destructor do.
std::unique_ptr<juce::FileLogger> TheApp::startLog()
{
    auto log = AppLog::createLogger (AppLog::logFolder(), "Tune Forge 5", welcomeLine(), juce::Time::getCurrentTime());
    juce::Logger::setCurrentLogger (log.get());
    auto* previous = std::cout.rdbuf (&g_coutCapture);
    // On a second call the buffer in place is already ours. Storing it would lose the real one,
    // and the later restore would put the capture buffer back.
    if (previous != &g_coutCapture)
        g_originalCoutBuffer = previous;

    logLine (juce::SystemStats::getOperatingSystemName());
    logLine (AppLog::cpuLine());
    logLine (AppLog::systemReport());
    return log;
}

// Gives a usable store even if the settings file cannot be read: up to two tries at the normal
// place, then a store in a temporary place that does not save. An exception from that last
// construction goes to the caller.
std::unique_ptr<AppSettings> TheApp::loadSettings()
{
    logLine ("Loading AppSettings...");
    juce::PropertiesFile::Options options;
    getSettingsFileOptions (options);

    std::unique_ptr<AppSettings> loaded;
    // The test on loaded ends the loop at the first success, so the second try follows only a
    // throw, and the error line is logged once for each failed try.
    for (int attempt = 0; attempt < 2 && loaded == nullptr; ++attempt)
    {
        try
        {
            // An unreadable file is moved aside by the store itself (never
            // deleted), and the store starts from its defaults.
            loaded = std::make_unique<AppSettings> (options);
        }
        catch (...)
        {
            logLine ("Error reading settings file. Setting to default values.");
        }
    }
    if (loaded == nullptr)
    {
        // Both attempts threw: run on defaults and leave the file alone.
        options.doNotSave = true;
        // An unused temporary path as the folder points the store away from the file that made
        // both tries fail.
        options.folderName = juce::File::createTempFile ("settings").getFullPathName();
        loaded = std::make_unique<AppSettings> (options);
    }
    logLine ("    ...loaded");
    return loaded;
}

// Only makes the theme object and tells it where the themes lie. The saved theme is loaded later,
// in startAudio(), which relies on both steps.
void TheApp::loadTheme()
{
    theme = std::make_unique<AppTheme>();
    theme->initialiseTree (juce::LookAndFeel::getDefaultLookAndFeel());
    theme->setThemesFolder (settings->getThemesFolder());
}

// The registered names do not all follow the members: "Bars" is beatsModel and "Markers" is
// notesModel, so a search for one name will not find the other.
void TheApp::registerModels()
{
    models.Add ("Dsp", dspModel);
    models.Add ("Transport", transportModel);
    models.Add ("Metronome", metronomeModel);
    models.Add ("Audio", audioModel);
    models.Add ("AudioThumbnail", audioThumbnailModel);
    models.Add ("Bars", beatsModel);
    models.Add ("Chords", chordsModel);
    models.Add ("Lyric", lyricModel);
    models.Add ("Sections", sectionsModel);
    models.Add ("TimeSignatures", timeSignatureModel);
    models.Add ("Markers", notesModel);
    models.Add ("ViewArea", viewAreaModel);
    models.Add ("PhraseTrainer", phraseTrainerModel);
    models.Add ("KeyTrainer", keyTrainerModel);
    models.Add ("Stems", stemsModel);
    models.Add ("SongInfo", songInfoModel);
    models.Add ("Playlists", playlistsModel);
    models.Add ("Pitch", pitchModel);
    models.Add ("SongSheet", songSheetModel);
    models.Add ("PianoBar", pianoBarModel);
}

// Reports no failure to the caller. If no device is open in the end, handleAsyncUpdate() tells the
// user once the window is there.
void TheApp::startAudio()
{
    logLine ("Initializing audio...");
    audioEngine = std::make_unique<AudioEngine> (appContext);

    // The playlist model gets its options, folder and tag reader before the last active playlist
    // is opened, so that opening it already finds them in place.
    playlistsModel.setRandomize ((bool) settings->settingsTree.getProperty (IDs::PLRandomize, SettingsDefaults::PLRandomize));
    playlistsModel.setAutoAdvance ((bool) settings->settingsTree.getProperty (IDs::PLAutoAdvance, SettingsDefaults::PLAutoAdvance));
    const juce::File playlistDir (settings->GetPlaylistDir());
    playlistsModel.setPlaylistFolder (playlistDir);
    playlistsModel.setTagReader (std::make_unique<MusicTrackInfoReader> (timeSliceThread));
    // createDirectory() leaves an existing folder and its content alone, so this can run at each
    // start.
    playlistDir.createDirectory();
    if (auto* props = settings->getPropertiesFile())
        playlistsModel.openPlaylist (juce::File (props->getValue ("ActivePlaylist")));

    // shutdown() writes the volume back to the same tree, which carries it from one run to the
    // next.
    dspModel.masterVolume = (float) SettingsNumbers::get (settings->uiStateTree, IDs::masterVolume);

    juce::File (settings->GetSongDir()).createDirectory();
    // Paired with removeListener() in shutdown(). The reports arrive in songInfoChanged(), which
    // brings up the tab that a load has asked for.
    songInfoModel.addListener (this);

    logLine ("Loading theme...");
    theme->loadStartupTheme (settings->settingsTree.getProperty (IDs::ThemeFilename).toString());
    logLine ("    ...loaded");

    // Logs the device steps; on a machine without a device start-up goes on.
    audioEngine->OpenDeviceAtStartup();
    logLine ("    ...audio initialized");
}

// The click source, the player and the controller that ties them together are made in this order
// because each takes the earlier ones. False means that the user has been told and quit() called,
// so the caller must stop.
bool TheApp::startPlayer()
{
    logLine ("Initializing player...");
    // The clicks come first: the player's processor mixes them in.
    metronomeSource = std::make_unique<MetronomeAudioSource>();
    try
    {
        player = std::make_unique<SongAudioPlayer> (*audioEngine, audioModel, transportModel, dspModel, *metronomeSource);
    }
    catch (...)
    {
        player.reset();
        reportPlayerFailure (settings.get());
        quit();
        return false;
    }
    logLine ("    ...initialized");

    // A raw pointer: the player still belongs to this class, so the playlist model has to be given
    // null before the player is deleted, as shutdown() and the destructor do.
    playlistsModel.setPlayer (player.get());

    pianoBarModel.setDeviceManager (audioEngine->getDeviceManager());
    pianoBarModel.createSynth (&audioEngine->getFormatManager());
    // Either flag is enough, so the external controller option loads the sounds even while the
    // piano is hidden.
    if (pianoBarModel.shown.get() || pianoBarModel.useExtController.get())
        pianoBarModel.loadSoundSet();


    // Keeps the click source in step with the metronome, bars and time signatures.
    metronomeController = std::make_unique<MetronomeController> (
        *metronomeSource,
        [this] (DspCommand::Ptr command)
        {
            // The member is read at each call instead of capturing the player itself, so a command
            // that arrives once the player is gone is dropped.
            if (player != nullptr)
                player->getCommunicator().postCommand (std::move (command));
        },
        metronomeModel, dspModel, timeSignatureModel, beatsModel);
    return true;
}

// Tells the user and forgets the saved audio device, so the next start does not begin with the
// state that was in use when the player failed. With null settings, only the message is shown.
void TheApp::reportPlayerFailure (AppSettings* appSettings)
{
    logLine ("Error Initializing Audio Player.");
    UserPrompt::get().showMessage ("Fatel error initializing audio player",
                                   "Try restarting Tune Forge and select an audio device from Settings.",
                                   UserPrompt::Icon::warning);
    // Only the saved device can be at fault: the user's other settings stay.
    if (appSettings != nullptr)
        if (auto* props = appSettings->getPropertiesFile())
        {
            logLine ("Resetting the audio device state...");
            props->removeValue (SettingsKeys::AudioDeviceState);
            // Written at once rather than left for the save at exit, as the application is about
            // to quit.
            props->saveIfNeeded();
        }
}

void TheApp::createMainWindow()
{
    logLine ("Creating main window...");
    // In JUCE, registering a command sets its keys to their defaults, so the user's key mappings
    // must be restored after this, as is done further down. The other way round, the defaults
    // would replace them.
    commandManager.registerAllCommandsForTarget (this);
    menuModel = std::make_unique<MainMenuModel> (commandManager, settings->recentFiles,
                                                 [this] (const juce::File& song) { openSongFile (song, 3); });
    mainWindow = std::make_unique<MainWindow> (getApplicationName(), commandManager, player.get(), settings.get());
    logLine ("    ...created");

    tooltipWindow.setMillisecondsBeforeTipAppears (1200);

    if (auto* props = settings->getPropertiesFile())
    {
        if (auto xml = SafeXmlReader::getXmlValue (*props, SettingsKeys::KeyMappings))
        {
            // A throw costs no more than the user's own keys: start-up goes on with the mappings
            // that are in place at that moment.
            try
            {
                commandManager.getKeyMappings()->restoreFromXml (*xml);
            }
            catch (...)
            {
                logLine ("Error restoring KeyMappings from settings file.");
            }
        }
    }
    // The mapping set belongs to the command manager. The settings get it, and the flag on the
    // next line is set, whether the mappings were restored, missing or failed to load.
    settings->keyMappings = commandManager.getKeyMappings();
    settings->m_keyMappingsRestored = true;
}

// Null as soon as shutdown() has set shuttingDown, even though the window still exists for a
// while, so code that runs while windows close finds no document. Callers have to expect null.
std::shared_ptr<SongDocument> TheApp::getCurrentSongDocument() const
{
    if (shuttingDown || mainWindow == nullptr)
        return nullptr;
    return mainWindow->getCurrentSongDocument();
}

// Playing is the default: the answer is true both without settings and when the option was never
// stored.
bool TheApp::startsPlayingOnLoad() const
{
    return settings == nullptr
           || (bool) settings->settingsTree.getProperty (IDs::OnAudioSongLoadedStartPlaying, true);
}

// Sorts one path by kind and hands it to its loader. Songs, audio files and folders only note
// pendingTabRequest, because their track details are reported by the song info model. Holding
// Shift makes audio files and folders pass over an existing song file, so a new document is built.
void TheApp::openFiles (const juce::File& file)
{
    const bool shiftHeld = juce::ModifierKeys::currentModifiers.isShiftDown();
    const auto classified = OpenPathRules::classify (file, [this] (const juce::File& f)
    {
        return audioEngine != nullptr && audioEngine->findFormatForFile (f) != nullptr;
    });
    const auto& path = classified.path;

    switch (classified.kind)
    {
        case OpenPathRules::Kind::midiFile:
            // Returns instead of breaking, so a MIDI file changes nothing, not even the keyboard
            // focus that the other kinds set at the end.
            return;

        case OpenPathRules::Kind::folder:
        {
            std::vector<juce::File> files;
            // Looks at files directly in the folder, as the false argument turns recursion off,
            // and keeps those the engine has a format for. They are treated as the stems of one
            // song.
            if (path != juce::File() && path.isDirectory() && audioEngine != nullptr)
                for (const auto& entry : juce::RangedDirectoryIterator (path, false, "*", juce::File::findFiles))
                    if (audioEngine->findFormatForFile (entry.getFile()) != nullptr)
                        files.push_back (entry.getFile());
            // The order of a directory listing depends on the file system. Sorting hands the stems
            // over in the same order each time the folder is opened.
            std::sort (files.begin(), files.end());

            if (files.empty())
            {
                UserPrompt::get().showMessage ("Inadequate Files", "Either Too many or no files were dropped.",
                                               UserPrompt::Icon::warning);
                break;
            }
            // With Shift held this is a default File, which fails the test below, so a new song is
            // made from the stems.
            const auto songFile = shiftHeld ? juce::File() : SongDocument::GetSongFileForAudioFile (path, settings.get());
            if (songFile != juce::File() && songFile.existsAsFile())
            {
                if (openSongFile (songFile, 3) != nullptr)
                    pendingTabRequest = 1;
            }
            else if (mainWindow != nullptr)
            {
                // A new document asks to play with mode 2, whereas openSongFile() uses 1 for a
                // stored song; with the option off, both pass 0.
                auto document = std::make_shared<SongDocument> (appContext, audioModel, nullptr, startsPlayingOnLoad() ? 2 : 0);
                document->CreateSongFileForExternalStems (files);
                mainWindow->EditDocument (document);
                pendingTabRequest = 1;
            }
            break;
        }

        case OpenPathRules::Kind::audioFile:
            if (openAudioFile (path, ! shiftHeld))
                pendingTabRequest = 1;
            break;

        case OpenPathRules::Kind::songFile:
            if (openSongFile (path, 3) != nullptr)
                pendingTabRequest = 1;
            break;

        case OpenPathRules::Kind::playlist:
            // Shown at once instead of through pendingTabRequest, which is served only by reports
            // from the song info model and always with kind 1.
            if (openPlaylistFile (path))
                showTabAfterLoad (2);
            break;

        case OpenPathRules::Kind::lyricsLrc:
            // The text check comes first, so a refused file never reaches the importer and the
            // user reads the exact reason. Only after a successful import is a hidden lyric track
            // made visible.
            if (const auto refusal = LyricTextCheck::refusalMessage (path); refusal.isNotEmpty())
                UserPrompt::get().showMessage ("Import Lyric", refusal, UserPrompt::Icon::warning);
            else if (! lyricModel.ImportLrcFile (path, (float) audioModel.audioLength.get()))
                UserPrompt::get().showMessage ("Import Lyric",
                                               "The file \"" + path.getFileName()
                                                   + "\" was not imported: it holds no timed lyric lines.",
                                               UserPrompt::Icon::warning);
            else if (workArea != nullptr && ! workArea->isTrackVisible (WaveformWorkArea::lyricTrack))
                workArea->setTrackVisible (WaveformWorkArea::lyricTrack, true);
            break;

        case OpenPathRules::Kind::labelFile:
            analyzers.importLabFile (path);
            break;

        case OpenPathRules::Kind::beatFile:
            analyzers.importBeatsFile (path);
            break;

        case OpenPathRules::Kind::notRecognised:
            reportUnrecognisedFile (path);
            break;

        case OpenPathRules::Kind::unreadableName:
            reportUnreadableName (path);
            break;
    }

    if (mainWindow != nullptr && mainWindow->getMainComponent() != nullptr)
        mainWindow->getMainComponent()->grabKeyboardFocus();
}

// Both the log line and the message use printableName(), because bytes that are not UTF-8 cannot
// be put into the text as they are.
void TheApp::reportUnreadableName (const juce::File& file)
{
    logLine ("File name is not UTF-8 text: " + OpenPathRules::printableName (file));
    UserPrompt::get().showMessage ("Cannot open file",
                                   "The name of this file is not UTF-8 text, so Tune Forge cannot open it:\n\n"
                                       + OpenPathRules::printableName (file) + "\n\nRename the file and open it again.",
                                   UserPrompt::Icon::warning);
}

// True means refused, with the user already told, so callers simply leave. They call it after
// their own silent tests for existence and type, which keeps a file of the wrong type from raising
// this message.
bool TheApp::refuseIfNotARegularFile (const juce::File& file)
{
    const auto why = BoundedFileReader::whyNotARegularFile (file);
    if (why.isEmpty())
        return false;
    logLine ("Not opened, " + why + ": " + file.getFullPathName());
    // The reason is worded to follow a comma in the log. Here it stands as a sentence, so its
    // first letter is raised and a full stop added: "abc" is shown as "Abc."
    UserPrompt::get().showMessage ("Cannot open file",
                                   "Tune Forge cannot open this file:\n\n" + file.getFullPathName() + "\n\n"
                                       + why.substring (0, 1).toUpperCase() + why.substring (1) + ".",
                                   UserPrompt::Icon::warning);
    return true;
}

void TheApp::reportUnrecognisedFile (const juce::File& file)
{
    logLine ("File dropped '" + file.getFullPathName() + "' is not a recognized file.");
    UserPrompt::get().showMessage ("Invalid File Dropped.",
                                   "The file dropped is not a recognized file:\n\n'" + file.getFullPathName(),
                                   UserPrompt::Icon::warning);
}

// With lookForSongFile set, a song already stored for this audio is opened in its place, and its
// result is returned: if that song cannot be opened, no new document is made from the audio. The
// callers use the result to decide on the tab or on the folder to remember.
bool TheApp::openAudioFile (const juce::File& audioFile, bool lookForSongFile)
{
    if (audioFile == juce::File() || ! audioFile.existsAsFile() || audioEngine == nullptr
        || audioEngine->findFormatForFile (audioFile) == nullptr)
        return false;
    if (refuseIfNotARegularFile (audioFile))
        return false;

    const auto songFile = lookForSongFile ? SongDocument::GetSongFileForAudioFile (audioFile, settings.get()) : juce::File();
    if (songFile != juce::File() && songFile.existsAsFile())
        return openSongFile (songFile, 3) != nullptr;

    if (mainWindow == nullptr)
        return false;
    auto document = std::make_shared<SongDocument> (appContext, audioModel, nullptr, startsPlayingOnLoad() ? 2 : 0);
    document->CreateSongFileForAudio (audioFile);
    mainWindow->EditDocument (document);
    return true;
}

// Null means that no song was opened: wrong type, refused file, running count-in, no window, or a
// document the window did not take. A ".tfsong" folder is first resolved to a file, which must
// then pass the same tests as a ".song" picked directly.
std::shared_ptr<SongDocument> TheApp::openSongFile (const juce::File& songFile, int startPlayingMode)
{
    auto file = songFile;
    if (file.isDirectory() && file.hasFileExtension (".tfsong"))
        file = resolveSongPackageFile (file);
    // hasFileExtension() ignores case, so "A.SONG" passes as well.
    if (file == juce::File() || ! file.existsAsFile() || ! file.hasFileExtension (".song"))
        return nullptr;
    if (refuseIfNotARegularFile (file))
        return nullptr;
    // A song is not switched in the middle of a count-in.
    if (metronomeModel.countInRunning || mainWindow == nullptr)
        return nullptr;

    // 3 stands for "as the settings say" and is turned into 1 or 0 here. Other values go to the
    // document unchanged.
    if (startPlayingMode == 3)
        startPlayingMode = startsPlayingOnLoad() ? 1 : 0;
    // file is a local copy, so the address passed here is good only until this method returns.
    auto document = std::make_shared<SongDocument> (appContext, audioModel, &file, startPlayingMode);
    return mainWindow->EditDocument (document) ? document : nullptr;
}

// A missing file or a wrong extension gives false without a word, while a file that is refused or
// cannot be read as a playlist also brings up a message.
bool TheApp::openPlaylistFile (const juce::File& playlistFile)
{
    if (playlistFile == juce::File() || ! playlistFile.existsAsFile() || ! playlistFile.hasFileExtension (".tfpl"))
        return false;
    if (refuseIfNotARegularFile (playlistFile))
        return false;
    if (playlistsModel.openPlaylist (playlistFile))
    {
        logLine ("Opened and activated playlist: '" + playlistFile.getFullPathName());
        playlistsModel.addToRecentPlaylists (playlistFile);
        return true;
    }
    logLine ("Failed opening (corrupted) playlist: '" + playlistFile.getFullPathName());
    // The size is looked at only after the failure, to explain it. Up to and including the limit
    // the detail text stays empty and the title alone tells what happened.
    const auto why = playlistFile.getSize() > Playlist::maxFileBytes
                         ? "\"" + playlistFile.getFileName() + "\" is larger than "
                               + BoundedFileReader::describeSize (Playlist::maxFileBytes) + ", far more than a playlist holds."
                         : juce::String();
    UserPrompt::get().showMessage ("Playlist is not a valid Tune Forge Playlist file.", why, UserPrompt::Icon::warning);
    return false;
}

// The folder is remembered only after the file was opened, so a cancelled or failed choice leaves
// the next starting folder as it was.
void TheApp::chooseAudioFile()
{
    const juce::File start (lastAudioFolder.isNotEmpty() ? lastAudioFolder : settings->GetAudioDir());
    // "*.mogg" is added to the patterns of the engine's own formats; without an engine it is the
    // only pattern left.
    const auto patterns = (audioEngine != nullptr ? audioEngine->getFormatManager().getWildcardForAllFormats()
                                                  : juce::String()) + ";*.mogg";
    const auto chosen = UserPrompt::get().chooseFileToOpen ("Select an audio file...", start, patterns);
    if (chosen == juce::File())
        return;
    // Needed here because this path goes straight to openAudioFile() and so misses the
    // classification that catches such names in openFiles().
    if (! OpenPathRules::hasUtf8Name (chosen))
        return reportUnreadableName (chosen);
    if (openAudioFile (chosen, ! juce::ModifierKeys::currentModifiers.isShiftDown()))
        lastAudioFolder = chosen.getParentDirectory().getFullPathName();
}

void TheApp::chooseSongFile()
{
    const juce::File start (lastSongFolder.isNotEmpty() ? lastSongFolder : settings->GetSongDir());
    const auto chosen = UserPrompt::get().chooseFileToOpen ("Select Song...", start, "*.song;*.tfsong");
    if (chosen == juce::File())
        return;
    if (! OpenPathRules::hasUtf8Name (chosen))
        return reportUnreadableName (chosen);
    // For a ".tfsong" folder this remembers the folder that holds the package, not the package
    // itself.
    if (openSongFile (chosen, 3) != nullptr)
        lastSongFolder = chosen.getParentDirectory().getFullPathName();
}

// kind is 1 for a loaded song and 2 for a playlist; other values do nothing. A playlist brings up
// tab 1. A song brings up tab 2, but only if its tags hold a cover and tab 1 is not the current
// one, so loading a song never leaves tab 1. Each kind has its own option, on by default.
void TheApp::showTabAfterLoad (int kind)
{
    if ((kind != 1 && kind != 2) || settings == nullptr || mainWindow == nullptr)
        return;
    auto* main = mainWindow->getMainComponent();
    if (main == nullptr || main->workspace == nullptr)
        return;
    auto& tabs = main->workspace->sideContent;

    // A sliding side panel must be out; a docked one is always visible.
    for (auto* parent = tabs.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* sliding = dynamic_cast<SlidingSidePanel*> (parent))
        {
            if (! sliding->isPanelShowing())
                return;
            // Only the nearest sliding panel around the tabs is asked; ones further out do not
            // count.
            break;
        }

    const auto& appTree = settings->settingsTree;
    if (kind == 2)
    {
        if ((bool) appTree.getProperty (IDs::OnPlaylistLoadedShowTab, true) && tabs.getCurrentTabIndex() != 1)
            tabs.setCurrentTabIndex (1, true);
        return;
    }
    if ((bool) appTree.getProperty (IDs::OnAudioSongLoadedShowTab, true) && tabs.getCurrentTabIndex() != 1)
        if (auto info = songInfoModel.getTrackInfo(); info != nullptr && ! info->tags.coverBytes.empty())
            tabs.setCurrentTabIndex (2, true);
}

// The request stays pending through reports that name no file yet. The first report with a file
// name uses it up, whether or not a tab was switched, so later changes to the same song do not
// move the user to another tab.
void TheApp::songInfoChanged (SongInfoDataModel* model)
{
    if (pendingTabRequest != 1)
        return;
    const auto info = model->getTrackInfo();
    // The File constructor asserts in debug builds on a path that is not absolute; this call takes
    // the text as it is, which is enough to test for a file name.
    if (info == nullptr || juce::File::createFileWithoutCheckingPath (info->file).getFileName().isEmpty())
        return;
    showTabAfterLoad (1);
    pendingTabRequest = 0;
}

// The second half of start-up, run by the message loop. The order counts: the first file is opened
// before a missing device is reported, and the tip comes last, giving way to any dialog that is
// open by then.
void TheApp::handleAsyncUpdate()
{
    // Without a seed, rand() would give the same sequence in each run.
    srand ((unsigned) time (nullptr));

    // Only emptiness is tested, so any stored text turns the check off, even "0". The check is
    // also left out while a dialog is open.
    if (settings->getPropertiesFile() != nullptr
        && settings->getPropertiesFile()->getValue (SettingsKeys::DontAskIfAutoUpdate).isEmpty()
        && juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0)
    {
        logLine ("Checking for new version...");
        LatestVersionCheckerAndUpdater::startCheck (appContext, false);
    }

    // A file named on the command line is always opened; "LoadLastSong"
    // only governs reopening the last song.
    auto candidate = juce::File (fileToOpenAfterStart);
    // The path noted by anotherInstanceStarted() wins. Only if there is none, or its file does not
    // exist, are the command line parameters read.
    if (fileToOpenAfterStart.isEmpty() || ! candidate.existsAsFile())
        candidate = OpenPathRules::fileFromCommandLine (getCommandLineParameters(),
                                                        juce::File::getCurrentWorkingDirectory());
    // Holding Shift during start-up leaves the last song closed. Just the newest entry is tried:
    // if that file has gone, no older one takes its place.
    if (! candidate.existsAsFile() && ! juce::ModifierKeys::currentModifiers.isShiftDown()
        && (bool) settings->settingsTree.getProperty (IDs::LoadLastSong, true) && settings->recentFiles.getNumFiles() > 0)
        candidate = settings->recentFiles.getFile (0);
    if (candidate != juce::File() && candidate.existsAsFile())
        openFiles (candidate);

    if (audioEngine == nullptr || audioEngine->getDeviceManager() == nullptr
        || audioEngine->getDeviceManager()->getCurrentAudioDevice() == nullptr)
    {
        // One message at a time: a notice still up (the settings one) is
        // answered first, and the device settings open over nothing else.
        afterOpenDialogs ([this]
        {
            // Returns at once, so the next step hangs on the callback. The window may be gone by
            // the time the alert is answered, and SafePointer then reads as null.
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Audio Error",
                                                    "Failed to initialize an audio device", {}, mainWindow.get(),
                                                    juce::ModalCallbackFunction::create (
                                                        [window = juce::Component::SafePointer<juce::Component> (mainWindow.get())] (int)
                                                        {
                                                            // Only for the application that showed the alert.
                                                            if (auto* app = getInstance(); app != nullptr && window != nullptr)
                                                                app->afterOpenDialogs ([app] { app->invoke (InvocationInfo (CommandIDs::audioSettings), true); });
                                                        }));
        });
    }

    // A raw pointer into the main window, so shutdown() sets it back to null before the window is
    // deleted.
    commandManager.setFirstCommandTarget (mainWindow != nullptr ? mainWindow->getMainComponent() : nullptr);

    // shutdown() stores whether the karaoke window was open, so it comes back the way the user
    // left it.
    if ((bool) settings->settingsTree.getProperty (IDs::KaraokeShown, false))
        showKaraokeWindow();

    // The middle part of this property name repeats tip.name from below, so the two have to be
    // changed together.
    const auto tipFlag = juce::Identifier ("Tip.project_files_intro.Suppressed");
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0
        && ! (bool) settings->uiStateTree.getProperty (tipFlag, false))
    {
        // Runs later: it must not reach a window or an application that has gone.
        juce::MessageManager::callAsync ([window = juce::Component::SafePointer<juce::Component> (mainWindow.get())]
        {
            // Tested a second time because a dialog may have opened between posting this call and
            // running it.
            if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0 || window == nullptr
                || getInstance() == nullptr)
                return;
            AppTipSpec tip;
            tip.kind = 0;
            tip.name = "project_files_intro";
            tip.windowTitle = "What's New";
            tip.heading = "Project Files";
            tip.body = "Tune Forge can keep song data and related audio together in one folder so everything stays "
                       "self-contained.";
            tip.detailsHeading = "Enable options in Settings to:";
            tip.details = { "Store stem audio in the project folder",
                            "Store a copy of the main audio in the project folder" };
            tip.actionText = "Open Settings...";
            tip.closeText = "Got it";
            tip.offerSuppression = true;
            AppTipDialog::ShowDialog (getInstance()->appContext, tip, window.getComponent(), [] (const AppTipResult& result)
            {
                // Fetched again instead of captured, since the tip may be closed after the
                // application object has gone. If another dialog is up by then, the settings are
                // not opened.
                if (auto* app = getInstance(); app != nullptr && result.actionChosen
                    && juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0)
                    app->commandManager.invokeDirectly (CommandIDs::settings, true);
            });
        });
    }
}

// Runs the step before returning if no dialog is open and no earlier step is waiting. Otherwise
// the step stays in line, and steps run in the order they were added.
void TheApp::afterOpenDialogs (std::function<void()> step)
{
    dialogWait.steps.push_back (std::move (step));
    dialogWait.timerCallback();
}

// Looks for open dialogs before each step, because the step before it may have opened one. With
// two steps waiting and the first showing an alert, the loop ends with one step left, and the
// timer looks again every 100 ms until the alert is answered.
void TheApp::DialogWait::timerCallback()
{
    while (! steps.empty() && juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0)
    {
        // Taken out of the list before it runs: the step may call afterOpenDialogs(), which enters
        // this method again and changes the vector. Left in the list, it would run a second time.
        auto step = std::move (steps.front());
        steps.erase (steps.begin());
        step();
    }
    if (steps.empty())
        stopTimer();
    else if (! isTimerRunning())
        startTimer (100);
}

void TheApp::anotherInstanceStarted (const juce::String& commandLine)
{
    const auto file = OpenPathRules::fileFromCommandLine (commandLine, juce::File::getCurrentWorkingDirectory());
    if (file == juce::File())
        return;
    fileToOpenAfterStart = file.getFullPathName();
    logLine ("File passed on commandline: " + file.getFullPathName());
}

void TheApp::suspended()
{
    logLine ("Computer being suspended...");
    if (player == nullptr)
        return;
    // Has to be read before SetPlayState() below, after which it would always say that nothing was
    // playing.
    player->wasPlaying = transportModel.playState.get() == PlayState::playing;
    player->savedPlayheadTime = transportModel.playheadTime.get();
    transportModel.SetPlayState (PlayState::paused);
    if (audioEngine != nullptr && audioEngine->getDeviceManager() != nullptr)
        audioEngine->getDeviceManager()->closeAudioDevice();
    player->restorePending.store (true);
}

// Playback is not started from here: the device is brought back and restorePending raised, next to
// the wasPlaying and savedPlayheadTime that suspended() left in the player.
void TheApp::resumed()
{
    logLine ("Computer resuming...");
    if (player == nullptr)
        return;
    if (audioEngine != nullptr)
        audioEngine->RestoreAudioDevice();
    player->restorePending.store (true);
}

// Without a window, for instance after a failed start, there is nobody to ask and the application
// quits directly.
void TheApp::systemRequestedQuit()
{
    logLine ("System requested quit");
    if (mainWindow != nullptr)
        mainWindow->requestQuit();
    else
        quit();
}

// The thread gets its own copy of the folder list, so it does not touch the settings. From this
// object it reads only stopLeftoverSweep, and shutdown() raises that and joins the thread before
// it deletes anything.
void TheApp::sweepLeftoverSaveFiles()
{
    // A save killed before its rename left its temporary files beside the
    // song, the playlist or the stems: swept from those folders off the
    // message thread (they may be large), sparing what changed in the last
    // half minute.
    std::vector<std::pair<juce::File, bool>> folders;
    // The flag marks the stem cache and is passed on to moveToTrash(). A path that is empty or not
    // absolute is left out, as JUCE would otherwise resolve it against the current working
    // directory.
    for (auto [path, isStemCache] : { std::pair { settings->GetSongDir(), false }, std::pair { settings->GetStemCacheDir(), true },
                                      std::pair { settings->GetPlaylistDir(), false } })
        if (juce::File::isAbsolutePath (path))
            folders.emplace_back (juce::File (path), isStemCache);
    if (folders.empty())
        return;
    // Fixed once, before the thread starts. A sweep begun at 12:00:00 spares what changed after
    // 11:59:30, and so also spares the files of any save made while it runs.
    const auto before = juce::Time::getCurrentTime() - juce::RelativeTime::seconds (30);
    leftoverSweep = std::thread ([this, folders, before] {
        for (const auto& [folder, isStemCache] : folders)
            LeftoverSaveFiles::moveToTrash (folder, before, [this] { return stopLeftoverSweep.load(); }, isStemCache);
    });
}

// Takes things down so that nothing is deleted while something else can still call it: waiting
// steps and the sweep first, then windows, piano, metronome controller, player, click source and
// engine, then the threads, and at the end settings, theme and log. Moving a step means checking
// who still holds a pointer to what it deletes.
void TheApp::shutdown()
{
    logLine ("Shutting down...");
    // Waiting steps hold a pointer to this application and open dialogs, so none may run from here
    // on.
    dialogWait.stopTimer();
    dialogWait.steps.clear();
    // Raised before the join, so that a long sweep can end early instead of holding up the exit.
    stopLeftoverSweep = true;
    if (leftoverSweep.joinable())
        leftoverSweep.join();
    if (settings != nullptr)
    {
        // Has to be asked before the windows are closed below, or the karaoke window would be
        // stored as not open.
        settings->settingsTree.setProperty (IDs::KaraokeShown, isKaraokeWindowOpen(), nullptr);
        settings->uiStateTree.setProperty (IDs::masterVolume, (double) dspModel.masterVolume.get(), nullptr);
    }
    songInfoModel.removeListener (this);
    shuttingDown = true;
    signals.reset();
    commandManager.setFirstCommandTarget (nullptr);

    closeApplicationWindows();
    mainWindow.reset();
    menuModel.reset();

    // The piano's own output leaves the device manager before the engine
    // deletes it, so the model never reaches a deleted manager.
    if (auto* deviceManager = pianoBarModel.deviceManager)
    {
        pianoBarModel.setShown (false);
        deviceManager->removeAudioCallback (&pianoBarModel.callback);
        pianoBarModel.setDeviceManager (nullptr);
    }
    pianoBarModel.releaseSynth();

    // The controller posts through the command channel and feeds the click source.
    metronomeController.reset();

    playlistsModel.setPlayer (nullptr);
    // A check still running would reach the settings that go below.
    LatestVersionCheckerAndUpdater::deleteInstance();
    if (player != nullptr)
    {
        player.reset();
    }
    // Goes after the player, whose processor mixes the clicks from this source.
    metronomeSource.reset();

    if (audioEngine != nullptr)
    {
        if (auto* deviceManager = audioEngine->getDeviceManager())
        {
            // The engine stops listening first, so no device change message reaches it while it is
            // being taken down.
            deviceManager->removeChangeListener (audioEngine.get());
            deviceManager->closeAudioDevice();
        }
        audioEngine.reset();
    }

    // Clients belong to objects that are deleted after this; the thread must
    // not call them any more.
    while (timeSliceThread.getNumClients() > 0)
        timeSliceThread.removeTimeSliceClient (timeSliceThread.getClient (0));

    if (! threadPool->getTasks().empty())
        threadPool->StopAllJobs ({});
    // The pool has stopped, so no beat job uses the network any more.
    BeatDetector::instance().release();
    // The limit is in milliseconds: JUCE waits up to five seconds and then ends the thread by
    // force.
    timeSliceThread.stopThread (5000);
    // No synthesiser is left to hold a recording.
    PianoBarDataModel::purgeUnusedSamples();
    // The tag reader goes before the model that listens to it.
    playlistsModel.setTagReader (nullptr);

    // Written now; the store itself lives on with the models made with it.
    settings->Save();
    settings->SaveAll();
    if (auto* file = settings->getPropertiesFile())
        file->saveIfNeeded();
    settingsClosed = true;
    theme.reset();
    // lookAndFeel is a member of this object, so JUCE goes back to its own default before the
    // member is destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    logLine ("Shut down.");
    juce::Logger::setCurrentLogger (nullptr);
    // Later output goes to the terminal again rather than to a closed log.
    if (g_originalCoutBuffer != nullptr)
        std::cout.rdbuf (g_originalCoutBuffer);

    // The folder to prune is read from the logger, so this comes before the reset below.
    if (logger != nullptr)
        AppLog::pruneLogs (logger->getLogFile().getParentDirectory(), getApplicationName(), 10);
    logger.reset();
}

