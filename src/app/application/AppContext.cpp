/*
 * Answers the questions and requests of the song document, data models, views and dialogs out of
 * the shared application object, so that they can work against host interfaces. Each call looks up
 * the state in app afresh and caches nothing here. The main window, player, song and work area may
 * be absent, and the methods that test for this then do nothing or return a neutral value such as
 * null, false, zero or an empty tree. Settings normally come through settings(), which turns null
 * once app.settingsClosed is set, while the audio device methods read app.settings directly.
 */
#include "application/AppContext.h"

#include "application/MainComponent.h"
#include "application/MainWindow.h"
#include "application/TheApp.h"
#include "application/WebLinks.h"
#include "application/WorkspaceComponent.h"
#include "audio/DspCommunicator.h"
#include "audio/SongAudioPlayer.h"
#include "document/AppSettings.h"
#include "core/CommandIDs.h"
#include "core/SafeXmlReader.h"
#include "song/SongDocument.h"
#include "core/DataModelStore.h"
#include "browser/PlaylistMenuHelpers.h"
#include "lyricview/LyricMarkerTrack.h"
#include "lyricview/LyricTitleAlbumArtistDialog.h"
#include "markers/ChordMarker.h"
#include "browser/SongInfoDialog.h"
#include "markers/ChordMarkerTrack.h"
#include "markers/MarkerEditWindows.h"
#include "markers/NotesMarkerTrack.h"
#include "markers/SectionMarker.h"
#include "markers/SectionMarkerTrack.h"
#include "markers/SimplifyChords.h"
#include "markers/TimeSigMarkerTrack.h"
#include "music/TimeSignatureDataModel.h"
#include "views/BarTrack.h"
#include "views/MarkerTrack.h"
#include "views/WaveformWorkArea.h"

//==============================================================================
// SongDocumentHost
// None once shut-down has written them: what closes after that stores nothing.
AppSettings* AppContext::settings() { return app.settingsClosed ? nullptr : app.settings.get(); }

juce::ResizableWindow* AppContext::mainWindow() { return app.mainWindow.get(); }

// Null until there is a main window, even though the command manager has its mappings on its own;
// keyMappings() returns them without that condition.
juce::KeyListener* AppContext::mainWindowKeyMappings()
{
    return app.mainWindow != nullptr ? app.commandManager.getKeyMappings() : nullptr;
}
DataModelStore& AppContext::models() { return app.models; }
AnalysisCommands& AppContext::analyzers() { return app.analyzers; }

void AppContext::commandPlay()
{
    // The true makes the call asynchronous: the command is posted to the message loop, so playback
    // has not yet been resumed when this returns.
    app.getCommandManager().invokeDirectly (CommandIDs::playResume, true);
}

void AppContext::showWaveform()
{
    app.getCommandManager().invokeDirectly (CommandIDs::showWaveform, true);
}

void AppContext::grabKeyboardFocus()
{
    // Both levels are tested because the window can exist without its main component.
    if (auto* window = app.getMainWindow(); window != nullptr && window->getMainComponent() != nullptr)
        window->getMainComponent()->grabKeyboardFocus();
}

void AppContext::setPlayerSource (bool isStems)
{
    if (auto* player = app.getPlayer())
        player->SetAudioSource (isStems);
}

// Writes position and length only when it returns true; on false the caller's variables keep their
// old values. The position comes from the player's processor and the length from its source, so a
// player with no source loaded counts as having no position.
bool AppContext::playerPosition (juce::int64& position, juce::int64& length)
{
    auto* player = app.getPlayer();
    if (player == nullptr || player->getSource() == nullptr)
        return false;
    position = (juce::int64) player->getProcessor().getPosition();
    length = player->getSource()->getTotalLength();
    return true;
}

void AppContext::setTracksEnabled (bool beats, bool chords, bool sections, bool key, bool enableLast)
{
    if (app.workArea != nullptr)
        app.workArea->setTracksEnabled (beats, chords, sections, key, enableLast);
}

