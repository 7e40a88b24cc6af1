/*
 * Starts and stops the application and owns its long-lived parts: log, settings, data models,
 * audio engine, player and main window. initialise() creates them in that order, because later
 * steps use what earlier ones made. shutdown() takes them apart so that the users of an object go
 * before the object, with the settings and the log near the end. Static accessors let other
 * classes reach the running instance, its model store and its settings.
 */
#include "app/TheApp.h"

#include "app/AppLog.h"
#include "app/MainWindow.h"
#include "app/ShutdownSignals.h"
#include "app/dbg_stream_for_cout.h"
#include "audio/AudioFileLoader.h"
#include "audio/DspCommunicator.h"
#include "models/MetronomeController.h"
#include "stems/AudioStemController.h"
#include "audio/MetronomeAudioSource.h"
#include "audio/SongAudioPlayer.h"
#include "document/AppSettings.h"
#include "document/UserPrompt.h"
#include "stems/Tessera_Backend.h"

#include <iostream>

// Stays at 1.0 until initialise() replaces it with the stored setting.
float markerTracksScaleFactor = 1.0f;

namespace
{
    // Standard output goes to the log through this buffer for the whole run.
    dbg_stream_for_cout g_coutCapture;
    // The buffer std::cout had before the capture; null until startLog() has run, and put back by
    // shutdown().
    std::streambuf* g_originalCoutBuffer = nullptr;

    void log (const juce::String& text) { juce::Logger::writeToLog (text); }
}

TheApp::TheApp() = default;

// Members are destroyed in reverse order of declaration, so without these resets the models would
// go first and the controllers would be left listening to deleted objects. After shutdown() the
// pointers are already null and the resets do nothing.
TheApp::~TheApp()
{
    // These listen to models declared after them.
    stemController.reset();
    metronomeController.reset();
    dspCommunicator.reset();
}

const juce::String TheApp::getApplicationName()    { return "Tune Forge 5"; }
const juce::String TheApp::getApplicationVersion() { return "5.0.03"; }
bool TheApp::moreThanOneInstanceAllowed()          { return true; }

// Null when no application object exists or when the running one is of another class, so callers
// have to check.
TheApp* TheApp::getInstance()
{
    return dynamic_cast<TheApp*> (juce::JUCEApplication::getInstance());
}

// Throws without an application, where GetAppSettings() returns null. The thrown value is a plain
// const char*, which a handler for std::exception does not catch.
DataModelStore& TheApp::getModels()
{
    auto* app = getInstance();
    if (app == nullptr)
        throw "DataModelStore::Get: data model name was not found.";
    return app->models;
}

// Also null before loadSettings() has run and after shutdown() has released the settings.
AppSettings* TheApp::GetAppSettings()
{
    auto* app = getInstance();
    return app != nullptr ? app->settings.get() : nullptr;
}

// Copies just these four fields; whatever else the caller has set in options is kept.
void TheApp::getSettingsFileOptions (juce::PropertiesFile::Options& options)
{
    const auto defaults = AppSettings::getDefaultFileOptions();
    options.applicationName = defaults.applicationName;
    options.filenameSuffix = defaults.filenameSuffix;
    options.folderName = defaults.folderName;
    options.osxLibrarySubFolder = defaults.osxLibrarySubFolder;
}

// The name and version repeat the literals returned above and have to change together with them.
// __DATE__ is the day this file was compiled.
juce::String TheApp::welcomeLine()
{
    return AppLog::welcomeLine ("Tune Forge 5", "5.0.03", __DATE__);
}

void TheApp::initialise (const juce::String&)
{
    startLog();

    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    // Started before startAudio(), which hands this thread to the playlist's tag reader.
    timeSliceThread.startThread();

    loadSettings();

    markerTracksScaleFactor = (float) (double) settings->settingsTree.getProperty (
        IDs::MarkerTracksScaleFactor, SettingsDefaults::MarkerTracksScaleFactor);
    lastAudioFolder = {};
    lastSongFolder = {};

    log ("Initializing data models...");
    registerModels();
    connectModels();
    log ("    ...initialized");

    startAudio();
    // By now the failure has been shown and quit() called, so no window is made.
    if (! startPlayer())
        return;
    createMainWindow();

    // The callback takes the same path as other quit requests, so open dialogs are dismissed
    // first.
    signals = std::make_unique<ShutdownSignals> ([this] { systemRequestedQuit(); });
    // The async callback runs from the message loop, after initialise() has returned.
    triggerAsyncUpdate();
}

