// The running application wires the marker edit window and the label-colour
// set editor into the tracks and headers of its work area.
#include "application/MainComponent.h"
#include "RunningAppFixture.h"

#include "beats/AlgoController.h"

#include "markers/ChordLabelEditor.h"
#include "markers/EditMarkerDialogWindow.h"
#include "markers/MarkerEditControl.h"
#include "markers/MarkerLabelSetEditor.h"
#include "core/CommandIDs.h"
#include "views/MarkerTrack.h"
#include "views/TrackHeader.h"
#include "views/WaveformWorkArea.h"
#include "support/Snapshot.h"

// Runs against the whole application, where panel edits, window closing and dialog deletion finish
// on the message loop. That is why most actions here are followed by runUntil or runFor before
// their effect is checked.
class MarkerEditingInApp : public RunningApp
{
};

TEST_F (MarkerEditingInApp, ANoteIsEditedInItsWindowAndTheSetEditorOpensFromTheHeader)
{
    auto song = openSong ("notes", 4.0);
    ASSERT_NE (song, nullptr);
    // The automatic analysis records undo steps of its own: edits come after it.
    ASSERT_TRUE (runUntil ([&] { return song->getAlgoController() != nullptr && ! song->getAlgoController()->running; }, 60000));
    auto* area = app->workArea;
    ASSERT_NE (area, nullptr);
    auto* notes = area->getMarkerTrack (WaveformWorkArea::noteTrack);
    ASSERT_NE (notes, nullptr);

    // A note is a point in time, so start and end are equal.
    juce::ValueTree note (IDs::Marker);
    note.setProperty (IDs::startTime, 1.0, nullptr);
    note.setProperty (IDs::endTime, 1.0, nullptr);
    note.setProperty (IDs::markerText, "A", nullptr);
    auto parent = notes->getMarkerParent();
    // Appended without an undo manager, so the marker itself is not an undo step. The count of 1
    // checked next also shows that the track had no markers before.
    parent.appendChild (note, nullptr);
    ASSERT_EQ (notes->getNumMarkers(), 1);
    // The dialog is opened on the selection, so an earlier selection would be edited along with
    // this marker.
    notes->clearSelection();
    notes->selectMarker (notes->getMarker (0));

    auto* control = notes->editMarkerInDialog (notes->getSelectedMarkers(), 0);
    ASSERT_NE (control, nullptr);
    auto* window = dynamic_cast<EditMarkerDialogWindow*> (notes->getEditDialog());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Note");
    // The control ignores value changes for a while after opening. Text entered before that ends
    // might not count as an edit.
    ASSERT_TRUE (runUntil ([control] { return ! control->isIgnoringValueChanges(); }));

    // The second argument asks for a change notification, without which the panel would not learn
    // of the new text. The label reaches the marker later; note shares its data with the tree in
    // the track, so it can be watched from here.
    control->getLabelEditor()->getTextField().setText ("Practice This!", true);
    ASSERT_TRUE (runUntil ([&note] { return note[IDs::markerText].toString() == "Practice This!"; }));
    // Compares addresses: the track has to record into the song's own undo manager for the Edit
    // menu to reach its steps.
    EXPECT_EQ (notes->getUndoManager(), &song->getUndoManager());
    EXPECT_EQ (song->getUndoManager().getUndoDescription(), "Note marker text");

    window->closeButtonPressed();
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
    // Becomes null when the dialog is deleted, where the plain pointer would dangle.
    juce::Component::SafePointer<juce::Component> safe (dialog);
    // Only ends the modal state; the deletion follows on the message loop.
    dialog->exitModalState (0);
    ASSERT_TRUE (runUntil ([&safe] { return safe == nullptr; }));
}

namespace
{
    // A click on a button, delivered as the button's own click is.
    void clickButton (juce::Button& b)
    {
        // triggerClick posts the click and returns, so the loop runs for 50 ms to deliver it
        // before the caller looks at the result.
        b.triggerClick();
        testenv::runMessageLoopFor (50);
    }

    // Sets all properties without an undo manager, so building a chord leaves nothing to undo.
    juce::ValueTree chordAt (double start, double end, const juce::String& label)
    {
        juce::ValueTree m (IDs::Marker);
        m.setProperty (IDs::startTime, start, nullptr);
        m.setProperty (IDs::endTime, end, nullptr);
        m.setProperty (IDs::markerText, label, nullptr);
        m.setProperty (IDs::markerColor, "ffffffff", nullptr);
        return m;
    }
}

