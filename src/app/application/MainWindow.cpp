/*
 * Holds the main window's content and the current song, and takes a song switch from request to
 * loaded document. EditDocument settles unsaved work, stops running jobs and stores the pending
 * song; timerCallback waits for a stem save to end, and loadPendingSong then swaps the documents
 * and restores the workspace. Quitting takes a similar detour, as requestQuit puts itself off
 * while dialogs or a stem save are in the way. Beside this, updatePlayhead copies the player's
 * position into the transport on each vertical blank, and openGLCheck gives up on OpenGL when its
 * renderer does not start.
 */
#include "application/MainWindow.h"
#include "core/SafeXmlReader.h"
#include "BinaryData.h"
#include "application/MainComponent.h"
#include "application/TheApp.h"

#include "application/CommandTable.h"
#include "application/MainMenuModel.h"
#include "application/QuitRetrier.h"
#include "beats/AlgoController.h"
#include "audio/SongAudioPlayer.h"
#include "document/AppSettings.h"
#include "document/DspDataModel.h"
#include "core/ProgressMonitorTask.h"
#include "song/SongDocument.h"
#include "document/TransportModel.h"
#include "core/UserPrompt.h"
#include "document/ViewAreaDataModel.h"
#include "music/BeatsDataModel.h"
#include "music/MetronomeDataModel.h"
#include "views/WaveformWorkArea.h"

namespace
{
    // Null when there is no application instance, which stemsBeingSaved takes as nothing being
    // saved.
    StemsDataModel* stemsModel()
    {
        auto* app = TheApp::getInstance();
        return app != nullptr ? &app->stemsModel : nullptr;
    }

    bool stemsBeingSaved()
    {
        auto* stems = stemsModel();
        return stems != nullptr && stems->isSavingStems();
    }

    // The callback looks the application up when it runs and captures nothing, so a late retry
    // holds no pointer to the window.
    void retryQuitLater()
    {
        QuitRetrier::start (stemsBeingSaved, []
        {
            if (auto* app = juce::JUCEApplication::getInstance())
                app->systemRequestedQuit();
        });
    }
}

juce::String MainWindow::titleFor (const juce::String& songTitle)
{
    return songTitle.isEmpty() ? juce::String ("Tune Forge 5") : "Tune Forge 5 - " + songTitle;
}

