// The main component's command dispatch: the song gate, and the speed,
// panel, track, view, song-sheet, stem-display, toggle, playlist and edit
// families. Transport, navigation, loop and marker commands have their own files.
#include "application/MainComponent.h"
#include "application/TheApp.h"

#include "audio/SongAudioPlayer.h"
#include "document/AppSettings.h"
#include "core/ExplicitCommandState.h"
#include "song/SongDocument.h"

#include <cmath>

using namespace CommandIDs;
namespace Std = juce::StandardApplicationCommandIDs;

namespace
{
    // Tells the song gate in perform which commands may run with no song open. The ranges rest on
    // the numeric order of the command ids: an id inserted between two range ends is let through
    // without being named here, and one moved outside them starts to need a song.
    bool worksWithoutSong (juce::CommandID id)
    {
        return id == toggleSidePanel || (id >= toggleBottomPanel && id <= toggleExtControlTrack)
               || id == toggleSubSectionTrack || (id >= showWaveform && id <= showAnalyzersPanel)
               || (id >= toggleLyricTrack && id <= mainWindowToFront) || (id >= playPreviousSong && id <= toggleAutoAdvance);
    }

    // Gives the speed factor of a preset command, or -1 for other ids; performSpeed takes a
    // positive result as the sign that the command is its own.
    double presetSpeed (juce::CommandID id)
    {
        switch (id)
        {
            case setSpeed100: return 1.0;
            case setSpeed090: return 0.9;
            case setSpeed080: return 0.8;
            case setSpeed075: return 0.75;
            case setSpeed070: return 0.7;
            case setSpeed060: return 0.6;
            case setSpeed050: return 0.5;
            case setSpeed040: return 0.4;
            case setSpeed030: return 0.3;
            case setSpeed025: return 0.25;
            case setSpeed020: return 0.2;
            case setSpeed010: return 0.1;
            default: return -1.0;
        }
    }

    // Gives the signed tempo step, with 0 meaning that the id is not a step command.
    int bpmStep (juce::CommandID id)
    {
        switch (id)
        {
            case speedUp1Bpm: return 1;
            case speedUp5Bpm: return 5;
            case speedDown1Bpm: return -1;
            case speedDown5Bpm: return -5;
            default: return 0;
        }
    }
}

// Offers the command to one family after another and stops at the first that returns true. True
// means that the id was recognised, not that something changed: a family also returns true when
// the workspace, tempo or work area it needs is absent. A family must therefore return false for
// foreign ids before it has any effect.
bool MainComponent::perform (const InvocationInfo& info)
{
    const auto id = info.commandID;
    // The gate comes before all families because performEdit uses currentSong without a null test
    // of its own.
    if (! worksWithoutSong (id) && ! hasOpenSong())
        return false;

    if (performTransport (info) || performNavigation (id) || performLoop (info) || performMarkers (info)
        || performSpeed (id) || performPanels (info) || performTracks (info) || performViewScroll (id)
        || performSongSheetAndStems (id) || performToggles (info) || performPlaylist (id) || performEdit (id))
        return true;

    switch (id)
    {
        // Features this program does not contain: taken, nothing changes.
        case exportAudio: case exportSongSheetPdf: case exportSongText: case exportSongMusicXml:
        case toggleExtControlTrack: case showPitches: case showSongSheet: case songSheetOptions:
            return true;
        default:
            return false;
    }
}

bool MainComponent::hasOpenSong() const
{
    if (currentSong == nullptr)
        return false;
    // Once shut-down has begun the application reports no song any more.
    if (auto* app = TheApp::getInstance(); app != nullptr && app->getMainWindow() != nullptr)
        return app->getCurrentSongDocument() != nullptr;
    // Reached when there is no application object or it has no main window; currentSong alone then
    // decides.
    return true;
}

//==============================================================================
void MainComponent::setSpeed (double speed)
{
    // Presets and tempo steps both pass through this limit, so a step that would give 2.04 ends at
    // 2.0. The value is narrowed to float before the comparison, so that it is compared in the
    // form in which it is set.
    const auto value = (float) juce::jlimit (0.1, 2.0, speed);
    if (value != dsp.speed.get())
        dsp.speed.setValue (value, nullptr);
}