bool AppContext::isLyricTrackVisible()
{
    return app.workArea != nullptr && app.workArea->isTrackVisible (WaveformWorkArea::lyricTrack);
}

void AppContext::showLyricTrack()
{
    if (app.workArea != nullptr)
        app.workArea->setTrackVisible (WaveformWorkArea::lyricTrack, true);
}

//==============================================================================
// PlaylistsDataModel::Host
juce::String AppContext::readSongFileInfo (const juce::File& songFile, juce::StringArray& names)
{
    SongFileInfo info;
    const auto audio = SongDocument::ReadSongFileInfo (songFile, &info, settings());
    // No audio file means failure: the result is empty and names is left untouched.
    if (audio == juce::File())
        return {};
    // Guarantees slots 0 to 2 for song, album and artist. An empty array grows to three entries,
    // while a longer one keeps whatever it holds from index 3 on.
    while (names.size() < 3)
        names.add ({});
    names.set (0, info.songName);
    names.set (1, info.albumNameMeta);
    names.set (2, info.artistNameMeta);
    return audio.getFullPathName();
}

bool AppContext::openSongFile (const juce::File& songFile, int startPlayingMode)
{
    // True only says that a document came back from the application; the document itself is not
    // passed on.
    return app.openSongFile (songFile, startPlayingMode) != nullptr;
}

juce::File AppContext::currentSongFile()
{
    auto song = app.getCurrentSongDocument();
    return song != nullptr ? song->getFile() : juce::File();
}

bool AppContext::isSongLoadPending()
{
    return app.getMainWindow() != nullptr && app.getMainWindow()->isSongPending();
}

// Finds or creates the song file belonging to an audio file or a folder of stems. A song file
// already on disk wins, so repeated calls for the same audio do not build a second one as long as
// the lookup finds the first. An empty File reports failure.
juce::File AppContext::songFileForAudio (const juce::File& audio)
{
    const auto existing = SongDocument::GetSongFileForAudioFile (audio, settings());
    if (existing.existsAsFile())
        return existing;

    // A temporary document used only to build and save the song file. It never becomes the
    // application's current song and is gone when this method returns.
    SongDocument document (*this, app.audioModel, nullptr, 0);
    if (audio.isDirectory())
    {
        const auto stems = PlaylistMenuHelpers::findAudioFilesInFolder (audio);
        // A folder without audio files stops here, before anything is created or saved.
        if (stems.empty())
            return {};
        document.CreateSongFileForExternalStems (stems);
    }
    else
    {
        document.CreateSongFileForAudio (audio);
    }
    // The path is returned only after the tree has been written, so a caller never receives the
    // name of a song file whose saving failed.
    return document.SaveTreeToFile().wasOk() ? document.getFile() : juce::File();
}

//==============================================================================
// AnalysisHost
MarkerLabelSets* AppContext::labelSets() { return &app.markerLabelSets; }
juce::ApplicationCommandManager& AppContext::commandManager() { return app.getCommandManager(); }

// The undo manager belongs to whichever song is current now, so ask again after a song change
// instead of keeping the pointer.
juce::UndoManager* AppContext::currentUndoManager()
{
    auto* song = app.currentSongDocument();
    return song != nullptr ? &song->getUndoManager() : nullptr;
}

void AppContext::runAllAlgorithms()
{
    if (auto* song = app.currentSongDocument())
        song->RunAllAlgorithms (true);
}

void AppContext::updateAnalyzerControls()
{
    if (auto* song = app.currentSongDocument())
        song->UpdateAnalyzerControls();
}

// Returns the name filter of the jobs that the given track monitors. Bar and marker tracks are
// different classes, but both convert to ProgressMonitorSite, so a single call at the end serves
// them. A missing work area or track gives an empty string.
juce::String AppContext::songTrackJobName (SongTrack track)
{
    auto* area = app.workArea;
    if (area == nullptr)
        return {};
    const ProgressMonitorSite* site = nullptr;
    switch (track)
    {
        case SongTrack::bars:     site = area->getBarTrack(); break;
        case SongTrack::chords:   site = area->getMarkerTrack (WaveformWorkArea::chordTrack); break;
        case SongTrack::sections: site = area->getMarkerTrack (WaveformWorkArea::sectionTrack); break;
    }
    return site != nullptr ? juce::String (site->getTaskNameFilter()) : juce::String();
}