// The order of the steps matters: content before the native window, the native window before its
// icon, command registration before key mappings. Null settings are accepted; the window is then
// centred, the shortcuts keep their defaults and the OpenGL choice falls back to SettingsDefaults.
MainWindow::MainWindow (juce::String name, juce::ApplicationCommandManager& manager, SongAudioPlayer* songPlayer,
                        AppSettings* appSettings)
    : juce::DocumentWindow (name,
                            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::allButtons, false),
      commandManager (&manager),
      player (songPlayer),
      settings (appSettings)
{
    if (settings != nullptr)
    {
        // Copies of a ValueTree share their data, but a listener belongs to the one ValueTree
        // object it was added to. The tree is therefore kept as a member for as long as
        // valueTreePropertyChanged is to be called.
        settingsTree = settings->settingsTree;
        settingsTree.addListener (this);
    }
    setOpaque (true);
    setUsingNativeTitleBar (true);
    if (auto* app = TheApp::getInstance(); app != nullptr && app->getMenuModel() != nullptr)
        setMenuBar (app->getMenuModel());
    setResizable (true, false);
    setResizeLimits (500, 400, 10000, 10000);

    auto& models = TheApp::getModels();
    mainComponent = new MainComponent (manager, player, settings, models.Get<TransportModel> ("Transport"),
                                       models.Get<BeatsDataModel> ("Bars"), models.Get<DspDataModel> ("Dsp"),
                                       models.Get<ViewAreaDataModel> ("ViewArea"));
    // The window takes ownership and deletes the content in clearContentComponent; mainComponent
    // only observes it. The second argument makes the window follow the content's size.
    setContentOwned (mainComponent, true);

    // The native window is made only now, at its real size: one made earlier
    // could be told its first, smaller size by the window manager after the
    // content had set the real one.
    addToDesktop (getDesktopWindowStyleFlags());

    // The title-bar icon, drawn from the application's SVG at 32 x 32.
    if (auto svg = juce::Drawable::createFromImageData (BinaryData::AppIcon_svg, BinaryData::AppIcon_svgSize))
    {
        juce::Image icon (juce::Image::ARGB, 32, 32, true);
        juce::Graphics g (icon);
        svg->drawWithin (g, { 0.0f, 0.0f, 32.0f, 32.0f }, juce::RectanglePlacement::centred, 1.0f);
        setIcon (icon);
        // With a native title bar the image has to go to the peer, which exists only once the
        // window is on the desktop.
        if (auto* peer = getPeer())
            peer->setIcon (icon);
    }

    // The string is the one the destructor stores from getWindowStateAsString; it is empty until a
    // window has been closed with settings present.
    const auto position = settings != nullptr ? settings->windowPosTree.getProperty (IDs::MainWindowPosition).toString()
                                              : juce::String();
    if (position.isNotEmpty())
        restoreWindowStateFromString (position);
    else
        centreWithSize (getWidth(), getHeight());

    setVisible (true);

    // The defaults are read from the registered commands, so both targets register before the
    // mappings are reset. The stored mappings go on last; a reset after them would wipe out the
    // user's shortcuts.
    commandManager->registerAllCommandsForTarget (this);
    commandManager->registerAllCommandsForTarget (mainComponent);
    auto* mappings = commandManager->getKeyMappings();
    mappings->resetToDefaultMappings();
    if (settings != nullptr && settings->getPropertiesFile() != nullptr)
        if (auto xml = SafeXmlReader::getXmlValue (*settings->getPropertiesFile(), SettingsKeys::KeyMappings))
            mappings->restoreFromXml (*xml);
    addKeyListener (mappings);
    // Added last, so asked first: a keypad digit reaches its own shortcut.
    keypadKeys = std::make_unique<KeypadKeys> (*mappings);
    addKeyListener (keypadKeys.get());

    setWantsKeyboardFocus (false);
    getLookAndFeel().setColour (juce::ColourSelector::backgroundColourId, juce::Colours::transparentBlack);

    songName.addListener (this);

    // Set once, before any attaching: it tells when a context starts.
    openGLContext.setRenderer (&openGLCheck);
    // Handles only the value found at the start; later changes arrive in valueTreePropertyChanged.
    if ((bool) settingsTree.getProperty (IDs::UseOpenGL, SettingsDefaults::UseOpenGL))
        attachOpenGL();

    vBlankAttachment = std::make_unique<juce::VBlankAttachment> (this, [this] { updatePlayhead(); });
}

// Opens menus from the keyboard: F10 opens the first one, Alt with a letter the one whose name
// begins with it. Whatever does not match goes on to the base class, as does every key when there
// is no JUCE menu bar with a model.
bool MainWindow::keyPressed (const juce::KeyPress& key)
{
    auto* bar = dynamic_cast<juce::MenuBarComponent*> (getMenuBarComponent());
    auto* model = bar != nullptr ? bar->getModel() : nullptr;
    if (bar == nullptr || model == nullptr)
        return juce::DocumentWindow::keyPressed (key);

    // Mouse buttons are dropped so that a held button does not spoil the comparisons below. These
    // are exact: Ctrl+Alt+F does not count as Alt+F.
    const auto mods = key.getModifiers().withoutMouseButtons();
    if (key.getKeyCode() == juce::KeyPress::F10Key && mods == juce::ModifierKeys())
    {
        bar->showMenu (0);
        return true;
    }
    if (mods == juce::ModifierKeys (juce::ModifierKeys::altModifier))
    {
        const auto letter = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());
        const auto names = model->getMenuBarNames();
        // The first match wins, so Alt+S opens "Sections" and not "Stems", which comes later in
        // the list.
        for (int i = 0; i < names.size(); ++i)
            if (juce::CharacterFunctions::toLowerCase (names[i][0]) == letter)
            {
                bar->showMenu (i);
                return true;
            }
    }
    return juce::DocumentWindow::keyPressed (key);
}