void TheApp::startLog()
{
    // A logger that already exists is kept, so a repeated call does not open a second log.
    if (logger == nullptr)
    {
        logger = AppLog::createLogger (AppLog::logFolder(), getApplicationName(), welcomeLine(),
                                       juce::Time::getCurrentTime());
        juce::Logger::setCurrentLogger (logger.get());
    }
    // On a repeated call rdbuf() returns the capture buffer itself. Storing that would lose the
    // original buffer, and shutdown() could no longer restore it.
    auto* previous = std::cout.rdbuf (&g_coutCapture);
    if (previous != &g_coutCapture)
        g_originalCoutBuffer = previous;

    log (juce::SystemStats::getOperatingSystemName());
    log (AppLog::cpuLine());
    log (AppLog::systemReport());
}

void TheApp::loadSettings()
{
    log ("Loading AppSettings...");
    juce::PropertiesFile::Options options;
    getSettingsFileOptions (options);

    // If the constructor throws, the assignment does not happen and settings stays null. That is
    // how the check after the loop knows that both attempts failed.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        try
        {
            // An unreadable file is moved aside by the store itself (never
            // deleted), and the store starts from its defaults.
            settings = std::make_unique<AppSettings> (options);
            break;
        }
        catch (...)
        {
            log ("Error reading settings file. Setting to default values.");
        }
    }
    if (settings == nullptr)
    {
        // Both attempts threw: run on defaults and leave the file alone.
        options.doNotSave = true;
        // createTempFile() only picks an unused name. With that as its folder the store does not
        // meet the unreadable file again.
        options.folderName = juce::File::createTempFile ("settings").getFullPathName();
        settings = std::make_unique<AppSettings> (options);
    }
    log ("    ...loaded");
}

// The strings are lookup keys and can differ from the member names: beatsModel is found as "Bars"
// and notesModel as "Markers". Changing one means changing the Get<> calls that ask for it.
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

// Needs loadSettings() to have run, because settings is used here without a null check.
void TheApp::connectModels()
{
    auto& appTree = settings->settingsTree;

    // Song and stem loading run as jobs on the application's pool.
    AudioFileLoader::setThreadPool (threadPool.get());

    transportModel.barsModel = &beatsModel;
    // A callback instead of a copied number, so the transport reads the current length each time
    // it asks.
    transportModel.services.audioLength = [this] { return (double) audioModel.audioLength.get(); };
    transportModel.services.settingsTree = appTree;

    // If the stored label sets are not valid, markerLabelSets stays unbound and the clean-up of
    // chord names is skipped.
    if (MarkerLabelSets::isValidLabelSets (settings->markerLabelSetsTree))
    {
        markerLabelSets.bindTo (settings->markerLabelSetsTree);
        if (markerLabelSets.chordLabelSet != nullptr)
        {
            markerLabelSets.chordLabelSet->setIgnoreCharacters (":");
            // Takes the colons out of label names already stored, so "C:maj7" becomes "Cmaj7". The
            // null undo manager keeps the change out of any undo history.
            for (auto label : markerLabelSets.chordLabelSet->tree)
                if (label.hasType (IDs::Label))
                    label.setProperty (IDs::name, label[IDs::name].toString().removeCharacters (":"), nullptr);
        }
    }

    transportModel.SetSpacebarPlaysFromLast ((int) appTree.getProperty (IDs::SpacebarPlaysFromLast, 0) != 0);
    timeSignatureModel.setBarsModel (&beatsModel);
    audioModel.addListener (&playlistsModel);

    metronomeModel.loadSettings (appTree);
    metronomeModel.setTransport (&transportModel);
    metronomeModel.setMusicalModels (&beatsModel, &timeSignatureModel);
    phraseTrainerModel.attachToBars (&beatsModel);
    keyTrainerModel.attachToChords (&chordsModel);
    sectionsModel.setBarsModel (&beatsModel);

    stemBackend = std::make_unique<Tessera_Backend>();

    pitchModel.setLabelSet (markerLabelSets.waveformLabelSet);

    pianoBarModel.setTransport (&transportModel);
    pianoBarModel.setDsp (&dspModel);
    // Read before the model receives the tree, so the stored value is applied even if binding the
    // tree writes to it.
    const bool pianoShown = settings->pianoBarTree.getProperty (IDs::PB_Shown, SettingsDefaults::PB_Shown);
    pianoBarModel.setSettingsTree (settings->pianoBarTree);
    pianoBarModel.setShown (pianoShown);
}

