// The application object's own commands, the commands it describes and
// performs for the analysis and stem-mixer providers, and the small windows
// and settings operations those commands open.
#include "application/TheApp.h"

#include "beats/AlgoController.h"
#include "application/AboutWindow.h"
#include "application/CommandTable.h"
#include "application/KeyboardHelpWindow.h"
#include "application/MainComponent.h"
#include "application/MainMenuModel.h"
#include "application/MainWindow.h"
#include "application/WebLinks.h"
#include "rt/TfSynth.h"
#include "document/AppSettings.h"
#include "look/DialogLaunch.h"
#include "core/ExplicitCommandState.h"
#include "song/SongDocument.h"
#include "lyricview/KaraokeWindow.h"
#include "practice/PlayroomController.h"
#include "settings/LatestVersionCheckerAndUpdater.h"
#include "settings/SettingsDialog.h"
#include "settings/myAudioDeviceSelectorComponent.h"

namespace
{
using namespace CommandIDs;

// Registered here on behalf of the analysis commands and the stem mixer, in
// the order the key-mapping editor lists them.
const juce::Array<juce::CommandID>& providerCommands()
{
    // Built on the first call and shared by reference after that. An id that neither analyzers nor
    // stemsModel describes in getCommandInfo drops through to the JUCE base class, which can
    // describe quit alone.
    static const juce::Array<juce::CommandID> ids {
        reRunAllAlgorithms, reAnalyzeSections, reAnalyzeBeats, reAnalyzeChords, reAnalyzeKey,
        halveBpm, doubleBpm, shiftBeatsLeft, shiftBeatsRight, editBarTimes, editAsFixedBpm, modifyBarsInLoop,
        toggleStemActivation, generateStems, saveStems, openStemsFolder,
        toggleStemMixer, enableStemMixer, disableStemMixer,
        stemTrackSolo1, stemTrackSolo2, stemTrackSolo3, stemTrackSolo4, stemTrackSolo5, stemTrackSolo6,
        stemTrackMute1, stemTrackMute2, stemTrackMute3, stemTrackMute4, stemTrackMute5, stemTrackMute6,
    };
    return ids;
}

// Counts modal components of any kind, not just the dialogs opened here, so openFileCommand and
// showSettings also hold back while a message box is up.
bool aDialogIsModal()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;
}

const std::vector<int> karaokeFontSizes { 10, 16, 24, 36, 48, 60, 96 };
} // namespace

//==============================================================================
void TheApp::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // The base class contributes the standard quit command, which perform handles at its end.
    juce::JUCEApplication::getAllCommands (commands);
    commands.addArray (CommandTable::applicationCommands());
    commands.addArray (providerCommands());
}

void TheApp::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    // The first describer that knows the id wins: the application's table, then the analyzers,
    // then the stems model, and the base class last. The state rules must follow, since they
    // adjust the result that a describer has filled in.
    if (CommandTable::applicationCommands().contains (commandID))
        CommandTable::describe (commandID, result);
    else if (! analyzers.getCommandInfo (commandID, result) && ! stemsModel.getCommandInfo (commandID, result))
        juce::JUCEApplication::getCommandInfo (commandID, result);

    // The own rows' state rules, then the count-in rule for every command.
    CommandTable::applyState (commandID, commandState(), result);
}

// Takes a fresh snapshot of the models for each command described, so ticks and greying follow the
// state at that moment and nothing here has to be kept in step.
CommandState TheApp::commandState() const
{
    CommandState state;
    state.playState = (int) transportModel.playState.get();
    state.looping = transportModel.isLooping.get();
    state.countInActive = metronomeModel.countInRunning;
    state.hasCurrentSong = currentSongDocument() != nullptr;

    // One local serves both tests; a missing list and an empty one both count as having no bar
    // lines.
    const auto bars = beatsModel.bars();
    state.hasBarLines = bars != nullptr && ! bars->empty();
    state.phraseTrainerEnabled = phraseTrainerModel.enabled.get();
    state.keyTrainerEnabled = keyTrainerModel.enabled.get();
    state.metronomeEnabled = metronomeModel.enabled.get();
    state.metronomeAutoOnPlay = metronomeModel.autoOnPlay.get();
    state.countInSwitchedOn = metronomeModel.countInEnabled;
    state.karaokeWindowOpen = isKaraokeWindowOpen();
    state.hasRecentFiles = settings != nullptr && settings->recentFiles.getNumFiles() > 0;
    return state;
}