MainWindow::MainWindow (const juce::String& name, juce::Colour background, int buttons)
    : juce::DocumentWindow (name, background, buttons)
{
}

MainWindow::~MainWindow()
{
    // The full constructor always sets the manager, so without one none of the set-up undone below
    // took place.
    if (commandManager == nullptr)
        return;
    // The timer, the quit retry and the vertical-blank callback stop first, because each could
    // otherwise run into content and songs that are already being torn down.
    stopTimer();
    QuitRetrier::cancel();
    vBlankAttachment.reset();
    songName.removeListener (this);
    setMenuBar (nullptr);
    removeKeyListener (commandManager->getKeyMappings());
    if (keypadKeys != nullptr)
        removeKeyListener (keypadKeys.get());
    settingsTree.removeListener (this);
    if (settings != nullptr)
        settings->windowPosTree.setProperty (IDs::MainWindowPosition, getWindowStateAsString(), nullptr);
    // The content goes before the songs because loadPendingSong gave it a plain pointer to the
    // current one.
    clearContentComponent();
    mainComponent = nullptr;
    currentSong.reset();
    pendingSong.reset();
    songKeptWhileJobsStop.reset();
    openGLCheck.stopTimer();
    // Detached here, while the window and openGLCheck, which is the context's renderer, still
    // exist.
    if (openGLContext.isAttached())
        openGLContext.detach();
}

void MainWindow::closeButtonPressed()
{
    requestQuit();
}

// Each call ends in one of three ways: a retry is scheduled, the request is dropped, or the
// application quits.
void MainWindow::requestQuit()
{
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        // Ask again once the dismissed dialogs have gone.
        retryQuitLater();
        return;
    }
    // Any result but savedOk drops the request without a retry, so the user has to ask to quit
    // again.
    if (currentSong != nullptr && currentSong->SaveIfNeededAndUserAgrees() != juce::FileBasedDocument::savedOk)
        return;
    // A retry sends a new quit request through the application instead of carrying on from here.
    if (stemsBeingSaved())
    {
        retryQuitLater();
        return;
    }
    juce::JUCEApplicationBase::quit();
}

// Returns true when the switch is accepted, not when the song is loaded: loading follows later
// from timerCallback. On false the current song stays, though playback has been paused by then.
bool MainWindow::EditDocument (std::shared_ptr<SongDocument> document)
{
    auto& transport = TheApp::getModels().Get<TransportModel> ("Transport");
    transport.SetPlayState (PlayState::paused);

    // One switch at a time: a request made during the wait is refused, not queued, and the song
    // already pending is kept.
    if (pendingSong != nullptr)
    {
        juce::Logger::writeToLog ("\nEditDocument  called but waiting on another doc to load----------");
        return false;
    }

    if (currentSong != nullptr)
    {
        if (currentSong->SaveIfNeededAndUserAgrees() != juce::FileBasedDocument::savedOk)
            return false;
        // Saved or discarded: only edits made from now until the load count.
        currentSong->setChangedFlag (false);

        // Taken back in timerCallback if the user decides to keep this song after all.
        currentSong->m_beingReplaced = true;
        if (auto task = currentSong->m_loadTask)
            task->cancel();
        if (auto* app = TheApp::getInstance())
        {
            app->audioModel.ignorePendingLoads();
            app->stemsModel.cancelStemTasks();
        }
        if (auto* controller = currentSong->getAlgoController())
            controller->AbortProcessing();
    }

    if (auto* app = TheApp::getInstance(); app != nullptr && ! app->getThreadPool().getTasks().empty())
    {
        juce::Logger::writeToLog ("EditDocument calling abortJobs()----------");
        // A second reference keeps the old song alive after loadPendingSong drops currentSong, as
        // jobs that are still winding down may use it. It is let go at the next switch that finds
        // no tasks, replaced at one that does, or released by the destructor.
        songKeptWhileJobsStop = currentSong;
        if (! app->getThreadPool().getTasks().empty())
            app->getThreadPool().StopAllJobs ("Saving Stems");
        juce::Logger::writeToLog ("EditDocument  returned from abortJobs()----------");
    }
    else
    {
        songKeptWhileJobsStop.reset();
    }

    pendingSong = std::move (document);
    // Polls every 100 ms. Even with nothing to wait for, the load runs from the message loop,
    // after the caller has returned.
    startTimer (100);
    return true;
}