void TheApp::startAudio()
{
    log ("Initializing audio...");
    audioEngine = std::make_unique<AudioEngine>();
    // Set before OpenDeviceAtStartup(), so that it is in place when the device is opened. A null
    // result means there is no saved state.
    audioEngine->readSavedDeviceState = [this]() -> std::unique_ptr<juce::XmlElement>
    {
        if (settings != nullptr && settings->getPropertiesFile() != nullptr)
            return settings->getPropertiesFile()->getXmlValue (SettingsKeys::AudioDeviceState);
        return nullptr;
    };

    playlistsModel.setRandomize ((bool) settings->settingsTree.getProperty (IDs::PLRandomize, false));
    playlistsModel.setAutoAdvance ((bool) settings->settingsTree.getProperty (IDs::PLAutoAdvance, false));
    const juce::File playlistDir (settings->GetPlaylistDir());
    playlistsModel.setPlaylistFolder (playlistDir);
    playlistsModel.setTagReader (std::make_unique<MusicTrackInfoReader> (timeSliceThread));
    playlistDir.createDirectory();
    // With no stored "ActivePlaylist" the value is an empty string, and openPlaylist() receives an
    // empty File.
    if (auto* props = settings->getPropertiesFile())
        playlistsModel.openPlaylist (juce::File (props->getValue ("ActivePlaylist")));

    const double volume = settings->uiStateTree.getProperty (IDs::masterVolume, SettingsDefaults::masterVolume);
    // Clamped because the stored number may lie outside the range: 1.7 becomes 1.0 and -0.2
    // becomes 0.0.
    dspModel.masterVolume = (float) juce::jlimit (0.0, 1.0, volume);

    juce::File (settings->GetSongDir()).createDirectory();
    // Taken back in shutdown().
    songInfoModel.addListener (this);

    log ("Loading theme...");
    auto themeName = settings->settingsTree.getProperty (IDs::ThemeFilename).toString();
    settings->theme.loadStartupTheme (themeName.isEmpty() ? juce::String ("Orange Crush.theme") : themeName);
    log ("    ...loaded");

    // Logs the device steps; on a machine without a device start-up goes on.
    audioEngine->OpenDeviceAtStartup();
    log ("    ...audio initialized");
}

// Creates the player and then what depends on it: the click source, the piano synth, the command
// channel and the two controllers. The result is false only when the player's constructor throws;
// the failure has then been reported and quit() called.
bool TheApp::startPlayer()
{
    log ("Initializing player...");
    try
    {
        player = std::make_unique<SongAudioPlayer> (*audioEngine, models.Get<AudioDataModel> ("Audio"),
                                                    models.Get<TransportModel> ("Transport"));
    }
    catch (...)
    {
        player.reset();
        reportPlayerFailure (settings.get());
        quit();
        return false;
    }
    log ("    ...initialized");

    // The processor gets a raw pointer while ownership stays here, so the source has to exist
    // until that pointer is cleared.
    metronomeSource = std::make_unique<MetronomeAudioSource>();
    player->getProcessor().setMetronome (metronomeSource.get());

    pianoBarModel.setDeviceManager (audioEngine->getDeviceManager());
    pianoBarModel.createSynth (&audioEngine->getFormatManager());
    // Start-up skips loading the sound set when the piano is hidden and no external controller is
    // in use.
    if (pianoBarModel.shown.get() || pianoBarModel.useExtController.get())
        pianoBarModel.loadSoundSet();

    dspCommunicator = std::make_unique<DspCommunicator> (player->getProcessor(), &audioModel, &dspModel, &transportModel);
    player->setCommunicator (dspCommunicator.get());

    // Keeps the click source in step with the metronome, bars and time signatures.
    metronomeController = std::make_unique<MetronomeController> (
        *metronomeSource,
        [this] (DspCommand::Ptr command)
        {
            // Checked on each call, so a command posted while there is no channel is dropped
            // instead of going through a null pointer.
            if (dspCommunicator != nullptr)
                dspCommunicator->postCommand (std::move (command));
        },
        metronomeModel, dspModel, timeSignatureModel, beatsModel);

    stemController = std::make_unique<AudioStemController> (models.Get<MetronomeDataModel> ("Metronome"),
                                                            models.Get<PianoBarDataModel> ("PianoBar"),
                                                            models.Get<DspDataModel> ("Dsp"),
                                                            models.Get<StemsDataModel> ("Stems"));
    return true;
}

void TheApp::reportPlayerFailure (AppSettings* appSettings)
{
    log ("Error Initializing Audio Player.");
    UserPrompt::get().showMessage ("Fatel error initializing audio player",
                                   "Try restarting Tune Forge and select an audio device from Settings.",
                                   UserPrompt::Icon::warning);
    // Only the saved device can be at fault: the user's other settings stay.
    if (appSettings != nullptr)
        if (auto* props = appSettings->getPropertiesFile())
        {
            log ("Resetting the audio device state...");
            // Saved at once, because the application quits next. The following start then finds no
            // saved device state and can come up without it.
            props->removeValue (SettingsKeys::AudioDeviceState);
            props->saveIfNeeded();
        }
}