// True means the command was recognised, not that something happened: opening a file while a
// dialog is modal, or stepping a trainer without a loop, does nothing and still returns true.
bool TheApp::perform (const InvocationInfo& info)
{
    switch (info.commandID)
    {
        case CommandIDs::openSongFile:  openFileCommand (true); return true;
        case CommandIDs::openAudioFile: openFileCommand (false); return true;
        case CommandIDs::clearRecentFiles: clearRecentFilesCommand(); return true;
        case CommandIDs::audioSettings: showAudioSettings ("Audio Settings"); return true;
        case CommandIDs::about: showAboutWindow(); return true;
        case CommandIDs::settings: showSettings(); return true;
        case CommandIDs::checkForNewVersion: LatestVersionCheckerAndUpdater::startCheck (appContext, true); return true;
        case CommandIDs::documentation: WebLinks::open (WebLinks::documentationPage()); return true;
        case CommandIDs::videoTutorials: WebLinks::open (WebLinks::videoTutorialsPage()); return true;
        case CommandIDs::showKeyboardHelp: showKeyboardHelp(); return true;

        case CommandIDs::toggleKaraokeWindow:
            // Follows the open window, which is also what the menu shows ticked.
            if (isKaraokeWindowOpen())
            {
                // Resetting the slot destroys the window, after which isKaraokeWindowOpen gives
                // false; the stored flag is brought in line with it here.
                karaokeWindow.reset();
                if (settings != nullptr)
                    settings->settingsTree.setProperty (IDs::KaraokeShown, false, nullptr);
            }
            else
            {
                showKaraokeWindow();
            }
            return true;

        case CommandIDs::toggleMetronome:
            // The toggles below pass the invocation and the present value to
            // ExplicitCommandState::wanted and set whatever it returns, rather than flipping the
            // value here.
            metronomeModel.setMetronomeEnabled (ExplicitCommandState::wanted (info, metronomeModel.enabled.get()));
            return true;
        case CommandIDs::togglePhraseTrainer:
            phraseTrainerModel.setEnabled (ExplicitCommandState::wanted (info, phraseTrainerModel.enabled.get()));
            return true;
        case CommandIDs::toggleKeyTrainer:
            keyTrainerModel.setEnabled (ExplicitCommandState::wanted (info, keyTrainerModel.enabled.get()));
            return true;
        case CommandIDs::toggleCountIn:
            metronomeModel.setCountIn (ExplicitCommandState::wanted (info, metronomeModel.countInEnabled));
            return true;
        case CommandIDs::metronomeOnPlay:
            metronomeModel.setAutoOnPlay (ExplicitCommandState::wanted (info, metronomeModel.autoOnPlay.get()));
            return true;
        case CommandIDs::metronomeOptions:
            showMetronomeOptions();
            return true;

        // The tempo and key commands share one path: both reach the same playroom controller, with
        // -1 for previous and 1 for next.
        case CommandIDs::phraseTrainerPreviousTempo:
        case CommandIDs::keyTrainerPreviousKey:
            stepTrainer (-1);
            return true;
        case CommandIDs::phraseTrainerNextTempo:
        case CommandIDs::keyTrainerNextKey:
            stepTrainer (1);
            return true;

        case CommandIDs::windowSize1200x768:  setMainWindowSize (1200, 768); return true;
        case CommandIDs::windowSize1920x1080: setMainWindowSize (1920, 1080); return true;
        case CommandIDs::windowSize1366x768:  setMainWindowSize (1366, 768); return true;
        case CommandIDs::windowSize1280x720:  setMainWindowSize (1280, 720); return true;

        default:
            break;
    }

    // Reached by ids the switch does not handle. The stems model is asked only when the analyzers
    // decline, so an id must not be claimed by both.
    if (analyzers.perform (info) || stemsModel.perform (info))
        return true;

    if (info.commandID == juce::StandardApplicationCommandIDs::quit)
    {
        // Quit takes the same route as a request from the operating system.
        systemRequestedQuit();
        return true;
    }
    return false;
}