void MainWindow::timerCallback()
{
    // Leaves the timer running, so the question is asked again on the next tick.
    if (stemsBeingSaved())
        return;
    // Stopped before any prompt, so that no further tick can come in here while a dialog is open.
    stopTimer();
    if (pendingSong == nullptr)
        return;

    // Edits made to the old song while the switch waited are offered again,
    // and the switch is given up when the user keeps the song.
    if (currentSong != nullptr && currentSong->hasUnsavedWork()
        && currentSong->SaveIfNeededAndUserAgrees() != juce::FileBasedDocument::savedOk)
    {
        pendingSong.reset();
        currentSong->m_beingReplaced = false;
        return;
    }

    loadPendingSong();
}

// The old song is let go before the new one is read, so a failed load leaves the window with no
// current song at all. Expects pendingSong to be set, which timerCallback has checked.
void MainWindow::loadPendingSong()
{
    if (currentSong != nullptr)
    {
        currentSong->Deactivate();
        currentSong.reset();
        if (mainComponent != nullptr)
            mainComponent->currentSong = nullptr;
    }

    // A new song has no file to read and counts as loaded straight away.
    bool loaded = pendingSong->isNewSong();
    if (! loaded)
    {
        const auto file = pendingSong->getFile();
        juce::Logger::writeToLog ("Loading Song: '" + file.getFullPathName() + "'");
        // The first flag turns off JUCE's own failure message, since one with the path and the
        // reason is shown below.
        const auto result = pendingSong->loadFrom (file, false, true);
        loaded = result.wasOk();
        if (! loaded)
            UserPrompt::get().showMessage ("Failed to open file...",
                                           "There was an error while trying to load the file: " + file.getFullPathName()
                                               + "\n\n" + result.getErrorMessage(),
                                           UserPrompt::Icon::warning);
    }

    if (loaded)
    {
        currentSong = pendingSong;
        currentSong->Activate();
        if (mainComponent != nullptr)
        {
            mainComponent->currentSong = currentSong.get();
            restoreWorkspace (*currentSong);
        }
    }

    // getCommandInfo reports whether there is a song, so the manager is told to query the commands
    // again.
    if (commandManager != nullptr)
        commandManager->commandStatusChanged();
    // songName shares the property itself, so a rename, or the undo of one, reaches valueChanged
    // and updates the title.
    if (currentSong != nullptr)
        songName.referTo (currentSong->getSongTree().getPropertyAsValue (IDs::songName, &currentSong->getUndoManager()));
    else
        songName.referTo (juce::Value());
    // Called directly so that the title is right whether or not referTo reported a change.
    valueChanged (songName);
    pendingSong.reset();
}

// Points the holders of the layout at the song's own Workspace child, so that later layout changes
// are written into that song. The null undo managers keep these steps out of the undo history.
void MainWindow::restoreWorkspace (SongDocument& song)
{
    auto workspaceTree = song.getSongTree().getOrCreateChildWithName (IDs::Workspace, nullptr);
    auto* workspace = mainComponent->workspace.get();
    if (workspace == nullptr)
        return;

    workspace->tree = workspaceTree;
    auto& panels = workspace->mainPanels;
    // Assigning a ValueTree makes the member refer to the song's tree; the previous song's tree is
    // not overwritten.
    panels.layoutTree = workspaceTree;
    panels.bottomPanel.setCurrentTabIndex ((int) workspaceTree.getProperty (IDs::BottomPanelActiveTab, 0));
    if (auto* workArea = panels.workArea.get())
    {
        workArea->setWorkspaceTree (workspaceTree);
        // The song enables the tracks again once it knows its analysis state.
        workArea->disableTracksForSongLoad();
        workArea->setMainViewerDisplaying ((int) workspaceTree.getProperty (IDs::MainViewerDisplaying, 0));
    }
    if (! workspaceTree.getChildWithName (IDs::Layout).isValid())
        workspaceTree.appendChild (juce::ValueTree (IDs::Layout), nullptr);
}