// An edit panel stays open while the musician undoes its last edit with the
// Edit menu: it shows the marker as the undo left it, and its next click
// builds on that, never writing the undone label back.
TEST_F (MarkerEditingInApp, AnOpenPanelFollowsItsMarkerThroughAnUndo)
{
    auto song = openSong ("undo-panel", 4.0);
    ASSERT_NE (song, nullptr);
    // An analysis still running could add its own step between an edit and the undo, and the undo
    // would then take back the wrong one.
    ASSERT_TRUE (runUntil ([&] { return song->getAlgoController() != nullptr && ! song->getAlgoController()->running; }, 60000));
    auto* area = app->workArea;
    ASSERT_NE (area, nullptr);
    auto& undo = song->getUndoManager();
    // Passing false runs the command before the call returns, so the marker can be checked soon
    // after.
    auto invoke = [this] (juce::CommandID id) { return app->getCommandManager().invokeDirectly (id, false); };

    // --- A chord: the root changed on its panel, then undone.
    auto* chords = area->getMarkerTrack (WaveformWorkArea::chordTrack);
    ASSERT_NE (chords, nullptr);
    auto chordParent = chords->getMarkerParent();
    // Replaces whatever chords the track had with two of 2 s each, which together fill the 4 s
    // song.
    chordParent.removeAllChildren (nullptr);
    chordParent.appendChild (chordAt (0.0, 2.0, "C"), nullptr);
    chordParent.appendChild (chordAt (2.0, 4.0, "G"), nullptr);
    ASSERT_EQ (chords->getNumMarkers(), 2);
    // From here the panel's edit is the step that undo takes back.
    undo.clearUndoHistory();
    chords->clearSelection();
    chords->selectMarker (chords->getMarker (0));
    auto* control = chords->editMarkerInDialog (chords->getSelectedMarkers(), 0);
    ASSERT_NE (control, nullptr);
    ASSERT_TRUE (runUntil ([control] { return ! control->isIgnoringValueChanges(); }));
    auto* editor = dynamic_cast<ChordLabelEditor*> (control->getLabelEditor());
    ASSERT_NE (editor, nullptr);
    // The state shares its data with the marker, so it shows both the edit and the undo without
    // being fetched again.
    auto chord = chords->getMarker (0)->state;

    clickButton (*editor->m_rootGroup->findButton ("D"));
    ASSERT_TRUE (chord[IDs::markerText].toString().startsWith ("D")) << chord[IDs::markerText].toString();
    ASSERT_TRUE (invoke (juce::StandardApplicationCommandIDs::undo));
    // Gives the open panel time to take over the restored label.
    runFor (100);
    ASSERT_EQ (chord[IDs::markerText].toString(), "C");
    // The field and the root buttons are checked separately, since either could still show D while
    // the other is right.
    EXPECT_TRUE (editor->m_chordField.getText().startsWith ("C")) << editor->m_chordField.getText();
    EXPECT_TRUE (editor->m_rootGroup->findButton ("C")->getToggleState());
    EXPECT_FALSE (editor->m_rootGroup->findButton ("D")->getToggleState());
    // Writes a picture for viewing and checks nothing.
    if (auto* window = chords->getEditDialog())
    {
        testenv::writeSnapshot (*window, testenv::snapshotFile ("marker-panel-after-undo.png"));
    }

    // The next click changes the quality of the chord as it now is.
    runUntil ([control] { return ! control->isIgnoringValueChanges(); });
    // The quality is combined with the root the panel holds. With C restored, the label becomes
    // one starting "C:m"; a panel still holding D would write a D chord back.
    clickButton (*editor->m_qualityGroup->findButton ("min"));
    EXPECT_TRUE (chord[IDs::markerText].toString().startsWith ("C:m")) << chord[IDs::markerText].toString();
    control->m_cancelButton.triggerClick();
    // The cancel click is only posted, so the window may still be open. The cast of a null pointer
    // gives null, which covers the case where it has gone.
    if (auto* window = dynamic_cast<EditMarkerDialogWindow*> (chords->getEditDialog()))
        window->closeButtonPressed();
    ASSERT_TRUE (runUntil ([chords] { return chords->getEditDialog() == nullptr; }));

    // --- A section: its name typed on the panel, then undone.
    auto* sections = area->getMarkerTrack (WaveformWorkArea::sectionTrack);
    ASSERT_NE (sections, nullptr);
    ASSERT_GE (sections->getNumMarkers(), 1);
    // Drops the steps left by the chord part, so the undo below meets the section's rename first.
    undo.clearUndoHistory();
    sections->clearSelection();
    sections->selectMarker (sections->getMarker (0));
    // The earlier control belonged to the window just closed, so the pointer is replaced before it
    // is used again.
    control = sections->editMarkerInDialog (sections->getSelectedMarkers(), 0);
    ASSERT_NE (control, nullptr);
    ASSERT_TRUE (runUntil ([control] { return ! control->isIgnoringValueChanges(); }));
    auto section = sections->getMarker (0)->state;
    // Taken before the edit, because the section's name is whatever the opened song has.
    const auto name = section[IDs::markerText].toString();
    // A reference into the panel, valid only while its window stays open, so the window is closed
    // last.
    auto& field = control->getLabelEditor()->getTextField();
    field.setText ("Chorus", true);
    ASSERT_TRUE (runUntil ([&section] { return section[IDs::markerText].toString() == "Chorus"; }));
    ASSERT_TRUE (invoke (juce::StandardApplicationCommandIDs::undo));
    runFor (100);
    ASSERT_EQ (section[IDs::markerText].toString(), name);
    EXPECT_EQ (field.getText(), name);
    if (auto* window = dynamic_cast<EditMarkerDialogWindow*> (sections->getEditDialog()))
        window->closeButtonPressed();
}