//==============================================================================
SongDocument* TheApp::currentSongDocument() const
{
    // The temporary shared pointer ends with this statement, so the result carries no share of
    // ownership. Use it for brief checks, as commandState does; code that spans a dialog should
    // hold the shared pointer, as openFileCommand does.
    return getCurrentSongDocument().get();
}

void TheApp::openFileCommand (bool songFile)
{
    if (aDialogIsModal())
        return;
    // Held through the save question and the chooser, so the song stays alive and the comparison
    // at the end cannot be misled by a new song at a reused address.
    auto song = getCurrentSongDocument();
    bool discarded = false;
    if (song != nullptr)
    {
        // Read before the question, because a successful save clears the flag. Any answer other
        // than savedOk, such as cancelling or a failed write, ends the command with the song
        // untouched.
        const bool changed = song->hasChangedSinceSaved();
        if (song->SaveIfNeededAndUserAgrees() != juce::FileBasedDocument::savedOk)
            return;
        // Answered here: the switch to the chosen file must not ask again.
        discarded = changed && song->hasChangedSinceSaved();
        // Example: for an edited song whose save is declined, changed is true and the flag is
        // still set afterwards, so discarded is true and the flag is cleared. Had the song been
        // saved, the second reading would be false and nothing would need restoring.
        if (discarded)
            song->setChangedFlag (false);
    }
    // The choosers are modal, so the choice is made or cancelled when they return. The check after
    // them also asks isSongPending, because a chosen song may still be on its way while the old
    // one is current; marking the old one changed then would bring the question back.
    if (songFile)
        chooseSongFile();
    else
        chooseAudioFile();
    // Nothing came to replace the song: its changes are still unsaved.
    if (discarded && getCurrentSongDocument() == song && (mainWindow == nullptr || ! mainWindow->isSongPending()))
        song->setChangedFlag (true);
}

void TheApp::clearRecentFilesCommand()
{
    if (settings != nullptr)
    {
        settings->recentFiles.clear();
        // Written only once start-up has completed, with the other lists.
        settings->SaveAll();
    }
    // "Open Recent" is rebuilt from the emptied list.
    if (menuModel != nullptr)
        menuModel->menuItemsChanged();
    // hasRecentFiles is now false in commandState; this has the menus and buttons query the
    // command's state again.
    commandManager.commandStatusChanged();
}

void TheApp::showAboutWindow()
{
    auto* content = new AboutWindow();
    content->setSize (300, 200);

    // Centred over the main window below.
    DialogLaunch options ("About", content, nullptr);
    options.dialogBackgroundColour = juce::Colour (0xFF0E345A);

    // Kept in a SafePointer, which turns null by itself when the dialog is deleted, so
    // closeApplicationWindows and the look change can test it later.
    aboutDialog = options.launchAsync();
    if (aboutDialog != nullptr)
    {
        // This also sizes the window to 550 by 350, overriding the size that followed from the
        // content's 300 by 200. With no main window JUCE falls back to the active window or the
        // screen.
        aboutDialog->centreAroundComponent (mainWindow.get(), 550, 350);
        aboutDialog->setAlwaysOnTop (true);
    }
}

// At most one help window exists: a repeated command brings the open one to the front instead of
// making a second.
void TheApp::showKeyboardHelp()
{
    if (keyboardHelpWindow != nullptr)
    {
        keyboardHelpWindow->toFront (true);
        return;
    }
    // The window puts itself into the slot.
    new FloatingToolWindow (appContext, "Keyboard Help", "KeyHelpPos", new KeyboardHelpWindow(), keyboardHelpWindow, false, 830,
                            470, 830, 470, 830, 470, false, {}, false, false, nullptr);
}