bool MainComponent::performSpeed (juce::CommandID id)
{
    const double preset = presetSpeed (id);
    if (preset > 0.0)
    {
        setSpeed (preset);
        return true;
    }
    const int step = bpmStep (id);
    if (step == 0)
        return false;

    // Without a tempo there is nothing to step against (and nothing to divide by).
    const double avg = bars.getAvgBpm();
    // Written as a negated test so that NaN, which fails every comparison, is caught along with
    // zero and negative values. The step counts as taken and the speed stays.
    if (! (avg > 0.0) || ! std::isfinite (avg))
        return true;
    const double speed = dsp.speed.get();
    // The step is in beats per minute of the tempo as heard, not of the song's own. With an
    // average of 120 and a speed of 0.75 the song sounds at 90, so a step of +5 gives 95 / 120,
    // about 0.792.
    double next = (speed * avg + step) / avg;
    // Steps up and back down can miss 1.0 by a rounding error; this brings the speed back to
    // exactly normal.
    if (std::abs (next - 1.0) < 0.00001)
        next = 1.0;
    // A tiny average can make the division overflow. The speed is then left alone, where the limit
    // in setSpeed would have turned infinity into 2.0.
    if (std::isfinite (next))
        setSpeed (next);
    return true;
}

//==============================================================================
bool MainComponent::performPanels (const InvocationInfo& info)
{
    const auto id = info.commandID;
    // Sorts out foreign ids first, so that the early returns below can answer true for the panel
    // commands alone. A new panel command has to be added here as well as below: listed only in
    // the second switch, it would not get that far.
    switch (id)
    {
        case toggleSidePanel: case dockSidePanel: case toggleBottomPanel: case showWaveform: case showStems:
        case showToolsPanel: case showAnalyzersPanel: case toggleOnscreenPiano: case mainWindowToFront: case songInfo:
            break;
        default:
            return false;
    }

    if (id == mainWindowToFront)
    {
        // getTopLevelComponent returns this component itself when it has no parent, and then there
        // is no window to raise.
        if (auto* window = getTopLevelComponent(); window != nullptr && window != this)
        {
            // The process has to come to the foreground first, or the window may rise only among
            // this program's own windows.
            juce::Process::makeForegroundProcess();
            window->toFront (true);
        }
        return true;
    }
    if (id == songInfo)
    {
        songInfoModel.ShowSongInfoDialog ({});
        return true;
    }
    if (workspace == nullptr)
        return true;

    // Holds a value when the caller asks for a definite on or off state, and is empty for a plain
    // key press or menu choice. The sliding setting is the reverse of docked, hence the negations
    // below.
    const auto requested = ExplicitCommandState::requested (info);
    auto& ws = *workspace;
    switch (id)
    {
        case toggleSidePanel:
            // A docked panel is hidden by making it sliding; a request to show it leaves it
            // docked. Once it is sliding, the same command shows or hides the sliding panel
            // instead.
            if (ws.sidePanelDocked.get())
                ws.setSidePanelSliding (requested ? ! *requested : true);
            else
                ws.slidingPanel.setShowing (ExplicitCommandState::wanted (info, ws.slidingPanel.isPanelShowing()));
            break;
        case dockSidePanel:
            // Without a requested state this docks the panel even if it is docked already; it does
            // not toggle. A requested state of false makes it sliding.
            ws.setSidePanelSliding (requested ? ! *requested : false);
            break;
        case toggleBottomPanel:
            ws.setBottomPanelVisible (ExplicitCommandState::wanted (info, ws.bottomPanelVisible.get()));
            break;
        case showWaveform:
        case showStems:
        {
            if (ws.mainPanels.workArea == nullptr)
                break;
            // Stems saved beside the song and not loaded yet are loaded; they play once they are in.
            if (id == showStems && stems.getStemMixer() == nullptr && stems.countStemFilesOnDisk() > 0)
                stems.setStemsEnabled (true, true, true);
            // Playback follows the view: the song's own audio, or the stem mixer when there are stems.
            const bool useStems = id == showStems && stems.getStemMixer() != nullptr;
            // showWaveform goes back to the song's own audio. showStems with no mixer yet leaves
            // the source as it was and changes the view alone. The comparison with isUsingStems
            // avoids setting a source that is already in use.
            if ((id == showWaveform || useStems) && player != nullptr && player->isUsingStems() != useStems)
                player->SetAudioSource (useStems);
            ws.showMainView (id == showWaveform ? 0 : 1);
            break;
        }
        case showToolsPanel:
            ws.mainPanels.bottomPanel.setCurrentTabIndex (0);
            break;
        case showAnalyzersPanel:
            // The "Analyzers" tab is the third of the bottom panel.
            if (ws.mainPanels.workArea != nullptr)
                ws.mainPanels.bottomPanel.setCurrentTabIndex (2);
            break;
        case toggleOnscreenPiano:
        {
            pianoBar.setShown (ExplicitCommandState::wanted (info, pianoBar.shown.get()));
            break;
        }
        default:
            break;
    }
    return true;
}

