// The main component itself: the models it finds once, the control bar and
// workspace it lays out, the settings it follows, and the state the command
// rules read.
#include "application/MainComponent.h"
#include "application/TheApp.h"

#include "beats/AlgoController.h"
#include "rt/DspProcessor.h"
#include "audio/SongAudioPlayer.h"
#include "document/AppSettings.h"
#include "song/SongDocument.h"
#include "library/SongInfoDataModel.h"
#include "music/ChordsDataModel.h"
#include "music/PhraseTrainerDataModel.h"

// Builds the main view in two stages and keeps it in step with the settings store. The references
// are bound first, since the control bar takes several of them; the workspace follows in the body,
// because it needs the layout tree. From then on JUCE asks for command details, and each answer
// comes from a new CommandState filled from the models, the workspace and the current song. Until
// the workspace exists, and again once the destructor has released it, getWorkArea gives null, so
// layout and state code test for that.
MainComponent::MainComponent (juce::ApplicationCommandManager& manager, SongAudioPlayer* songPlayer,
                              AppSettings* appSettings, TransportModel& transportModel, BeatsDataModel& barsModel, DspDataModel& dspModel,
                              ViewAreaDataModel& viewAreaModel)
    : transport (transportModel),
      bars (barsModel),
      phraseTrainer (TheApp::getModels().Get<PhraseTrainerDataModel> ("PhraseTrainer")),
      player (songPlayer),
      viewArea (viewAreaModel),
      dsp (dspModel),
      audio (TheApp::getModels().Get<AudioDataModel> ("Audio")),
      chords (TheApp::getModels().Get<ChordsDataModel> ("Chords")),
      metronome (TheApp::getModels().Get<MetronomeDataModel> ("Metronome")),
      sections (TheApp::getModels().Get<SectionsDataModel> ("Sections")),
      notes (TheApp::getModels().Get<NotesDataModel> ("Markers")),
      pianoBar (TheApp::getModels().Get<PianoBarDataModel> ("PianoBar")),
      playlists (TheApp::getModels().Get<PlaylistsDataModel> ("Playlists")),
      songInfoModel (TheApp::getModels().Get<SongInfoDataModel> ("SongInfo")),
      stems (TheApp::getModels().Get<StemsDataModel> ("Stems")),
      songSheet (TheApp::getModels().Get<SongSheetDataModel> ("SongSheet")),
      lyric (TheApp::getModels().Get<LyricDataModel> ("Lyric")),
      analyzers (TheApp::getInstance()->analyzers),
      controlBar (TheApp::getInstance()->getContext(), dspModel, transportModel, barsModel, chords, metronome,
                  TheApp::getModels().Get<KeyTrainerDataModel> ("KeyTrainer"), manager),
      commandManager (manager)
{
    settings = appSettings;
    // Without settings the tree stays invalid, and an invalid tree answers getProperty with the
    // fallback given.
    if (settings != nullptr)
    {
        settingsTree = settings->settingsTree;
        // JUCE ties a listener to this ValueTree object, not to the data it shares with other
        // copies, so the tree has to be kept as a member for as long as changes are followed.
        settingsTree.addListener (this);
    }
    // A missing property or a missing store gives true here, although the field starts as false in
    // its declaration.
    keysControlNotes = (bool) settingsTree.getProperty (IDs::ASD_KeysControlNotes, true);

    setWantsKeyboardFocus (true);
    addAndMakeVisible (controlBar);
    setOpaque (true);

    const auto userArea = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // At most 1280 x 720, less on a small display. setSize calls resized at once, while workspace
    // is still null, which is one reason for the null test there.
    setSize (juce::jmin (userArea.getWidth(), 1280), juce::jmin (userArea.getHeight(), 720));

    juce::ValueTree layoutTree;
    if (settings != nullptr)
        layoutTree = settings->layoutTree;
    // With no settings the workspace is given an invalid layout tree.
    workspace = std::make_unique<WorkspaceComponent> (layoutTree, settings, audio, dsp, transport);
    addAndMakeVisible (*workspace);

    // The application holds a plain pointer into the workspace without owning it; the destructor
    // takes it back.
    if (auto* app = TheApp::getInstance())
        app->workArea = workspace->mainPanels.workArea.get();
    // The work area chose its viewer while it was made, before its host could
    // reach this control bar: the bar's viewer buttons are set from it here.
    auto& area = *workspace->mainPanels.workArea;
    controlBar.showViewerButtons (area.getMainViewerDisplaying(), area.isWaveformViewerAllowed());

    // The workspace was added after setSize, and the size does not change again here, so without
    // this call it would keep empty bounds until the window is next resized.
    resized();
}