// Walks from the main window down to the tools panel and gives null as soon as a link is missing,
// for instance while a song switch rebuilds the workspace. Look the controller up for each use
// rather than keeping the pointer.
PlayroomController* TheApp::findPlayroomController() const
{
    if (mainWindow == nullptr)
        return nullptr;
    auto* main = mainWindow->getMainComponent();
    if (main == nullptr || main->workspace == nullptr)
        return nullptr;
    return main->workspace->mainPanels.bottomPanel.toolsPanel.playroomController.get();
}

void TheApp::showMetronomeOptions()
{
    if (mainWindow == nullptr)
        return;
    auto* main = mainWindow->getMainComponent();
    if (main == nullptr || main->workspace == nullptr)
        return;
    if (auto& panel = main->workspace->mainPanels.bottomPanel.toolsPanel.metronomePanel)
    {
        // Screen coordinates, 12 pixels left of and 20 above the panel's top left corner: a panel
        // at (400, 600) gives (388, 580). The point is a local, passed by address for the length
        // of the call.
        auto at = panel->getScreenPosition() - juce::Point<int> (12, 20);
        panel->ShowOptionsDialog (&at);
    }
}

// Works only while looping, because the step restarts the loop: without a loop there is no region
// start to return to.
void TheApp::stepTrainer (int direction)
{
    auto* controller = findPlayroomController();
    if (controller == nullptr || ! controller->transport.isLooping.get())
        return;
    // The order matters: the direction is stored and the playhead is back at the loop start before
    // loopPassFinished runs, so that call finds both in place.
    controller->pendingStep = direction;
    controller->transport.SetPlayheadTime (true, controller->transport.loopRegion.get().getStart());
    controller->loopPassFinished();
}

// The top left corner stays put; only the right and bottom edges move.
void TheApp::setMainWindowSize (int width, int height)
{
    if (mainWindow != nullptr)
        mainWindow->setBounds (mainWindow->getX(), mainWindow->getY(), width, height);
}

//==============================================================================
void TheApp::showKaraokeWindow()
{
    // The old window goes first, so that the new one opens where it was.
    karaokeWindow.reset();

    auto* content = new KaraokeWindow (appContext, lyricModel, "LyWin", karaokeFontSizes, true, 36, 2, models);
    // The window places itself in the karaokeWindow slot, so this pointer is just for the set-up
    // below and owns nothing. The callback may capture this because the slot is a member and the
    // window goes no later than the application object; settings is declared earlier and so is
    // destroyed after it.
    auto* window = new FloatingToolWindow (
        appContext, "Karaoke Lyrics", "KaraokePos", content, karaokeWindow, true, 400, 500, 100, 50, 10000, 10000, true,
        [this]
        {
            if (settings != nullptr)
                settings->settingsTree.setProperty (IDs::KaraokeShown, false, nullptr);
        },
        true, true, nullptr);
    // The false places the buttons on the right of the title bar.
    window->setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, false);

    // Set after the old window has been reset, so the flag ends up true when an open window is
    // replaced as well.
    if (settings != nullptr)
        settings->settingsTree.setProperty (IDs::KaraokeShown, true, nullptr);
    commandManager.commandStatusChanged();
}

void TheApp::showAudioSettings (juce::String title)
{
    // Without an audio engine or its device manager there is nothing to choose from, and no dialog
    // opens.
    auto* deviceManager = audioEngine != nullptr ? audioEngine->getDeviceManager() : nullptr;
    if (deviceManager == nullptr)
        return;

    auto page = std::make_unique<myAudioDeviceSelectorComponent> (*deviceManager, 256, pianoBarModel);
    auto* content = page.release();
    content->setSize (500, 450);

    // The dialog takes the main window's background colour when there is one, and the default
    // look's otherwise.
    auto& windowLook = mainWindow != nullptr ? mainWindow->getLookAndFeel()
                                             : juce::LookAndFeel::getDefaultLookAndFeel();
    DialogLaunch options (title, content, mainWindow.get());
    options.dialogBackgroundColour = windowLook.findColour (juce::ResizableWindow::backgroundColourId);

    auto* dialog = options.launchAsync();
    // Remembered even though the dialog runs by itself, so that shut-down can delete one that is
    // still open.
    audioSettingsDialog = dialog;
    if (dialog == nullptr)
        return;

    // The launched dialog is modal already, and entering the modal state a
    // second time would drop the callback: it is attached to the running state.
    // The dismissal may come after this object is gone (shut-down): look it up then.
    juce::ModalComponentManager::getInstance()->attachCallback (dialog, juce::ModalCallbackFunction::create ([] (int)
    {
        if (auto* app = TheApp::getInstance())
            app->audioSettingsDismissed();
    }));
    dialog->grabKeyboardFocus();
}