bool AppContext::isTrackVisible (int trackType)
{
    return app.workArea != nullptr && app.workArea->isTrackVisible (trackType);
}

void AppContext::tidyUpTimings (int trackType, int resolution, bool undoable)
{
    if (app.workArea != nullptr)
        app.workArea->tidyUpTimings (trackType, resolution, undoable);
}

void AppContext::simplifyChords (bool undoable, bool allChords)
{
    if (app.workArea != nullptr)
        app.workArea->simplifyChords (undoable, allChords);
}

void AppContext::deleteSelectedTimeSignatures()
{
    // The conditional yields a null track when there is no work area, so this one test covers both
    // a missing work area and a missing track.
    if (auto* track = app.workArea != nullptr ? app.workArea->getMarkerTrack (WaveformWorkArea::timeSignatureTrack) : nullptr)
        track->deleteSelection();
}

void AppContext::addTrack (std::shared_ptr<ExtraMarkerTrack> track, const juce::String& title)
{
    if (app.workArea != nullptr)
        app.workArea->addTrack (std::move (track), title);
}

void AppContext::removeTrack (ExtraMarkerTrack* track)
{
    if (app.workArea != nullptr)
        app.workArea->removeTrack (track);
}

AnalysisHost::BarTrackState AppContext::barTrackState()
{
    // Stays default-constructed without a bar track. Otherwise the first value is true to say that
    // the track exists, followed by its two edit modes.
    BarTrackState state;
    if (auto* bars = app.workArea != nullptr ? app.workArea->getBarTrack() : nullptr)
        state = { true, bars->editBarTimesMode, bars->editFixedBpmMode };
    return state;
}

// The bar track's own menu items switch the modes as the commands do.
void AppContext::toggleEditBarTimes()
{
    if (auto* bars = app.workArea != nullptr ? app.workArea->getBarTrack() : nullptr)
        bars->handleMenuResult (BarTrack::editBarTimesItem);
}

void AppContext::toggleEditFixedBpm()
{
    if (auto* bars = app.workArea != nullptr ? app.workArea->getBarTrack() : nullptr)
        bars->handleMenuResult (BarTrack::editFixedBpmItem);
}

// The string argument is unnamed because it has no influence: the bar editor always opens for the
// looped regions.
void AppContext::editBarsInLoopRegion (const juce::String&)
{
    if (auto* bars = app.workArea != nullptr ? app.workArea->getBarTrack() : nullptr)
        bars->ShowBarEditorForLoopedRegions();
}

void AppContext::makeBarTrack (BarReferenceMarkerTrack& reference) { app.referenceTracks.makeBarTrack (reference); }
void AppContext::makeChordTrack (ChordReferenceMarkerTrack& reference) { app.referenceTracks.makeChordTrack (reference); }
void AppContext::makeSectionTrack (ExtraSectionMarkerTrack& reference) { app.referenceTracks.makeSectionTrack (reference); }

void AppContext::showGenerateStemsDialog()
{
    // The same dialog as the mixer page's.
    auto* window = app.getMainWindow();
    // Walks from window to main component to workspace and tests every link, since the mix panel
    // can only be reached when all three exist.
    if (auto* main = window != nullptr ? window->getMainComponent() : nullptr; main != nullptr && main->workspace != nullptr)
        main->workspace->mainPanels.bottomPanel.mixPanel.ShowGenerateStemsDialog();
}

void AppContext::revealStemFolder()
{
    // The stem cache when it holds this song's stems, else the folder beside the song.
    const juce::String folder (app.stemsModel.getStemFolder (true));
    // juce::File must be built from an absolute path, so an empty or relative one is dropped
    // first. openFolder() then makes its own check that the folder exists.
    if (folder.isNotEmpty() && juce::File::isAbsolutePath (folder))
        WebLinks::openFolder (juce::File (folder));
}