MainComponent::~MainComponent()
{
    // This must come before the workspace is released, while the two pointers can still be
    // compared. The pointer is cleared only when it is this component's own work area, so one set
    // by another main component stays.
    if (auto* app = TheApp::getInstance())
        if (workspace != nullptr && app->workArea == workspace->mainPanels.workArea.get())
            app->workArea = nullptr;
    // reset makes the pointer null before it deletes the object, so anything that calls
    // getWorkArea during the teardown gets null and not a half-destroyed workspace.
    workspace.reset();
    countInOverlay.reset();
    settingsTree.removeListener (this);
}

void MainComponent::resized()
{
    // The bar gives way when the window is lower than 80, so the workspace height cannot go
    // negative: a height of 720 leaves 640 below the bar, a height of 50 gives the bar 50 and the
    // workspace 0.
    const int top = juce::jmin (getHeight(), controlBarHeight);
    controlBar.setBounds (0, 0, getWidth(), top);
    if (workspace != nullptr)
        workspace->setBounds (0, top, juce::jmax (getWidth(), 0), getHeight() - top);
}

void MainComponent::lookAndFeelChanged()
{
    // JUCE sends this change down one component tree; other top-level windows are outside it and
    // have to be told separately.
    if (auto* app = TheApp::getInstance())
        app->passLookAndFeelChangeToWindows();
    // A theme change moves the label colours derived from the cover.
    songInfoModel.makeLabelColours (songInfoModel.getTrackInfo().get());
}

juce::ApplicationCommandTarget* MainComponent::getNextCommandTarget()
{
    // The search goes up through the parents, so a command not taken here can reach the window
    // that holds this component.
    return findFirstTargetParentComponent();
}

// Also called, before setProperty returns, for writes made by this component itself;
// performToggles has set the field by then, so the same value is stored again. A removed property
// falls back to true, as in the constructor.
void MainComponent::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property == IDs::ASD_KeysControlNotes)
        keysControlNotes = (bool) tree.getProperty (IDs::ASD_KeysControlNotes, true);
}

WaveformWorkArea* MainComponent::getWorkArea() const
{
    return workspace != nullptr ? workspace->mainPanels.workArea.get() : nullptr;
}

// Gives an invalid tree when there is no store, so readers get their fallback and writers have to
// test isValid first.
juce::ValueTree MainComponent::appSettingsTree() const
{
    return settings != nullptr ? settings->settingsTree : juce::ValueTree();
}

bool MainComponent::settingFlag (const juce::Identifier& key, bool fallback) const
{
    return (bool) appSettingsTree().getProperty (key, fallback);
}

void MainComponent::setSettingFlag (const juce::Identifier& key, bool value)
{
    // Without a store the value is dropped silently. The null undo manager keeps settings changes
    // out of the undo history.
    auto tree = appSettingsTree();
    if (tree.isValid())
        tree.setProperty (key, value, nullptr);
}

//==============================================================================
void MainComponent::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.addArray (CommandTable::mainComponentCommands());
}

void MainComponent::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    // Each query takes its own snapshot, so ticks and enabled states follow the live models. JUCE
    // asks often and for one command at a time, so getCommandState should stay quick and free of
    // side effects.
    CommandTable::getCommandInfo (id, getCommandState(), info);
}

