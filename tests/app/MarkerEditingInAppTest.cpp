// The running application wires the marker edit window and the label-colour
// set editor into the tracks and headers of its work area.
#include "app/MainComponent.h"
#include "RunningAppFixture.h"

#include "analysis/beats/AlgoController.h"

#include "markers/EditMarkerDialogWindow.h"
#include "markers/MarkerEditControl.h"
#include "markers/MarkerLabelSetEditor.h"
#include "views/MarkerTrack.h"
#include "views/MarkerTrackHost.h"
#include "views/TrackHeader.h"
#include "views/WaveformViewHost.h"
#include "views/WaveformWorkArea.h"

class MarkerEditingInApp : public RunningApp
{
};

TEST_F (MarkerEditingInApp, ANoteIsEditedInItsWindowAndTheSetEditorOpensFromTheHeader)
{
    // Both hooks are filled by the application. An empty one would leave the track or header with
    // no window to open, so they are checked before anything relies on them.
    EXPECT_TRUE (MarkerTrackHost::get().openEditDialog != nullptr);
    EXPECT_TRUE (WaveformViewHost::get().showLabelSetEditor != nullptr);

    auto song = openSong ("notes", 4.0);
    ASSERT_NE (song, nullptr);
    // The automatic analysis records undo steps of its own: edits come after it.
    ASSERT_TRUE (runUntil ([&] { return song->getAlgoController() != nullptr && ! song->getAlgoController()->running; }, 60000));
    auto* area = app->workArea;
    ASSERT_NE (area, nullptr);
    auto* notes = area->getMarkerTrack (WaveformWorkArea::noteTrack);
    ASSERT_NE (notes, nullptr);

    // Start and end are equal, so the note has no length. It is added without an undo manager,
    // which leaves the text edit below as the newest undo step.
    juce::ValueTree note (IDs::Marker);
    note.setProperty (IDs::startTime, 1.0, nullptr);
    note.setProperty (IDs::endTime, 1.0, nullptr);
    note.setProperty (IDs::markerText, "A", nullptr);
    auto parent = notes->getMarkerParent();
    parent.appendChild (note, nullptr);
    ASSERT_EQ (notes->getNumMarkers(), 1);
    notes->clearSelection();
    notes->selectMarker (notes->getMarker (0));

    auto* control = notes->editMarkerInDialog (notes->getSelectedMarkers(), 0);
    ASSERT_NE (control, nullptr);
    auto* window = dynamic_cast<EditMarkerDialogWindow*> (notes->getEditDialog());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Note");
    // The control ignores changes for a while after it opens, and text set too early would be
    // lost.
    ASSERT_TRUE (runUntil ([control] { return ! control->isIgnoringValueChanges(); }));

    // The second argument makes the field tell its listeners, as typing would.
    control->getLabelEditor()->getTextField().setText ("Practice This!", true);
    // note refers to the same node as the track's marker, so the edit can be read here without
    // asking the track again.
    ASSERT_TRUE (runUntil ([&note] { return note[IDs::markerText].toString() == "Practice This!"; }));
    EXPECT_EQ (notes->getUndoManager(), &song->getUndoManager());
    EXPECT_EQ (song->getUndoManager().getUndoDescription(), "Note marker text");

    window->closeButtonPressed();
    // Closing finishes in the message loop, so window must not be used after this point.
    ASSERT_TRUE (runUntil ([notes] { return notes->getEditDialog() == nullptr; }));

    // The header opens the set editor as a modal dialog; Escape-like cancel closes it.
    auto* header = area->getHeader (WaveformWorkArea::noteTrack);
    ASSERT_NE (header, nullptr);
    header->editLabelSet();
    auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0);
    ASSERT_NE (modal, nullptr);
    auto* dialog = dynamic_cast<juce::DialogWindow*> (modal);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Notes Label-Color Scheme Editor");
    // Leaving the modal state does not delete the dialog at once. The safe pointer turns null on
    // deletion, where the raw one would dangle.
    juce::Component::SafePointer<juce::Component> safe (dialog);
    dialog->exitModalState (0);
    ASSERT_TRUE (runUntil ([&safe] { return safe == nullptr; }));
}