//==============================================================================
// ChordsDataModel::Neighbours and SectionsDataModel::Neighbours

// Analysed chords and sections reach the song's end, not a default second.
// A song's lists are fitted when it is activated, before its audio loads: the
// view's total range is the song's own by then, the audio's length still the
// previous song's or none.
double AppContext::songLength() { return app.viewAreaModel.totalRange.get().getEnd(); }
double AppContext::audioLength() { return (double) app.audioModel.audioLength.get(); }

int AppContext::chordNotationFormatSetting()
{
    auto* s = settings();
    // Format 0 stands in when the settings are closed or were never created.
    return s != nullptr ? AppSettings::GetChordNotationFormat (s->settingsTree) : 0;
}

int AppContext::simplifyChordsSetting()
{
    auto* s = settings();
    // The fallback of 2 appears twice on purpose: once for settings without this property and once
    // for no settings at all. Change both together, or the answer would differ during shut-down.
    return s != nullptr ? (int) s->settingsTree.getProperty (IDs::SimplifyChords, 2) : 2;
}

// Works on the caller's own marker list; without a section label set the colours stay as they are.
void AppContext::applyLabelColours (juce::ValueTree& markerList)
{
    if (auto set = app.markerLabelSets.sectionLabelSet)
        set->applyColoursToMarkers (markerList);
}

//==============================================================================
// PianoBarDataModel::ChordSource
std::vector<PianoBarDataModel::ChordMarker> AppContext::chordMarkers()
{
    // Copies the start time and text out of each marker, so the result does not depend on the
    // track afterwards. Markers keep the track's order, null entries are skipped, and a missing
    // chord track gives an empty list.
    std::vector<PianoBarDataModel::ChordMarker> markers;
    if (auto* track = app.workArea != nullptr ? app.workArea->getMarkerTrack (WaveformWorkArea::chordTrack) : nullptr)
        for (int i = 0; i < track->getNumMarkers(); ++i)
            if (auto* marker = track->getMarker (i))
                markers.push_back ({ (double) marker->startTime.get(), marker->markerText.get() });
    return markers;
}

// Reads the value held by the chord track in the work area, while chordTranspose() asks the chords
// model. It gives 0 when there is no such track or when it is not a ChordMarkerTrack.
int AppContext::chordTrackTransposition()
{
    auto* track = app.workArea != nullptr ? app.workArea->getMarkerTrack (WaveformWorkArea::chordTrack) : nullptr;
    auto* chords = dynamic_cast<ChordMarkerTrack*> (track);
    return chords != nullptr ? chords->m_transpose : 0;
}

bool AppContext::autoPlayChords()
{
    auto* s = settings();
    return s != nullptr && s->getAutoPlayChords();
}

//==============================================================================
// PitchDataModel::Neighbours
juce::ValueTree AppContext::stemsTree() { return app.stemsModel.getStemsTree(); }
// Reports the model's enabled flag, not the presence of files; stemFilesOnDisk() counts those. The
// two can therefore disagree.
bool AppContext::songHasStems() { return app.stemsModel.stemsEnabled.get(); }
bool AppContext::stemFilesOnDisk() { return app.stemsModel.countStemFilesOnDisk() > 0; }

//==============================================================================
// SongSheetDataModel::Neighbours
int AppContext::chordTranspose() { return app.chordsModel.getTranspose(); }

juce::ValueTree AppContext::songSheetSettings()
{
    // The tree shares its data with the settings, so changes made through it reach them. Once they
    // are closed, the caller gets an invalid tree instead, from which properties read as missing.
    auto* s = settings();
    return s != nullptr ? s->songSheetTree : juce::ValueTree();
}