void MainWindow::updatePlayhead()
{
    // A position from before the last seek (the previous song's, on a busy
    // machine) would move the playhead back there or pass for the new song's end.
    if (player == nullptr || mainComponent == nullptr || ! player->isPlaying() || player->isSeekPending())
        return;

    // Runs on every vertical blank: the models come from the content, not a lookup.
    auto& transport = mainComponent->transport;

    // The flag is up only while the playhead is written and the listeners run. It is down again
    // before the end check, so the gotoStart command there runs without it.
    player->setUpdatingPlayhead (true);
    const double t = player->getPlayPositionSeconds();
    if (t != transport.playheadTime.get())
    {
        const double old = transport.playheadTime.get();
        transport.playheadTime = clampTimeToAudioLength (t, (double) mainComponent->audio.audioLength.get());
        // Read back from the property, so the comparison below uses the clamped value.
        const double now = transport.playheadTime.get();
        // Tells the loop's own wrap from other backward jumps by how close to the loop's end the
        // playhead was. For a loop from 10 s to 14 s, going from 13.9 to 10.05 counts, as 13.9 +
        // 0.2 lies beyond 14; going from 12 to 10 does not.
        if (transport.isLooping.get() && old - now > 0.001 && old + 0.2 > transport.loopRegion.get().getEnd())
        {
            // The audio is already there; seeks the listeners make (a loop
            // moved on at the end of a run) still go to it.
            auto& communicator = player->getCommunicator();
            communicator.setFollowingAudio (true);
            transport.playheadJumpedToTime = t;
            communicator.setFollowingAudio (false);
            transport.listeners.call ([] (TransportModel::Listener& l) { l.loopPassFinished(); });
        }
    }
    player->setUpdatingPlayhead (false);

    // A looping transport is left out, so a loop that reaches the end of the audio does not stop
    // playback.
    if (player->isNearEndOfSource (500) && ! transport.isLooping.get())
    {
        if (commandManager != nullptr)
        {
            // The false makes each command run before the next line, so playback is paused and
            // sent to the start before notifySongEnded is called.
            commandManager->invokeDirectly (CommandIDs::pausePlaying, false);
            commandManager->invokeDirectly (CommandIDs::gotoStart, false);
        }
        player->notifySongEnded();
    }
}

// The argument is ignored, as the title comes from the document. Without a song the title is the
// application's name alone.
void MainWindow::valueChanged (juce::Value&)
{
    setName (titleFor (currentSong != nullptr ? currentSong->getDocumentTitle() : juce::String()));
}

void MainWindow::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.addArray (CommandTable::mainWindowCommands());
}

void MainWindow::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    // Gathered afresh at each query, which is why a change of song has to be followed by
    // commandStatusChanged.
    CommandState state;
    state.hasCurrentSong = currentSong != nullptr;
    if (auto* app = TheApp::getInstance())
        state.countInActive = app->metronomeModel.countInRunning;
    CommandTable::getCommandInfo (id, state, info);
}

// True means the command was handled here, even when there was no song or the save failed; false
// lets the manager try the next target.
bool MainWindow::perform (const InvocationInfo& info)
{
    if (info.commandID == CommandIDs::saveSong)
    {
        // The flags ask for no overwrite warning, a file chooser if the song has no file yet, and
        // no message from JUCE. A save the user cancelled is kept apart by wasSaveCancelled and
        // gets no error message.
        if (currentSong != nullptr
            && currentSong->saveAs (currentSong->getFile(), false, true, false) == juce::FileBasedDocument::failedToWriteToFile
            && ! currentSong->wasSaveCancelled())
            UserPrompt::get().showMessage ("Error writing to file...",
                                           "An error occurred while trying to save \"" + currentSong->getDocumentTitle()
                                               + "\" to the file: \n" + currentSong->getFile().getFullPathName(),
                                           UserPrompt::Icon::warning);
        return true;
    }
    if (info.commandID == CommandIDs::saveSongCopyTo)
    {
        if (currentSong != nullptr)
            saveSongCopy();
        return true;
    }
    return false;
}