bool MainComponent::performTracks (const InvocationInfo& info)
{
    int type = -1;
    // The switch turns the command into a track type of the work area; the default leaves at once,
    // so type is valid after it.
    switch (info.commandID)
    {
        case toggleTimeSignatureTrack: type = WaveformWorkArea::timeSignatureTrack; break;
        case toggleSectionTrack:       type = WaveformWorkArea::sectionTrack; break;
        case toggleChordTrack:         type = WaveformWorkArea::chordTrack; break;
        case toggleNoteTrack:          type = WaveformWorkArea::noteTrack; break;
        case toggleSubSectionTrack:    type = WaveformWorkArea::subSectionTrack; break;
        case toggleLyricTrack:         type = WaveformWorkArea::lyricTrack; break;
        default: return false;
    }
    if (auto* workArea = getWorkArea())
    {
        const bool visible = workArea->isTrackVisible (type);
        const bool wanted = ExplicitCommandState::wanted (info, visible);
        // The track is touched only when its visibility really changes, so asking to show a
        // visible track does nothing.
        if (wanted != visible)
            workArea->setTrackVisible (type, wanted);
    }
    return true;
}

//==============================================================================
bool MainComponent::performViewScroll (juce::CommandID id)
{
    auto* workArea = getWorkArea();
    switch (id)
    {
        case scrollNone: case scrollMinimum: case scrollContinuous:
        {
            // The number is both stored in the settings and cast to AutoScrollType, so the order
            // none, minimum, continuous must match the values of that enum.
            const int type = id == scrollNone ? 0 : id == scrollMinimum ? 1 : 2;
            if (settings != nullptr)
                settings->SetAutoScroll (type);
            // Set even without settings, so the choice still works for the running session.
            viewArea.autoScrollType = static_cast<AutoScrollType> (type);

            if (id == scrollContinuous && settings != nullptr)
                if (auto* props = settings->getPropertiesFile())
                {
                    const int asked = props->getValue ("OpenGLAsks", "0").getIntValue();
                    // A missing counter reads as 0, so the hint appears at the first choice of
                    // continuous scrolling and not again once 1 is stored. With OpenGL already on,
                    // the hint is skipped and the counter left as it is.
                    if (asked <= 0 && ! (bool) settings->settingsTree.getProperty (IDs::UseOpenGL, false))
                    {
                        props->setValue ("OpenGLAsks", juce::String (asked + 1));
                        juce::AlertWindow::showMessageBoxAsync (
                            juce::MessageBoxIconType::InfoIcon, "Continous Scrolling Performance",
                            "You may be able to improve scrolling performance by enabling the OpenGL renderer in Settings dialog.");
                    }
                }
            return true;
        }
        case zoomIn:    if (workArea != nullptr) workArea->zoomIn(); return true;
        case zoomOut:   if (workArea != nullptr) workArea->zoomOut(); return true;
        // This is the work area's own zoomToFit, not the method below that fits a loop, note or
        // section.
        case zoomReset: if (workArea != nullptr) workArea->zoomToFit(); return true;
        case scrollLeft:  viewArea.ScrollLeft(); return true;
        case scrollRight: viewArea.ScrollRight(); return true;
        case zoomToFitSection: case zoomToFitNotes: case zoomToFitLoop:
            zoomToFit (id, transport.playheadTime.get());
            return true;
        default:
            return false;
    }
}

void MainComponent::zoomToFit (juce::CommandID command, double time)
{
    double start = 0.0, end = 0.0;
    if (command == zoomToFitLoop)
    {
        const auto loop = transport.loopRegion.get();
        start = loop.getStart();
        end = loop.getEnd();
    }
    else if (command == zoomToFitNotes)
    {
        // The index is checked at both ends, so a time before the first note can work too. With
        // notes at 5, 12 and 20 and audio of length 30, time 14 fits 12 to 20 and time 25 fits 20
        // to 30; an index of -1 fits 0 to 5.
        const int i = notes.GetNoteIndexAtTime (time);
        start = i >= 0 && i < notes.getNumNotes() ? notes.GetNoteTime (i) : 0.0;
        end = i + 1 >= 0 && i + 1 < notes.getNumNotes() ? (double) notes.GetNoteTime (i + 1)
                                                        : (double) audio.audioLength.get();
        // A last note placed beyond the end of the audio would give a reversed range; it becomes
        // an empty one, which is turned away below.
        end = juce::jmax (start, end);
    }
    else
    {
        auto* workArea = getWorkArea();
        // Commands other than the loop and notes ones end up here. The sub-section is used while
        // its track is the active one, otherwise the whole section.
        const bool sub = workArea != nullptr && workArea->getActiveTrackType() == WaveformWorkArea::subSectionTrack;
        const auto range = sub ? sections.getSubSectionRange (sections.getSubSectionIndexAt (time))
                               : sections.getSectionRange (sections.getSectionIndexAt (time));
        start = range.first;
        end = range.second;
    }
    // An empty range has nothing to show and would ask the view for zero width.
    if (start == end)
        return;
    // Leaves 2.5 percent free on each side: 12 to 20 is shown as 11.8 to 20.2. A range that begins
    // at 0 is passed on with a start just below 0.
    const double margin = (end - start) * 0.025;
    viewArea.SetVisibleRange ({ start - margin, end + margin }, nullptr);
}