//==============================================================================
// MixPanel::Host
bool AppContext::showStemsView()
{
    auto* area = app.workArea;
    // False covers three cases: no work area, a work area not on screen, and stems already shown.
    // In none of them is a command sent.
    if (area == nullptr || ! area->isShowing() || area->isShowingStems())
        return false;
    // Invoked asynchronously, so true means that the switch was requested; the work area may still
    // show its former view when the caller continues.
    app.getCommandManager().invoke (juce::ApplicationCommandTarget::InvocationInfo (CommandIDs::showStems), true);
    return true;
}

//==============================================================================
// WaveformViewHost
SongAudioPlayer* AppContext::player() { return app.getPlayer(); }
ProgressMonitoredThreadPool* AppContext::jobPool() { return app.threadPool.get(); }
juce::ApplicationCommandManager* AppContext::commands() { return &app.getCommandManager(); }

// After settings() has gone null this returns an invalid tree, so callers must be able to work
// with default values.
juce::ValueTree AppContext::settingsTree()
{
    auto* s = settings();
    return s != nullptr ? s->settingsTree : juce::ValueTree();
}

juce::ValueTree AppContext::uiStateTree()
{
    auto* s = settings();
    return s != nullptr ? s->uiStateTree : juce::ValueTree();
}

bool AppContext::isSongOpen() { return app.getCurrentSongDocument() != nullptr; }
// Gives the view under its own type, while waveformView() returns the same object as a plain
// Component.
WaveformView* AppContext::workAreaView() { return app.workArea != nullptr ? app.workArea->getWaveformView() : nullptr; }

void AppContext::showLabelSetEditor (const juce::String& title, std::shared_ptr<MarkerLabelSet> set, juce::Component* track,
                                     juce::Component* centreAround, const juce::String& toggleText, LabelSetClosed onClose,
                                     const juce::String& presetFolder)
{
    // The label set and the closing callback are moved on, so neither may be used here after this
    // call.
    MarkerEditWindows::showLabelSetEditor (*this, title, std::move (set), track, centreAround, toggleText, std::move (onClose),
                                           presetFolder);
}

//==============================================================================
// MarkerTrackHost

void AppContext::markerTrackDeleted (MarkerTrack& track)
{
    if (app.workArea != nullptr)
        app.workArea->trackDeleted (&track);
}

MarkerTrack* AppContext::siblingTrack (Sibling which)
{
    if (app.workArea == nullptr)
        return nullptr;
    switch (which)
    {
        case Sibling::section:    return app.workArea->getMarkerTrack (WaveformWorkArea::sectionTrack);
        case Sibling::subSection: return app.workArea->getMarkerTrack (WaveformWorkArea::subSectionTrack);
        case Sibling::chord:      return app.workArea->getMarkerTrack (WaveformWorkArea::chordTrack);
        case Sibling::note:       return app.workArea->getMarkerTrack (WaveformWorkArea::noteTrack);
    }
    // Reached only by a value outside the four cases, which is treated like a missing track.
    return nullptr;
}


WaveformWorkArea* AppContext::workArea() { return app.workArea; }

void AppContext::zoomToFit (juce::CommandID command, double time)
{
    // Forwards the command and time only when a main component exists to do the zooming.
    if (auto* window = app.getMainWindow(); window != nullptr && window->getMainComponent() != nullptr)
        window->getMainComponent()->zoomToFit (command, time);
}

MarkerEditControl* AppContext::makeEditControl (MarkerTrack& track) { return MarkerEditWindows::makeEditControl (track); }
bool AppContext::showsEditDialogs() { return true; }

std::unique_ptr<juce::Component> AppContext::openEditDialog (MarkerTrack& track, MarkerEditControl* control,
                                                             std::vector<GenericMarker*>& markers, int mode)
{
    return MarkerEditWindows::openEditDialog (track, control, markers, mode);
}

void AppContext::refreshEditDialog (juce::Component& window, std::vector<GenericMarker*>& markers, int mode)
{
    MarkerEditWindows::refreshEditDialog (window, markers, mode);
}

void AppContext::finishEditDialog (juce::Component& window) { MarkerEditWindows::finishEditDialog (window); }