void TheApp::audioSettingsDismissed()
{
    // Channel 0 addresses all channels, and the false cuts the synth's voices without a release
    // tail. This comes before the early returns so that held notes stop even when no device state
    // can be stored.
    pianoBarModel.keyboardState.allNotesOff (0);
    if (pianoBarModel.synth != nullptr)
        pianoBarModel.synth->synth.allNotesOff (0, false);

    // The dismissal can arrive during shut-down, so the settings, the engine and the device
    // manager are each checked before use.
    if (settings == nullptr || audioEngine == nullptr || audioEngine->getDeviceManager() == nullptr)
        return;
    auto* props = settings->getPropertiesFile();
    if (props == nullptr)
        return;
    // Nothing is stored while no device was ever chosen explicitly.
    if (auto state = audioEngine->getDeviceManager()->createStateXml())
    {
        // The value is stored as text, so the XML may go at the end of this block; saving straight
        // away puts the choice on disk without waiting for a later settings write.
        props->setValue (SettingsKeys::AudioDeviceState, state.get());
        props->saveIfNeeded();
    }
}

void TheApp::showSettings()
{
    if (aDialogIsModal())
        return;
    SettingsDialog::showSettings (appContext);
}

MetronomeDataModel& TheApp::GetMetronomeDataModel()
{
    return metronomeModel;
}

PhraseTrainerDataModel& TheApp::GetPhraseTrainerDataModel()
{
    return phraseTrainerModel;
}

KeyTrainerDataModel& TheApp::GetKeyTrainerDataModel()
{
    return keyTrainerModel;
}

// Static, so it works without an application object: the file is located from the same options
// that getSettingsFileOptions supplies. A missing file means there is nothing to reset.
void TheApp::resetSettingsFile()
{
    juce::PropertiesFile::Options options;
    getSettingsFileOptions (options);
    const auto file = options.getDefaultFile();
    if (! file.existsAsFile())
        return;

    juce::Logger::writeToLog ("Resetting the settings file...");
    // Kept beside the original rather than deleted, so nothing the user set is lost.
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    // The stamp is appended to the full file name and is fine to one second, so two resets within
    // a second would share a name. The check for an existing file matters because moveFileTo
    // replaces its target, which would lose the earlier backup.
    auto backup = file.getSiblingFile (file.getFileName() + ".reset-" + stamp);
    if (backup.exists())
        backup = backup.getNonexistentSibling (false);
    if (file.moveFileTo (backup))
        juce::Logger::writeToLog ("    ...kept as " + backup.getFullPathName());
    else
        juce::Logger::writeToLog ("    ...could not be moved aside; it is left as it was");
}

void TheApp::passLookAndFeelChangeToWindows()
{
    // They are top-level windows of their own, outside the main window's tree.
    if (aboutDialog != nullptr)
        aboutDialog->sendLookAndFeelChange();
    if (keyboardHelpWindow != nullptr)
        keyboardHelpWindow->sendLookAndFeelChange();
    if (karaokeWindow != nullptr)
        karaokeWindow->sendLookAndFeelChange();
}

void TheApp::closeApplicationWindows()
{
    // Resetting an empty slot does nothing, so this can run whichever windows are open.
    karaokeWindow.reset();
    keyboardHelpWindow.reset();
    metronomeOptionsWindow.reset();
    // A dialog already dismissed and deleted leaves its SafePointer null, which prevents a second
    // deletion.
    if (aboutDialog != nullptr)
        delete aboutDialog.getComponent();
    if (audioSettingsDialog != nullptr)
        delete audioSettingsDialog.getComponent();
    SettingsDialog::closeOpenDialog();
}
