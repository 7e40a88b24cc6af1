// The bar track's editing: the two edit modes with their drags, the context
// menu, the bar commands, the bar editor for the loop and the beats file.
#include "views/BarTrack.h"

#include "audio/AudioDataModel.h"
#include "core/DataModelStore.h"
#include "document/AppSettings.h"
#include "core/CommandIDs.h"
#include "core/UserPrompt.h"
#include "music/BarLineSearch.h"
#include "music/MetronomeDataModel.h"
#include "music/TimeSignatureDataModel.h"
#include "views/BarEditorDialogWindow.h"
#include "views/BarEditorInLoopRegion.h"
#include "views/BarTrackHost.h"
#include "music/BeatsTextFile.h"

#include <cmath>

namespace
{
    // A missing time signature model counts as zero signatures, so the callers' tests for exactly
    // one also fail when there is no model.
    int numTimeSignatures (BeatsDataModel& beats)
    {
        auto* ts = beats.getTimeSignatureModel();
        return ts != nullptr ? (int) ts->getAllTimeSignatures().size() : 0;
    }
}

//==============================================================================
void BarTrack::leaveEditBarTimesMode()
{
    // The flag goes down before endEditMode() sends the bar timings notification, so whatever
    // reads the flag during that notification already finds the mode off.
    editBarTimesMode = false;
    endEditMode();
}

void BarTrack::leaveEditFixedBpmMode()
{
    editFixedBpmMode = false;
    endEditMode();
}

// Clears the hover and drag state but neither mode flag, which is left to the callers. A value of
// -1 in editRange means that no drag is under way; dragFixedBpm() and editRelease() both test for
// it.
void BarTrack::endEditMode()
{
    hoverOnBarLine = false;
    editRange[0] = editRange[1] = -1;
    repaint();
    beats.sendBarTimingsChanged();
    repaint();
}

// Drops both flags at once, and also the snapshot, so that a later fixed BPM drag takes a fresh
// copy of the bars instead of going back to an old one.
void BarTrack::leaveEditModes()
{
    editBarTimesMode = editFixedBpmMode = hoverOnBarLine = false;
    editRange[0] = editRange[1] = -1;
    barsSnapshot.reset();
    repaint();
    beats.sendBarTimingsChanged();
}

// Starts a drag by settling which bar line is grabbed, which bars move with it (editRange, both
// ends included) and how far the pointer is from the line. editDrag() and editRelease() work from
// these values.
void BarTrack::editPress (const juce::MouseEvent& e)
{
    const auto list = beats.bars();
    const int n = list != nullptr ? (int) list->size() : 0;
    // Has to be read before looping is switched off, because editRelease() uses it to put the loop
    // back as it was.
    loopingBeforeEdit = transport.isLooping.get();
    transport.SetLooping (false);
    const auto& m = e.mods;
    if (editBarTimesMode)
    {
        // Without a modifier the whole grid moves. The line nearest the start becomes the grabbed
        // one, wherever the press was, and with 9 lines the range is 0 to 8.
        if (! m.isShiftDown() && ! m.isCtrlDown() && ! m.isAltDown())
        {
            const double t = n == 0 ? 0.0 : ((*list)[0].bar == 0 ? (double) (*list)[0].time : -1.0);
            if (n > 0)
                grabbedBar = *BeatsDataModel::findNearestBarLine (list->begin(), list->end(), t);
            editRange[0] = 0;
            editRange[1] = std::max (0, n - 1);
        }
        else
        {
            // With a modifier the bar that was already grabbed is kept. If that is bar 4 of 9
            // lines, Shift moves bar 4 alone (4 to 4), while Ctrl or Alt moves it and all that
            // follow (4 to 8). Shift wins when several are held.
            editRange[0] = grabbedBar.bar;
            editRange[1] = m.isShiftDown() ? grabbedBar.bar : std::max (grabbedBar.bar, n - 1);
        }
    }
    else
    {
        // A tempo is measured from the line before the grabbed one, and bar 0 has none. The second
        // line is taken instead, or the single one when the list has just one.
        if (grabbedBar.bar == 0 && n > 0)
            grabbedBar = (*list)[(size_t) (std::min (n, 2) - 1)];
        editRange[0] = grabbedBar.bar;
        editRange[1] = std::max (grabbedBar.bar, n - 1);
    }
    // An empty snapshot tells editDrag() that this is the first movement of a new drag.
    barsSnapshot.reset();
    dragOriginalTime = grabbedBar.time;
    // Adding this offset to the pointer keeps the line from jumping to it. A line at pixel 300
    // pressed at 304 gives -4, so a pointer at 350 puts the line at 346.
    dragPixelOffset = (int) std::lround (xs (grabbedBar.time) - xs (visibleStart())) - e.getPosition().x;
    repaint();
}