//==============================================================================
// BarTrackHost
PhraseTrainerDataModel& AppContext::phraseTrainer() { return app.phraseTrainerModel; }
KeyTrainerDataModel& AppContext::keyTrainer() { return app.keyTrainerModel; }
MetronomeDataModel& AppContext::metronome() { return app.metronomeModel; }

bool AppContext::barEditingAllowed()
{
    // Two separate conditions: a running beat analysis blocks bar editing even while the analysis
    // commands are enabled.
    return app.analyzers.areCommandsEnabled() && ! app.analyzers.isBeatAnalysisRunning();
}

void AppContext::barTrackDeleted (BarTrack& track)
{
    if (app.workArea != nullptr)
        app.workArea->trackDeleted (&track);
}

juce::Component* AppContext::waveformView()
{
    return app.workArea != nullptr ? (juce::Component*) app.workArea->getWaveformView() : nullptr;
}

//==============================================================================
// WorkAreaHost
juce::ApplicationCommandTarget* AppContext::mainCommandTarget()
{
    auto* window = app.getMainWindow();
    // The main component itself is the command target, so there is none before it exists.
    return window != nullptr ? window->getMainComponent() : nullptr;
}

bool AppContext::songHasExternalStem()
{
    auto song = app.getCurrentSongDocument();
    // A song tree without this property counts as having no external stem.
    return song != nullptr && (bool) song->getSongTree().getProperty (IDs::externalStem, false);
}

void AppContext::showViewerButtons (int viewer, bool waveformAllowed)
{
    auto* window = app.getMainWindow();
    // The control bar is a part of the main component, so the request is dropped until that
    // component exists.
    if (auto* main = window != nullptr ? window->getMainComponent() : nullptr)
        main->controlBar.showViewerButtons (viewer, waveformAllowed);
}

void AppContext::simplifyChordTrack (MarkerTrack& chordTrack, bool undoable, bool allChords)
{
    // Acts on the track passed in, whereas simplifyChords() leaves the choice of track to the work
    // area.
    SimplifyChords (&chordTrack, undoable, allChords);
}

// The marker kinds of the layers above the views; the work area's host is this context.
std::unique_ptr<MarkerTrack> AppContext::makeTrack (const WorkAreaTrackFactory::Values& v)
{
    using Kind = WorkAreaTrackFactory::Kind;
    // Chooses the concrete track class by kind and hands the result's ownership to the caller. A
    // new kind needs a case here, otherwise the caller receives an empty pointer.
    switch (v.kind)
    {
        case Kind::chord:
            return std::make_unique<ChordMarkerTrack> (*this, v.tree, v.typeName, v.timeline, createChordMarker, "Chord");
        case Kind::notes:
            return std::make_unique<NotesMarkerTrack> (*this, v.tree, v.timeline, v.labelSet);
        // Sections and subsections share one class and differ only in the tree, type name and
        // marker name carried in v.
        case Kind::section:
        case Kind::subSection:
            return std::make_unique<SectionMarkerTrack> (*this, v.tree, v.typeName, v.timeline, SectionMarker::make,
                                                         v.markerName);
        case Kind::timeSignature:
            // Takes its data model from v.models under a fixed name, unlike the other kinds built
            // here, which work on v.tree.
            return std::make_unique<TimeSigMarkerTrack> (*this, v.models.Get<TimeSignatureDataModel> ("TimeSignatures"),
                                                         v.timeline);
        case Kind::lyric:
            // The lyric track picks what it needs from the whole set of values, and does not
            // receive this context as a separate argument.
            return LyricMarkerTrack::make (v);
    }
    return {};
}

//==============================================================================
// SettingsDialogHost
AppTheme* AppContext::theme() { return app.theme.get(); }
juce::KeyPressMappingSet* AppContext::keyMappings() { return app.commandManager.getKeyMappings(); }
// The main window serves as parent; without one the dialogs get null.
juce::Component* AppContext::dialogParent() { return app.mainWindow.get(); }
WaveformWorkArea* AppContext::settingsWorkArea() { return app.workArea; }