void TheApp::createMainWindow()
{
    log ("Creating main window...");
    // The application's own commands are registered before the window is made, because the
    // MainWindow constructor resets the key mappings to the defaults of the commands known by
    // then.
    commandManager.registerAllCommandsForTarget (this);
    mainWindow = std::make_unique<MainWindow> (getApplicationName(), commandManager, player.get());
    log ("    ...created");

    tooltipWindow.setMillisecondsBeforeTipAppears (1200);

    if (auto* props = settings->getPropertiesFile())
    {
        if (auto xml = props->getXmlValue (SettingsKeys::KeyMappings))
        {
            try
            {
                commandManager.getKeyMappings()->restoreFromXml (*xml);
            }
            catch (...)
            {
                log ("Error restoring KeyMappings from settings file.");
            }
        }
    }
    // The mappings belong to commandManager; settings only points at them. The flag is set after
    // the restore step, also when there was nothing to restore or restoring threw.
    settings->keyMappings = commandManager.getKeyMappings();
    settings->m_keyMappingsRestored = true;
}

void TheApp::openFiles (const juce::File& file)
{
    if (file != juce::File())
        log ("Opening files is not available yet: " + file.getFullPathName());
}

void TheApp::chooseSongFile()
{
}

void TheApp::chooseAudioFile()
{
}

void TheApp::anotherInstanceStarted (const juce::String& commandLine)
{
    fileToOpenAfterStart = commandLine;
}

// With a window, requestQuit() may first dismiss dialogs and then come back here after its delay.
// Without one, as after a failed start of the player, there is nothing to dismiss and the
// application quits directly.
void TheApp::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->requestQuit();
    else
        quit();
}

// Also runs after startPlayer() has failed, when the window, player, click source and controllers
// were not made, hence the null checks along the way.
void TheApp::shutdown()
{
    log ("Shutting down...");
    if (settings != nullptr)
    {
        // Both values are written while the settings still exist; they are released further down.
        settings->settingsTree.setProperty (IDs::KaraokeShown, false, nullptr);
        settings->uiStateTree.setProperty (IDs::masterVolume, (double) dspModel.masterVolume.get(), nullptr);
    }
    songInfoModel.removeListener (this);
    shuttingDown = true;
    signals.reset();
    commandManager.setFirstCommandTarget (nullptr);

    // The window's destructor stores its position through GetAppSettings() and removes its key
    // listener from commandManager's mappings, so the window has to go before the settings.
    mainWindow.reset();

    // The piano's own output leaves the device manager before the engine
    // deletes it, so the model never reaches a deleted manager.
    if (auto* deviceManager = pianoBarModel.deviceManager)
    {
        pianoBarModel.setShown (false);
        deviceManager->removeAudioCallback (&pianoBarModel.callback);
        pianoBarModel.setDeviceManager (nullptr);
    }

    // The controller posts through the command channel and feeds the click source.
    metronomeController.reset();
    stemController.reset();

    if (player != nullptr)
    {
        // Clears the processor's raw pointer while the click source still exists; the source
        // itself is deleted after the player.
        player->getProcessor().setMetronome (nullptr);
        // The command channel posts to the player's processor: it goes first.
        player->setCommunicator (nullptr);
        dspCommunicator.reset();
        player.reset();
    }
    metronomeSource.reset();

    if (audioEngine != nullptr)
    {
        if (auto* deviceManager = audioEngine->getDeviceManager())
        {
            // Change messages and the audio device are stopped before the engine is deleted, so
            // neither can call into it afterwards.
            deviceManager->removeChangeListener (audioEngine.get());
            deviceManager->closeAudioDevice();
        }
        audioEngine.reset();
    }

    // Clients belong to objects that are deleted after this; the thread must
    // not call them any more.
    while (timeSliceThread.getNumClients() > 0)
        timeSliceThread.removeTimeSliceClient (timeSliceThread.getClient (0));

    // Loading jobs are stopped before the loader loses its pool.
    if (! threadPool->getTasks().empty())
        threadPool->StopAllJobs ({});
    AudioFileLoader::setThreadPool (nullptr);
    // Waits up to 5000 ms for the thread to end.
    timeSliceThread.stopThread (5000);

    // From here on GetAppSettings() returns null, so whatever is destroyed later cannot store
    // anything in the settings.
    settings.reset();
    // The default points at the lookAndFeel member and must not outlive it.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    log ("Shut down.");
    // setCurrentLogger() takes no ownership, so the global pointer is cleared before the logger is
    // deleted. The last line has to be logged before this.
    juce::Logger::setCurrentLogger (nullptr);
    // Later output goes to the terminal again rather than to a closed log.
    if (g_originalCoutBuffer != nullptr)
        std::cout.rdbuf (g_originalCoutBuffer);

    // Pruning asks the logger for its file's folder, so it comes before the reset.
    if (logger != nullptr)
        AppLog::pruneLogs (logger->getLogFile().getParentDirectory(), getApplicationName(), 10);
    logger.reset();
}