void BarTrack::editDrag (const juce::MouseEvent& e)
{
    const double W = getWidth();
    const auto range = viewArea.visibleRange.get();
    // A drag cannot carry a line closer than 0.2 to the end of the audio.
    const double limit = beats.getAudioLength() - 0.2;
    if (editBarTimesMode)
    {
        // Converts pixels to time in proportion to the visible range: with 20 seconds from 10.0
        // shown over 1000 pixels, pixel 346 is 16.92. A width below one pixel gives 0 and avoids a
        // division by zero.
        const double t = W >= 1.0 ? range.getLength() * (e.position.x + dragPixelOffset) / W + range.getStart() : 0.0;
        // The steps of a drag go in without an undo manager; editRelease() records the whole move
        // as one step.
        beats.repositionSelectedBeats (editRange, nullptr, true, (float) std::min (t, limit));
    }
    else if (editFixedBpmMode)
    {
        // Taken at the first movement and not at the press, so a click without a drag leaves the
        // snapshot null and editRelease() records nothing. The time signature tree needs a real
        // copy, since a ValueTree assignment would only share the live one.
        if (barsSnapshot == nullptr)
        {
            barsSnapshot = beats.bars();
            if (auto* ts = beats.getTimeSignatureModel())
                timeSignaturesSnapshot = ts->getTree().createCopy();
        }
        // The line follows at a quarter of the pointer's speed to make the tempo easier to set:
        // pressed at 400 and dragged to 480, it moves 20 pixels, to 420 before the offset.
        const double r = std::round (e.mouseDownPosition.x);
        const double x = r + (e.position.x - r) * 0.25 + dragPixelOffset;
        const double t = W >= 1.0 ? range.getLength() * x / W + range.getStart() : 0.0;
        dragFixedBpm (std::min (t, limit));
    }
}

// Reads the time t as the end of a bar that starts at the line before the grabbed one, and turns
// that bar's length into a tempo for the bars from there to the end of the edit range. Without a
// range, bars or a length above zero, nothing changes.
void BarTrack::dragFixedBpm (double t)
{
    if (editRange[0] == -1 || editRange[1] == -1)
        return;
    const auto list = beats.bars();
    const int n = list != nullptr ? (int) list->size() : 0;
    if (n == 0)
        return;
    // The clamping keeps the index inside the list: grabbed bar 3 is measured from entry 2, and
    // bars 0 and 1 both from entry 0.
    const auto& anchor = (*list)[(size_t) (std::min (std::max (grabbedBar.bar, 1), n) - 1)];
    const double span = std::abs (t - anchor.time);
    if (span <= 0.0)
        return;
    auto* ts = beats.getTimeSignatureModel();
    // Beats per bar times 60 over the bar's length: 4 beats in 2.0 seconds make 120. Without a
    // time signature model, 240 stands for four beats to the bar.
    double bpm = ts != nullptr ? ts->getBeatsPerBarAt (anchor.time) * 60.0 / span : 240.0 / span;
    // The tempo moves in whole BPM within the model's limits, so a four-beat bar of 1.9 seconds
    // (126.3) becomes 126 and the line settles near the pointer, not exactly under it.
    bpm = std::round (juce::jlimit ((double) beats.minBpm, (double) beats.maxBpm, bpm));
    if (editRange[1] == n - 1 && editRange[0] >= n)
        editRange[0] = editRange[1];
    beats.setBpmWithPrompt (nullptr, anchor.bar, editRange[1], false, (float) bpm);
    // A new tempo can change the number of bar lines, so the grabbed bar is read again from the
    // new list, with its index held within it.
    const auto updated = beats.bars();
    if (updated != nullptr && ! updated->empty())
        grabbedBar = (*updated)[(size_t) juce::jlimit (0, (int) updated->size() - 1, grabbedBar.bar)];
}