void AppContext::markerTracksScaleChanged()
{
    auto* main = app.mainWindow != nullptr ? app.mainWindow->getMainComponent() : nullptr;
    if (auto* workspace = main != nullptr ? main->workspace.get() : nullptr)
    {
        // The pane layout is updated first, since the resized() that follows places the components
        // by it. Calling resized() directly is needed because JUCE triggers it only when a
        // component's size changes, and a new scale leaves the outer bounds alone.
        workspace->mainPanels.updatePaneLayout();
        workspace->mainPanels.resized();
    }
    // Laid out after the panels around it, and tested separately because it is reached through its
    // own pointer.
    if (app.workArea != nullptr)
        app.workArea->resized();
}

void AppContext::bottomPanelScaleChanged()
{
    auto* main = app.mainWindow != nullptr ? app.mainWindow->getMainComponent() : nullptr;
    // The workspace pointer is null when the window, the main component or the workspace is
    // missing, so one test is enough.
    if (auto* workspace = main != nullptr ? main->workspace.get() : nullptr)
        workspace->applyBottomPanelScale();
}

//==============================================================================
// LyricDialogHost
juce::ValueTree AppContext::lyricDialogSettings()
{
    auto* appSettings = settings();
    return appSettings != nullptr ? appSettings->settingsTree : juce::ValueTree();
}

//==============================================================================
// PracticeHost
void AppContext::showToolWindow (juce::Component* content, const juce::String& title, juce::Point<int> position)
{
    // One floating window of ours, replaced on each opening.
    app.metronomeOptionsWindow.reset();
    // The owning pointer goes into the constructor and is not assigned here, so it must be empty
    // by now, hence the reset above. The content must not be null, as its size sets the window's:
    // content 300 wide gives 301. The position is passed as the address of this call's own
    // parameter, so it must not be kept by address.
    new FloatingToolWindow (*this, title, {}, content, app.metronomeOptionsWindow, false, content->getWidth() + 1,
                            content->getHeight(), 100, 50, 10000, 10000, false, {}, false, true, &position);
}

void AppContext::showAudioSettings (const juce::String& title) { app.showAudioSettings (title); }

void AppContext::editTimeSignatureAt (double time)
{
    if (app.workArea != nullptr)
        if (auto* track = app.workArea->getMarkerTrack (WaveformWorkArea::timeSignatureTrack))
            track->selectMarkerAtTime (time);
}

//==============================================================================
// SongInfoDataModel::Host
std::optional<SongInfoDataModel::DocumentNames> AppContext::currentDocumentNames()
{
    // During shut-down the document counts as absent even if it still exists, so callers see
    // nullopt and not names from a closing song.
    auto* doc = app.shuttingDown ? nullptr : app.currentSongDocument();
    if (doc == nullptr)
        return std::nullopt;
    // The last value is the bare file name, so "Intro.abc" would give "Intro", whatever song name
    // the document carries.
    return SongInfoDataModel::DocumentNames { doc->GetSongName(), doc->GetAlbumName(), doc->GetArtistName(),
                                              doc->getFile().getFileNameWithoutExtension() };
}

void AppContext::documentSongInfoChanged (SongInfoDataModel* model)
{
    if (auto* doc = app.currentSongDocument())
        doc->songInfoChanged (model);
}

void AppContext::updateDocumentNames (const juce::String& title, const juce::String& album, const juce::String& artist)
{
    // Ignored during shut-down. The final false is what separates this from fillEmptySongInfo(),
    // which makes the same call with true.
    if (auto* doc = app.shuttingDown ? nullptr : app.currentSongDocument())
        doc->UpdateSongInfo (title, album, artist, false);
}