CommandState MainComponent::getCommandState() const
{
    // Fields whose source is absent keep the defaults of CommandState; the has... flags tell the
    // rules which groups were filled in.
    CommandState s;
    s.playState = (int) transport.playState.get();
    s.looping = transport.isLooping.get();
    s.countInActive = metronome.countInRunning;

    s.hasCurrentSong = currentSong != nullptr;
    s.hasWorkspace = workspace != nullptr;
    auto* workArea = getWorkArea();
    s.hasWorkArea = workArea != nullptr;

    if (currentSong != nullptr)
    {
        auto& undo = currentSong->getUndoManager();
        s.canUndo = undo.canUndo();
        s.canRedo = undo.canRedo();
        s.undoDescription = undo.getUndoDescription();
        s.redoDescription = undo.getRedoDescription();
    }
    // The analysis commands are given back only when no analysis run is active.
    s.analysisRunning = ! analyzers.areCommandsEnabled();
    // Both fields carry the same flag: a running analysis counts as automatic here.
    s.autoAnalysisActive = s.analysisRunning;
    s.sectionAnalysisRunning = analyzers.isSectionAnalysisRunning();

    s.sectionsAutoExpand = sections.getAutoExpand();
    s.chordNotation = chords.chordNotationFormat.get();
    // The fallbacks differ: with nothing stored, clicking plays chords, while automatic playing
    // and tidying are off.
    s.clickPlaysChords = settingFlag (SettingsKeys::ClickPlaysChords, true);
    s.autoPlayChords = settingFlag (SettingsKeys::AutoPlayChords, false);
    s.autoTidyChords = settingFlag (IDs::AutoTidyChords, false);

    if (workspace != nullptr)
    {
        s.sidePanelDocked = workspace->sidePanelDocked.get();
        s.bottomPanelVisible = workspace->bottomPanelVisible.get();
    }
    if (workArea != nullptr)
    {
        s.timeSignatureTrackVisible = workArea->isTrackVisible (WaveformWorkArea::timeSignatureTrack);
        s.sectionTrackVisible = workArea->isTrackVisible (WaveformWorkArea::sectionTrack);
        s.subSectionTrackVisible = workArea->isTrackVisible (WaveformWorkArea::subSectionTrack);
        s.chordTrackVisible = workArea->isTrackVisible (WaveformWorkArea::chordTrack);
        s.noteTrackVisible = workArea->isTrackVisible (WaveformWorkArea::noteTrack);
        s.lyricTrackVisible = workArea->isTrackVisible (WaveformWorkArea::lyricTrack);
        s.mainViewerMode = workArea->getMainViewerDisplaying();
        s.noteTrackHasMarkers = workArea->getNumMarkers (WaveformWorkArea::noteTrack) > 0;
        s.stemsShown = workArea->isShowingStems();
        s.stemsAsMono = workArea->getStemsAsMono();
        s.stemsColourBackground = workArea->getStemsColourBackground();
    }
    s.pianoBarShown = pianoBar.shown.get();
    s.autoScrollType = (int) viewArea.autoScrollType.get();

    // Counted in the notes model, so it is filled in even without a work area, unlike
    // noteTrackHasMarkers above.
    s.songHasNoteMarkers = notes.getNumNotes() > 0;
    s.keysControlNotes = keysControlNotes;
    s.spacebarPlaysFromLast = transport.spacebarPlaysFromLast;
    const auto barList = bars.bars();
    // No list and an empty list both count as having no bar lines.
    s.hasBarLines = barList != nullptr && ! barList->empty();
    s.showGrid = bars.getShowGrid();
    // The region is read once so that both edges belong to the same loop. With audio of length 30,
    // a region from 0 to 10 gives false for the start test and true for the end test; one from 0
    // to 30 gives false for both.
    const auto inner = transport.loopInnerRegion.get();
    s.loopStartsAfterZero = inner.getStart() > 0.0f;
    s.loopEndsBeforeAudioEnd = (double) inner.getEnd() < (double) audio.audioLength.get();
    s.phraseTrainerEnabled = phraseTrainer.enabled.get();

    s.canPlayPreviousSong = playlists.canPlayPreviousSong();
    s.canPlayNextSong = playlists.canPlayNextSong();
    s.randomPlay = playlists.getRandomize();
    s.autoAdvance = playlists.getAutoAdvance();
    // Songs are counted only once an active playlist is known to exist.
    s.activePlaylistHasSongs = playlists.hasActivePlaylist() && playlists.getNumActiveSongs() > 0;
    return s;
}

void MainComponent::invokeAsync (juce::CommandID command)
{
    // The framework walks the target chain (main component, main window,
    // application) and posts the command to the first target that takes it.
    juce::ApplicationCommandTarget::InvocationInfo info (command);
    info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::direct;
    // The second argument makes the call asynchronous: a target is chosen now, but its perform
    // runs later from the message loop, where the song test is made again.
    invoke (info, true);
}