// Ends a drag by going back to the state before it without undo, then applying the final state
// once with undo. Undo thus returns to where the drag began and not to some point along the way.
void BarTrack::editRelease()
{
    const bool inUse = editRange[0] != -1 && editRange[1] != -1;
    if (editBarTimesMode && hoverOnBarLine && inUse)
    {
        const auto list = beats.bars();
        if (list != nullptr && ! list->empty())
        {
            // The final position has to be kept before the next call rewinds the bars.
            const auto dragged = (*list)[(size_t) juce::jlimit (0, (int) list->size() - 1, grabbedBar.bar)];
            grabbedBar = dragged;
            // For a line dragged from 10.0 to 10.4, this goes back to 10.0 unrecorded; the second
            // call then records the move from 10.0 to 10.4.
            beats.repositionSelectedBeats (editRange, nullptr, true, (float) dragOriginalTime);
            if (songUndo() != nullptr)
                songUndo()->beginNewTransaction ("Moved Bar Markers");
            beats.repositionSelectedBeats (editRange, songUndo(), true, dragged.time);
            nameTransaction ("Moved Bar Markers");
        }
        transport.SetLooping (loopingBeforeEdit);
    }
    else if (editFixedBpmMode && hoverOnBarLine && barsSnapshot != nullptr && inUse)
    {
        // Holds on to the dragged bars while the snapshot takes their place, so they can be put
        // back as the recorded change.
        const auto dragged = beats.bars();
        beats.replaceBarTimings (barsSnapshot, false, nullptr, true);
        if (auto* ts = beats.getTimeSignatureModel(); ts != nullptr && timeSignaturesSnapshot.isValid())
            ts->restoreTree (timeSignaturesSnapshot, nullptr);
        if (songUndo() != nullptr)
            songUndo()->beginNewTransaction ("Change Fixed BPM");
        beats.replaceBarTimings (dragged, false, songUndo(), true);
        nameTransaction ("Change Fixed BPM");
        transport.SetLooping (loopingBeforeEdit);
    }
    else if (editFixedBpmMode || editBarTimesMode)
    {
        // No drag to record. The loop is restored only if a press set the range, since otherwise
        // loopingBeforeEdit may date from an earlier gesture.
        if (editRange[0] != -1)
            transport.SetLooping (loopingBeforeEdit);
    }
    hoverOnBarLine = false;
    editRange[0] = editRange[1] = -1;
    repaint();
    barsSnapshot.reset();
}