void AppContext::showSongInfoDialog (const juce::String& dialogTitle, const juce::String& title, const juce::String& album,
                                     const juce::String& artist, SongInfoDataModel::DialogCallback callback)
{
    auto* appSettings = settings();
    // Gets an invalid tree for window positions when the settings are closed, so the dialog must
    // also open without a stored position.
    SongInfoDialog::ShowDialog (appSettings != nullptr ? appSettings->windowPosTree : juce::ValueTree(), dialogParent(),
                                dialogTitle, title, album, artist, std::move (callback));
}

//==============================================================================
// LyricDataModel::Host
LyricDataModel::SongTags AppContext::currentSongTags()
{
    LyricDataModel::SongTags tags;
    // Without a song all three tags stay empty. Album and artist are read from the song tree's own
    // properties, where a missing one turns into an empty string.
    if (auto song = app.getCurrentSongDocument())
    {
        tags.title = song->GetSongName();
        tags.album = song->getSongTree().getProperty (IDs::albumNameMeta).toString();
        tags.artist = song->getSongTree().getProperty (IDs::artistNameMeta).toString();
    }
    return tags;
}

void AppContext::fillEmptySongInfo (const juce::String& title, const juce::String& album, const juce::String& artist)
{
    // The final true is the only difference from the call in updateDocumentNames(), so the two
    // must not be swapped.
    if (auto song = app.getCurrentSongDocument())
        song->UpdateSongInfo (title, album, artist, true);
}

std::shared_ptr<MarkerLabelSet> AppContext::lyricLabelSet() { return app.markerLabelSets.lyricLabelSet; }

void AppContext::askTrackInfo (const juce::String& windowTitle, const juce::String& title, const juce::String& album,
                               const juce::String& artist, LyricDataModel::TrackInfoCallback callback)
{
    LyricTitleAlbumArtistDialog::ShowDialog (*this, windowTitle, title, album, artist, std::move (callback));
}

//==============================================================================
// StemsDataModel::Host
AudioDataModel* AppContext::stemsAudio() { return &app.audioModel; }
TransportModel* AppContext::stemsTransport() { return &app.transportModel; }
MetronomeDataModel* AppContext::stemsMetronome() { return &app.metronomeModel; }
SongInfoDataModel* AppContext::stemsSongInfo() { return &app.songInfoModel; }

void AppContext::postDspReset()
{
    // The reset is posted as a command to the player's communicator; without a player there is
    // nothing to reset and the request is dropped.
    if (app.player != nullptr)
        app.player->getCommunicator().postCommand (DspCommand::makeReset());
}

std::shared_ptr<MarkerLabelSet> AppContext::stemLabelSet() { return app.markerLabelSets.waveformLabelSet; }

//==============================================================================
// TransportModel::Host
bool AppContext::playerPrepared() { return app.getPlayer() != nullptr; }

//==============================================================================
// AudioEngine::Host
std::unique_ptr<juce::XmlElement> AppContext::readSavedDeviceState()
{
    // Bypasses settings(), so the saved state can still be read after settingsClosed is set. Null
    // means that there are no settings, no properties file or no readable value, and the caller
    // must then do without a saved device.
    auto* s = app.settings.get();
    if (s != nullptr && s->getPropertiesFile() != nullptr)
        return SafeXmlReader::getXmlValue (*s->getPropertiesFile(), SettingsKeys::AudioDeviceState);
    return nullptr;
}

// Dereferences app.settings without a test, so the settings must have been created before the
// audio engine asks and must outlive its last call.
juce::ValueTree AppContext::audioSettingsTree() { return app.settings->audioSettingsTree; }

//==============================================================================
// FileBrowser::Actions
void AppContext::openFile (const juce::File& file)
{
    // Opened one message-loop turn later, never inside the browser's mouse handling.
    juce::MessageManager::callAsync ([file]
    {
        // The application is looked up again when the callback runs, because it may have gone
        // since the post. The lambda captures only a copy of the file and not this context, so it
        // holds no pointer that could go stale.
        if (auto* running = TheApp::getInstance())
            running->openFiles (file);
    });
}

bool AppContext::isStemFolder (const juce::File& folder) { return app.stemsModel.isStemFolder (folder); }