// Needs a current song; perform checks for one before calling.
void MainWindow::saveSongCopy()
{
    const auto ownFile = currentSong->getFile();
    // The chooser asks before it lets an existing file be replaced.
    const auto target = UserPrompt::get().chooseFileToSave ("Save Copy To...", ownFile, "*.song");
    if (target == juce::File())
        return;
    // A successful saveAs makes the target the document's own file. The original file and the
    // last-opened entry are therefore put back, so that the next plain save goes to the song and
    // not to its copy.
    const auto result = currentSong->saveAs (target, false, false, false);
    currentSong->setFile (ownFile);
    currentSong->setLastDocumentOpened (ownFile);
    if (result == juce::FileBasedDocument::failedToWriteToFile)
        UserPrompt::get().showMessage ("Save failed!", "Couldn't save the file:\n" + ownFile.getFullPathName(),
                                       UserPrompt::Icon::warning);
}

void MainWindow::attachOpenGL()
{
    // Already attached to this window, so there is nothing to do and a running check is not
    // restarted.
    if (openGLContext.getTargetComponent() == this)
        return;
    // Cleared before attaching, because the render thread may report its start at any moment after
    // that; clearing it later could erase the report.
    openGLCheck.started = false;
    try
    {
        openGLContext.attachTo (*this);
    }
    catch (...)
    {
        juce::Logger::writeToLog ("Exception caught attempting initialize OpenGL");
        openGLContext.detach();
    }
    if (openGLContext.getRawContext() == nullptr && ! openGLContext.isAttached())
    {
        openGLFailed();
        return;
    }
    // Work handed to a render thread that never starts would never finish,
    // and detaching waits for it: only the renderer's start is watched.
    openGLCheck.waiting = true;
    // 150 ticks of 100 ms give the renderer 15 seconds, counted only while the window is showing.
    openGLCheck.ticksLeft = 150;
    openGLCheck.startTimer (100);
}

// Clearing the setting at the end also keeps later starts from trying OpenGL again. That change
// calls valueTreePropertyChanged, which finds the context already detached and attaches nothing.
void MainWindow::openGLFailed()
{
    openGLCheck.stopTimer();
    openGLCheck.waiting = false;
    juce::Logger::writeToLog ("Attempted to use OpenGL but failed to initialize properly");
    if (openGLContext.isAttached())
        openGLContext.detach();
    settingsTree.setProperty (IDs::UseOpenGL, false, nullptr);
}

// Being attached is not enough: the context counts as running only once the renderer has reported
// its start. That report comes from the render thread, hence the atomic load.
bool MainWindow::isOpenGLRunning() const
{
    return openGLContext.isAttached() && openGLCheck.started.load();
}

void MainWindow::OpenGLCheck::timerCallback()
{
    // The check ends itself, either because the renderer has started or because nobody is waiting
    // any more.
    if (! waiting || started.load())
    {
        waiting = false;
        return stopTimer();
    }
    // A hidden or minimised window renders nothing: its time does not count.
    if (! window.isShowing())
        return;
    if (--ticksLeft <= 0)
        window.openGLFailed();
}

// Commands that perform turns down go on to the first command target among the window's parents;
// when that chain ends, JUCE tries the application object.
juce::ApplicationCommandTarget* MainWindow::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

// Only the first of several dropped files is opened.
void MainWindow::filesDropped (const juce::StringArray& files, int, int)
{
    if (auto* app = TheApp::getInstance())
        app->openFiles (juce::File (files.isEmpty() ? juce::String() : files[0]));
}

// A listener on a ValueTree also hears of changes in its children, so the property's name is the
// filter. The context is detached for either value, which means that switching on always starts
// with a new attachment and its own start check.
void MainWindow::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property != IDs::UseOpenGL)
        return;
    openGLCheck.stopTimer();
    if (openGLContext.isAttached())
        openGLContext.detach();
    if ((bool) tree.getProperty (IDs::UseOpenGL, false))
        attachOpenGL();
}