//==============================================================================
juce::PopupMenu BarTrack::buildContextMenu (int pressX)
{
    const bool k = editingAllowed();
    const auto b = nearestBarLine (timeAtX (pressX));
    const auto list = beats.bars();
    const int n = list != nullptr ? (int) list->size() : 0;
    const double pressTime = timeAtX (pressX);
    // A bar goes only between two bar lines, never before the first or after the last.
    const bool betweenBars = n >= 2 && pressTime > (*list)[0].time && pressTime < list->back().time;
    // A new bar line must be at least 5 pixels from an existing one: with a line at pixel 200, a
    // press at 204 disables the item and one at 205 allows it.
    const bool awayFromBar = std::abs (pressX - (int) (xs (b.time) - xs (visibleStart()))) >= 5;

    juce::PopupMenu menu;
    auto* cm = host.commands();
    for (auto id : { CommandIDs::halveBpm, CommandIDs::doubleBpm, CommandIDs::shiftBeatsLeft, CommandIDs::shiftBeatsRight })
    {
        // With a command manager the item takes its name and state from there; without one, the
        // same details come straight from getCommandInfo().
        if (cm != nullptr)
            menu.addCommandItem (cm, id);
        else
        {
            juce::ApplicationCommandInfo info (id);
            getCommandInfo (id, info);
            menu.addItem (id, info.shortName, (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0);
        }
    }
    menu.addSeparator();
    menu.addItem (modifyBarsItem, "Modify bars in loop region...", k && loopHandles->isVisible());
    menu.addSeparator();
    menu.addItem (editBarTimesItem, "Edit bar times", k, editBarTimesMode);
    // A single tempo for the bars is offered only where one time signature covers them all.
    menu.addItem (editFixedBpmItem, "Edit as fixed BPM", k && numTimeSignatures (beats) == 1, editFixedBpmMode);
    menu.addSeparator();
    menu.addItem (addBarItem, "Add a bar", k && awayFromBar && betweenBars);
    menu.addItem (deleteBarItem, "Delete bar", k);
    menu.addSeparator();
    if (cm != nullptr)
        menu.addCommandItem (cm, CommandIDs::toggleLoop);
    else
        menu.addItem (CommandIDs::toggleLoop, "Toggle Loop");
    menu.addItem (zoomToFitLoopItem, "Zoom to fit loop", transport.isLooping.get());
    menu.addItem (saveBeatsFileItem, "Save to beats file", k);
    return menu;
}

void BarTrack::showContextMenu (const juce::MouseEvent& e)
{
    // The menu answers later, when the mouse may be elsewhere, so handleMenuResult() works from
    // this stored position.
    lastPress = e.getPosition();
    if (auto* cm = host.commands())
        cm->commandStatusChanged();
    auto menu = buildContextMenu (lastPress.x);
    juce::Component::SafePointer<BarTrack> self (this);
    // The track may be deleted while the menu is open, which turns the safe pointer null. A result
    // of 0 means the menu was dismissed without a choice.
    menu.showMenuAsync (juce::PopupMenu::Options(), [self] (int result)
                        {
                            if (self != nullptr && result != 0)
                                self->handleMenuResult (result);
                        });
}

// Carries out the menu items that are not commands. Positions come from lastPress, so
// showContextMenu() has to have stored the press first.
void BarTrack::handleMenuResult (int itemId)
{
    switch (itemId)
    {
        case editBarTimesItem:
        {
            // The two edit modes exclude each other: switching this one on switches the other off.
            editBarTimesMode = ! editBarTimesMode;
            hoverOnBarLine = false;
            if (editBarTimesMode)
            {
                bandSelectionCancelled = true;
                editFixedBpmMode = false;
            }
            editRange[0] = editRange[1] = -1;
            repaint();
            beats.sendBarTimingsChanged();
            repaint();
            break;
        }
        case editFixedBpmItem:
        {
            if (! editFixedBpmMode)
                bandSelectionCancelled = true;
            const bool wasOn = editFixedBpmMode;
            editBarTimesMode = false;
            hoverOnBarLine = false;
            editRange[0] = editRange[1] = -1;
            repaint();
            beats.sendBarTimingsChanged();
            repaint();
            const auto list = beats.bars();
            // The mode goes on only with at least two bar lines, as one line alone gives no bar
            // length to change. Choosing the item again turns it off.
            editFixedBpmMode = list != nullptr && list->size() > 1 ? ! wasOn : false;
            break;
        }
        case saveBeatsFileItem:
            saveBeatsFile();
            break;
        case modifyBarsItem:
            ShowBarEditorForLoopedRegions();
            break;
        case addBarItem:
        {
            const double t = timeAtX (lastPress.x);
            const auto b = nearestBarLine (t);
            const auto list = beats.bars();
            // The conditions of the menu item are tested again, because the bars or the view may
            // have changed while the menu was open.
            const bool betweenBars = list != nullptr && list->size() >= 2 && t > list->front().time && t < list->back().time;
            if (betweenBars && std::abs (lastPress.x - (int) (xs (b.time) - xs (visibleStart()))) >= 5)
            {
                if (songUndo() != nullptr)
                    songUndo()->beginNewTransaction ("Insert bar");
                // The insertion itself gets no undo manager. The second call does, and it takes
                // the list as it stands after the insertion, so the order matters.
                beats.insertBarLineAt (true, (float) t);
                beats.replaceBarTimings (beats.bars(), false, songUndo(), true);
                nameTransaction ("Insert bar");
            }
            break;
        }
        case deleteBarItem:
        {
            const double t = timeAtX (lastPress.x);
            const auto list = beats.bars();
            if (list != nullptr && ! list->empty())
            {
                // Deleting goes by the bar that was pressed and not by the nearest line: with
                // lines at 8.0 and 10.0, a press at 9.9 picks the one at 8.0.
                const auto& e = (*list)[BarLineSearch::barLineAtOrBefore (*list, t)];
                if (songUndo() != nullptr)
                    songUndo()->beginNewTransaction ("Delete bar");
                beats.removeBarLineAt (e.bar);
                beats.replaceBarTimings (beats.bars(), false, songUndo(), true);
                nameTransaction ("Delete bar");
            }
            break;
        }
        case zoomToFitLoopItem:
            host.zoomToFit (CommandIDs::zoomToFitLoop, timeAtX (lastPress.x));
            break;
        default:
            break;
    }
}

//==============================================================================
void BarTrack::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // These are the four commands that perform() carries out. The loop toggle in the context menu
    // is not among them.
    commands.addArray ({ CommandIDs::halveBpm, CommandIDs::doubleBpm, CommandIDs::shiftBeatsLeft, CommandIDs::shiftBeatsRight });
}