//==============================================================================
bool MainComponent::performSongSheetAndStems (juce::CommandID id)
{
    // Twelve consecutive ids serve as an index into the table, so songSheetZoom0 + 2 sets 100
    // percent. The upper bound, the table and the order of the ids have to change together.
    if (id >= songSheetZoom0 && id <= songSheetZoom0 + 11)
    {
        static constexpr int percent[] = { 150, 120, 100, 90, 80, 70, 60, 50, 40, 30, 20, 10 };
        songSheet.setZoomLevel (percent[id - songSheetZoom0]);
        return true;
    }
    switch (id)
    {
        case expandAllSections:   songSheet.expandAllSections(); return true;
        case collapseAllSections: songSheet.collapseAllSections(); return true;
        case autoExpandSections:
        {
            sections.setAutoExpand (! sections.getAutoExpand());
            return true;
        }
        case resetStemTrackHeights: case resetStemTrackOrder: case stemsStereoAsMono: case stemsColourBackground:
            break;
        default:
            return false;
    }
    auto* workArea = getWorkArea();
    // The stem display commands are known by now, so without a work area they count as taken. That
    // includes the reordering, although it goes to the stems model.
    if (workArea == nullptr)
        return true;
    switch (id)
    {
        case resetStemTrackHeights: workArea->resetStemHeights(); break;
        case resetStemTrackOrder:   stems.reorderStemsByLabelSet(); break;
        case stemsStereoAsMono:     workArea->setStemsAsMono (! workArea->getStemsAsMono()); break;
        case stemsColourBackground: workArea->setStemsColourBackground (! workArea->getStemsColourBackground()); break;
        default: break;
    }
    return true;
}

bool MainComponent::performToggles (const InvocationInfo& info)
{
    switch (info.commandID)
    {
        case toggleGrid:
            bars.setShowGrid (! bars.getShowGrid());
            return true;
        case noteKeysNavigateNotes:
        {
            // The field is flipped first and then copied to the store, so the toggle also works
            // without settings, though it is then not remembered.
            keysControlNotes = ! keysControlNotes;
            auto tree = appSettingsTree();
            if (tree.isValid())
                tree.setProperty (IDs::ASD_KeysControlNotes, keysControlNotes, nullptr);
            return true;
        }
        default:
            return false;
    }
}

bool MainComponent::performPlaylist (juce::CommandID id)
{
    // showPlaylist is handled after this test, so its id has to stay within the range.
    if (id < playPreviousSong || id > toggleAutoAdvance)
        return false;

    if (id == showPlaylist)
    {
        if (workspace != nullptr)
        {
            workspace->sideContent.setCurrentTabIndex (1);
            // A docked side panel needs only the tab change; a sliding one may be hidden and is
            // brought in.
            if (! workspace->sidePanelDocked.get())
                workspace->slidingPanel.setShowing (true);
        }
        return true;
    }
    // While a modal component is open, the commands below are taken without effect, so a song is
    // not switched underneath a dialog. showPlaylist has already been handled and still works.
    if (juce::Component::getCurrentlyModalComponent() != nullptr)
        return true;

    switch (id)
    {
        case playPreviousSong: if (playlists.hasActivePlaylist()) playlists.playPreviousSong(); break;
        case playNextSong:     if (playlists.hasActivePlaylist()) playlists.playNextSong(); break;
        case toggleRandomPlay: playlists.setRandomize (! playlists.getRandomize()); break;
        case playFromTop:      playlists.playFirstSong(); break;
        case toggleAutoAdvance: playlists.setAutoAdvance (! playlists.getAutoAdvance()); break;
        default: break;
    }
    return true;
}

bool MainComponent::performEdit (juce::CommandID id)
{
    // The range relies on JUCE's order of its standard ids: delete, cut, copy, paste and select
    // all lie in it besides undo and redo. Those five are taken here but do no more than start a
    // new transaction.
    if (id < Std::del || id > Std::redo || id == Std::deselectAll)
        return false;
    auto& undo = currentSong->getUndoManager();
    // Closes the open transaction, so that edits made after this command do not join those made
    // before it.
    undo.beginNewTransaction();
    if (id == Std::undo || id == Std::redo)
    {
        if (id == Std::undo)
            undo.undo();
        else
            undo.redo();
        // Delivers an update still waiting in the message queue, so that the song has dealt with
        // the restored state before the command returns.
        currentSong->handleUpdateNowIfNeeded();
        // The next edit must not merge into the step just undone or redone.
        undo.beginNewTransaction();
    }
    return true;
}