void BarTrack::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    const bool k = editingAllowed();
    const auto list = beats.bars();
    const int n = list != nullptr ? (int) list->size() : 0;
    const float bpm = beats.bpm.get();
    auto beatShiftPossible = [&] (int direction)
    {
        // A shift is possible when the first line may move by one beat: from 0.3 with beats of 0.5
        // seconds, left asks for -0.2 and right for 0.8. A list that does not begin with bar 0
        // counts from -1.0, and fewer than two lines cannot shift.
        if (n < 2)
            return false;
        const double t0 = (*list)[0].bar == 0 ? (double) (*list)[0].time : -1.0;
        const double beat = beats.getFirstBeatLength();
        return beats.canMoveBarTo (0, (float) (t0 + direction * beat));
    };
    switch (id)
    {
        case CommandIDs::halveBpm:
            info.setInfo ("Halve BPM", "Cut in half the current bpm rate", "Analyzers", 0);
            // Halving stops at 40 BPM, so the result is never below 20; doubling needs less than
            // 150 and so stays under 300.
            info.setActive (k && bpm >= 40.0f && numTimeSignatures (beats) == 1);
            break;
        case CommandIDs::doubleBpm:
            info.setInfo ("Double BPM", "Double the current bpm rate", "Analyzers", 0);
            info.setActive (k && bpm < 150.0f);
            break;
        case CommandIDs::shiftBeatsLeft:
            info.setInfo ("Shift Beats Left", "Bump the calculated beats one beat to the left (earlier in time)", "Analyzers", 0);
            info.setActive (k && beatShiftPossible (-1));
            break;
        case CommandIDs::shiftBeatsRight:
            info.setInfo ("Shift Beats Right", "Bump the calculated beats one beat to the right (later in time)", "Analyzers", 0);
            info.setActive (k && beatShiftPossible (1));
            break;
        default:
            // Unknown commands return here with their info untouched, before the count-in check.
            return;
    }
    // Comes last so that a running count-in overrides whatever the cases above allowed.
    if (host.metronome().countInRunning)
        info.setActive (false);
}

bool BarTrack::perform (const InvocationInfo& info)
{
    const char* name = nullptr;
    switch (info.commandID)
    {
        case CommandIDs::halveBpm:        name = "Halve BPM"; break;
        case CommandIDs::doubleBpm:       name = "Double BPM"; break;
        case CommandIDs::shiftBeatsLeft:  name = "Shift Beats Left"; break;
        case CommandIDs::shiftBeatsRight: name = "Shift Beats Right"; break;
        default:                          return false;
    }
    // Opens a fresh undo step so that the command does not merge with an earlier edit;
    // nameTransaction() closes it again below.
    if (songUndo() != nullptr)
        songUndo()->beginNewTransaction (name);
    if (info.commandID == CommandIDs::halveBpm)
        beats.halveBpm (songUndo());
    else if (info.commandID == CommandIDs::doubleBpm)
        beats.doubleBpm (songUndo());
    else
        beats.shiftBeats (info.commandID == CommandIDs::shiftBeatsLeft ? -1 : 1, songUndo());
    nameTransaction (name);
    return true;
}

// Closes a gesture's undo step. The name has to be set before the new transaction begins, as it
// would otherwise go to the next step; the new transaction keeps later edits out of this one.
void BarTrack::nameTransaction (const juce::String& name)
{
    // The model's actions may carry names of their own; the step keeps the gesture's name.
    if (songUndo() == nullptr)
        return;
    songUndo()->setCurrentTransactionName (name);
    songUndo()->beginNewTransaction();
}

//==============================================================================
void BarTrack::ShowBarEditorForLoopedRegions()
{
    int bar = 0, beat = 0;
    float localBpm = 120.0f;
    // Only the tempo at the start of the loop is used, as the editor's first value; bar and beat
    // are just required by the call.
    beats.getBarBeatAt (transport.loopInnerRegion.get().getStart(), bar, beat, localBpm);
    juce::Component::SafePointer<BarTrack> self (this);
    // The editor lives in the window until the handler's last step resets it.
    auto* editor = new BarEditorInLoopRegion (BarEditorInLoopRegion::lastNumberOfBars, localBpm, beats,
                                              [self] (BarEditorInLoopRegion& closed, bool cancelled)
                                              {
                                                  if (self == nullptr)
                                                      return;
                                                  // The window closes whether or not the region was
                                                  // accepted. The pointer is tested again afterwards
                                                  // because applying may show a message, and the track
                                                  // could be gone by then.
                                                  if (! cancelled)
                                                      self->applyBarEditor (closed.useNumberOfBars(), closed.getNumberOfBars(),
                                                                            closed.getBpm());
                                                  // Last: this deletes the window, the editor and this handler.
                                                  if (self != nullptr)
                                                      self->barEditorWindow.reset();
                                              });
    // At most one editor window is kept, so one still open goes before the new one is made.
    barEditorWindow.reset();
    barEditorWindow = std::make_unique<BarEditorDialogWindow> ("Modify Bars in Region", "BarRegionEditorPosition", *editor,
                                                               editor->getWidth() + 4, editor->getHeight() + 28,
                                                               host.settings() != nullptr ? host.settings()->windowPosTree
                                                                                          : juce::ValueTree());
}

bool BarTrack::applyBarEditor (bool useNumberOfBars, double numberOfBars, double bpm)
{
    // The loop is read when the choice is applied, so a region moved while the editor was open
    // counts as it is now.
    const auto region = transport.loopInnerRegion.get();
    const double start = region.getStart();
    const double end = std::max (start, (double) region.getEnd());
    // Checked before the undo step opens, so a refused region leaves the history as it was.
    if (! BarEditorInLoopRegion::regionAccepted (beats.getTimeSignatureModel(), start, end))
    {
        UserPrompt::get().showMessage ("Modify Bars in Region",
                                       "The current loop region includes a Time Signature change. Please select a region that doesn't include a Time Signature.",
                                       UserPrompt::Icon::info);
        return false;
    }
    if (songUndo() != nullptr)
        songUndo()->beginNewTransaction ("Modify Bars in Loop Region");
    // The bar count is rounded to a whole number, so 7.6 gives 8 equal bars; the other choice
    // fills the region at the given tempo.
    if (useNumberOfBars)
        beats.setEqualBarsInRange ((int) std::lround (numberOfBars), songUndo(), true, start, end);
    else
        beats.setConstantBpmInRange (songUndo(), true, start, end, (float) bpm);
    nameTransaction ("Modify Bars in Loop Region");
    return true;
}

//==============================================================================
void BarTrack::saveBeatsFile()
{
    const auto list = beats.bars();
    auto* ts = beats.getTimeSignatureModel();
    // The text is made before the file dialog opens, so the file holds the bars as they were when
    // the command was chosen. Missing bars count as an empty list.
    const auto text = BeatsTextFile::makeText (list != nullptr ? *list : BeatTimings(),
                                               ts != nullptr ? ts->getAllTimeSignatures() : std::vector<TimeSignature>());
    auto& prompt = UserPrompt::get();
    auto start = lastBeatsFile;
    // The first export of a run proposes the audio's name beside it.
    if (start == juce::File() && host.models().Contains ("Audio"))
    {
        const auto audioPath = host.models().Get<AudioDataModel> ("Audio").audioFilename.get();
        // A song at an absolute path proposes the same name with .beats in the same folder; a
        // relative path is passed over, because juce::File expects an absolute one.
        if (juce::File::isAbsolutePath (audioPath))
            start = juce::File (audioPath).withFileExtension (".beats");
    }
    auto file = prompt.chooseFileToSave ("Save to beats file", start, "*.txt;*.bars.txt");
    if (file == juce::File())
        return;
    // Adding the extension names a different file from the one chosen in the dialog, so an
    // existing file of that name needs its own question here.
    if (file.getFileExtension().isEmpty())
    {
        file = file.withFileExtension (".beats");
        if (file.exists()
            && ! prompt.askOkCancel ("File already exists",
                                     "There's already a file called: " + file.getFullPathName() + "\n\nAre you sure you want to overwrite it?",
                                     "Overwrite", "Cancel", UserPrompt::Icon::warning))
            return;
    }
    // Remembered before writing, so the next export starts from this choice even if the write
    // fails.
    lastBeatsFile = file;
    const auto error = BeatsTextFile::write (file, text);
    if (error.isNotEmpty())
        prompt.showMessage ("Save to beats file", error, UserPrompt::Icon::warning);
}
