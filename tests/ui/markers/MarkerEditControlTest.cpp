/*
 * Drives the marker edit panel over a MarkerTrack and checks what ends up in the marker tree, the
 * undo history and the label set. The fixture's open() builds a panel for chosen markers, type()
 * or a colour call changes one of the panel's values, and settle() runs the message loop before a
 * test reads the result back. Panel, track and tests work on one tree, one undo manager and one
 * label set, so an edit in one place shows in the others. Later tests cover the parts around the
 * panel: the label text editor, the colour cell with its popup, and the window the track opens.
 */
#include "document/AppSettings.h"
#include "document/MarkerLabelSet.h"
#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "core/Identifiers.h"
#include "look/AppLookAndFeel.h"
#include "markers/ColorEditorComponent.h"
#include "markers/EditMarkerDialogWindow.h"
#include "markers/LabelTextEditor.h"
#include "markers/MarkerEditControl.h"
#include "markers/PopupColorPicker.h"
#include "music/BeatsDataModel.h"
#include "support/TestTransportHost.h"
#include "support/TestViewSettings.h"
#include "support/MessageLoop.h"
#include "support/ScriptedPrompt.h"
#include "views/MarkerTrack.h"
#include "support/TestMarkerEditHost.h"
#include "support/Snapshot.h"

#include "MarkerTimeline.h"

#include <gtest/gtest.h>

namespace
{
    // Properties are set without an undo manager, so building test data leaves no undo step. The
    // default colour equals the fixture's "Chorus" label colour, which the test on restoring the
    // loaded colour depends on.
    juce::ValueTree marker (float start, float end, const juce::String& text, const juce::String& colour = "ff5a9fe8")
    {
        juce::ValueTree m (IDs::Marker);
        m.setProperty (IDs::startTime, start, nullptr);
        m.setProperty (IDs::endTime, end, nullptr);
        m.setProperty (IDs::markerText, text, nullptr);
        m.setProperty (IDs::markerColor, colour, nullptr);
        return m;
    }

    // The marker factory handed to the MarkerTrack constructor; it makes plain GenericMarker
    // objects, so no track-specific subclass is involved.
    std::unique_ptr<GenericMarker> plain (const juce::ValueTree& tree, MarkerTrack* track)
    {
        return std::make_unique<GenericMarker> (tree, track);
    }

    // Joins the marker texts in tree order, so a single comparison covers their number, order and
    // content, as in "Verse|Chorus|Verse|Outro".
    juce::String texts (const juce::ValueTree& parent)
    {
        juce::StringArray out;
        for (const auto& m : parent)
            out.add (m[IDs::markerText].toString());
        return out.joinIntoString ("|");
    }

    // Child order matters here: the label menu numbers its items by position, and new labels are
    // expected in front of the existing ones.
    juce::ValueTree labelSetTree (std::initializer_list<std::pair<const char*, const char*>> labels)
    {
        juce::ValueTree set (IDs::SectionLabelSet);
        for (auto [name, colour] : labels)
        {
            juce::ValueTree label (IDs::Label);
            label.setProperty (IDs::name, name, nullptr);
            label.setProperty (IDs::color, colour, nullptr);
            set.appendChild (label, nullptr);
        }
        return set;
    }
}

// A section-like track of four markers (Verse, Chorus, Verse, Outro) with a
// label set and the song's undo manager.
class MarkerEditControlTest : public MessageLoopTest, protected MarkerTimeline
{
protected:
    // The four markers are ten units long and lie end to end from 0 to 40, filling the 40.0
    // timeline. The tree is filled before the track is made, and the track gets its parent tree
    // and undo manager before initialiseTrack().
    MarkerEditControlTest() : MarkerTimeline (40.0)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lnf);

        const char* names[] = { "Verse", "Chorus", "Verse", "Outro" };
        for (int i = 0; i < 4; ++i)
            tree.appendChild (marker (i * 10.0f, i * 10.0f + 10.0f, names[i]), nullptr);
        track = std::make_unique<MarkerTrack> (host, tree, "Structure", MarkerTrack::Timeline { view, bars, transport }, plain, 0x2310013, "Section", true);
        track->setLookAndFeel (&lnf);
        track->setMarkerParentTree (tree, &undo);
        track->initialiseTrack();
        track->setSize (800, 30);
        track->setLabelSet (labels);
        // Drops whatever the setup recorded, so a test can use canUndo() to tell whether the panel
        // itself wrote something.
        undo.clearUndoHistory();
    }

    // The panel holds a reference to the track, so it goes first. The default look and feel is
    // cleared before the lnf member it points to is destroyed.
    ~MarkerEditControlTest() override
    {
        control.reset();
        track.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // A plain panel (as the generic track makes it) loaded with the given markers.
    MarkerEditControl& open (std::initializer_list<int> indices, int lines = 1, bool okCancel = false)
    {
        // The new panel is constructed before the assignment destroys the old one, so both exist
        // for a moment when a test calls open() twice.
        control = std::make_unique<MarkerEditControl> (*track, lines, true, okCancel, true, labels, nullptr);
        // Records the close request without destroying the panel, which lets a test go on typing
        // into a panel that has asked to close. open() does not clear the list, so the entries add
        // up over a test.
        control->onClose = [this] (bool cancelled) { closes.push_back (cancelled); };
        std::vector<GenericMarker*> markers;
        for (int i : indices)
            markers.push_back (track->getMarker (i));
        control->setMarkers (markers, 0);
        settle();
        return *control;
    }

    // Lets the value notifications and the re-enable timer run.
    void settle()
    {
        // The null check lets tests that never call open() use settle() too; without a panel the
        // wait ends at once. Otherwise it waits up to 3000 ms for the panel to react to value
        // changes again, then runs 20 ms more for messages still queued.
        runUntil ([this] { return control == nullptr || ! control->isIgnoringValueChanges(); }, 3000);
        runFor (20);
    }

    void type (const juce::String& text)
    {
        // Passing true sends the text change message, so the edit takes the route of a user's
        // typing. The whole text is replaced, so one call counts as one edit.
        control->getLabelEditor()->getTextField().setText (text, true);
        settle();
    }

    // Reads the stored marker and not the panel's value, because the two can differ in letter case
    // or while a change is still on its way.
    juce::String colourOf (int index) const { return tree.getChild (index)[IDs::markerColor].toString(); }

    // Declared first and therefore destroyed last, after the components that draw with it.
    AppLookAndFeel lnf;
    juce::ValueTree tree { IDs::SectionTimings };
    std::shared_ptr<MarkerLabelSet> labels = std::make_shared<MarkerLabelSet> (
        labelSetTree ({ { "<default>", "ffe4e4e4" }, { "Verse*", "ff64c864" }, { "Chorus", "ff5a9fe8" } }));
    TestMarkerTrackHost host;
    std::unique_ptr<MarkerTrack> track;
    std::unique_ptr<MarkerEditControl> control;
    // One entry for each onClose call: true when the panel closed as cancelled, false when it
    // closed by accepting.
    std::vector<bool> closes;
};

// Filling the panel changes its text and colour values, and juce::Value tells its listeners later,
// from the message loop. open() has already settled here, so a write caused by those late
// notifications would show up in the comparison.
TEST_F (MarkerEditControlTest, LoadingWritesNothing)
{
    const auto before = tree.createCopy();
    open ({ 1 });
    EXPECT_TRUE (tree.isEquivalentTo (before));
    EXPECT_FALSE (undo.canUndo());
    EXPECT_EQ (control->getTextValue().toString(), "Chorus");
    EXPECT_EQ (control->getColourValue().toString(), "ff5a9fe8");
    EXPECT_FALSE (control->isIgnoringValueChanges());
}

// Six edits make three steps: "C", "Ch", "Cho!" form one, the two colours the next, and "Final"
// the third. A switch from text to colour or back starts a new step, so the undos lead to "Cho!",
// then the loaded colour, then "Chorus".
TEST_F (MarkerEditControlTest, EachRunOfEditsOfOneValueIsOneNamedUndoStep)
{
    open ({ 1 });
    type ("C");
    type ("Ch");
    type ("Cho!");
    control->setColourFromLabel (0xff112233);
    settle();
    control->setColourFromLabel (0xff445566);
    settle();
    type ("Final");

    EXPECT_EQ (texts (tree), "Verse|Final|Verse|Outro");
    EXPECT_EQ (colourOf (1), "ff445566");

    // The text step carries the type name "Section" given to the track in the fixture, while the
    // colour step has a fixed description.
    EXPECT_EQ (undo.getUndoDescription(), "Section marker text");
    undo.undo();
    EXPECT_EQ (texts (tree), "Verse|Cho!|Verse|Outro");
    EXPECT_EQ (undo.getUndoDescription(), "marker color");
    undo.undo();
    EXPECT_EQ (colourOf (1), "ff5a9fe8");
    EXPECT_EQ (undo.getUndoDescription(), "Section marker text");
    undo.undo();
    EXPECT_EQ (texts (tree), "Verse|Chorus|Verse|Outro");
    EXPECT_FALSE (undo.canUndo());
}

TEST_F (MarkerEditControlTest, APanelsFirstEditNeverJoinsAnEarlierOpenStep)
{
    // A step left open by an edit elsewhere (another panel closed by its window button, a drag).
    undo.beginNewTransaction ("Chord marker text");
    // UndoManager adds actions to the current transaction until a new one is begun. Nothing ends
    // this one, so the panel has to begin its own before its first write; otherwise a single undo
    // would take back "Coda" together with the "Bridge" edits.
    tree.getChild (3).setProperty (IDs::markerText, "Coda", &undo);
    open ({ 1 });
    type ("Bridge");
    type ("Bridge 2");
    ASSERT_EQ (texts (tree), "Verse|Bridge 2|Verse|Coda");

    EXPECT_EQ (undo.getUndoDescription(), "Section marker text");
    undo.undo();
    EXPECT_EQ (texts (tree), "Verse|Chorus|Verse|Coda");
    EXPECT_EQ (undo.getUndoDescription(), "Chord marker text");
    undo.undo();
    EXPECT_EQ (texts (tree), "Verse|Chorus|Verse|Outro");
}

// Text enclosed in angle brackets stands for a special label and is not kept as marker text. The
// closing bracket is needed for that: "<x" is stored as typed.
TEST_F (MarkerEditControlTest, BracketedTextIsStoredEmpty)
{
    open ({ 0 });
    type ("<default>");
    EXPECT_EQ (tree.getChild (0)[IDs::markerText].toString(), "");
    type ("<x");
    EXPECT_EQ (tree.getChild (0)[IDs::markerText].toString(), "<x");
}

TEST_F (MarkerEditControlTest, ChangeAllWithSameTextTargets)
{
    // One marker loaded, toggle ticked: every marker with the loaded text, on every keystroke.
    open ({ 0 });
    // With the toggle on, the match follows the text as it changes: "V" goes to markers 0 and 2,
    // both then read "V", and so "Vers 2" reaches both again. "Chorus" and "Outro" never match and
    // stay.
    control->m_changeAllToggle.setToggleState (true, juce::dontSendNotification);
    type ("V");
    type ("Vers 2");
    EXPECT_EQ (texts (tree), "Vers 2|Chorus|Vers 2|Outro");

    // Several markers loaded: the toggle is disabled and only they change, though ticked.
    open ({ 1, 3 });
    // The state is set directly, as a click would not get through to a disabled button. Markers 0
    // and 2 keep "Vers 2", which shows that the ticked toggle has no effect here.
    control->m_changeAllToggle.setToggleState (true, juce::dontSendNotification);
    EXPECT_FALSE (control->m_changeAllToggle.isEnabled());
    type ("X");
    EXPECT_EQ (texts (tree), "Vers 2|X|Vers 2|X");
}

// The colour value holds upper-case digits while the marker stores lower case. Choosing the loaded
// colour again empties the value instead of writing the same digits, and the marker gets back the
// string it was loaded with.
TEST_F (MarkerEditControlTest, ALabelColourEqualToTheLoadedOneRestoresIt)
{
    open ({ 2 });
    control->setColourFromLabel (0xff000000);
    settle();
    EXPECT_EQ (colourOf (2), "ff000000");
    EXPECT_EQ (control->getColourValue().toString(), "FF000000");

    control->setColourFromLabel (0xff5a9fe8);
    settle();
    EXPECT_EQ (control->getColourValue().toString(), "");
    EXPECT_EQ (colourOf (2), "ff5a9fe8");
}

TEST_F (MarkerEditControlTest, PreviousAndNextWalkTheTrack)
{
    open ({ 3 });
    EXPECT_FALSE (control->m_nextButton.isEnabled());
    // Stepping past the last marker is ignored even when called directly, so the limit does not
    // depend on the disabled button alone.
    control->editNextMarker();
    EXPECT_EQ (control->getMarkerIndex(), 3);

    control->editPreviousMarker();
    settle();
    EXPECT_EQ (control->getMarkerIndex(), 2);
    EXPECT_EQ (control->getTextValue().toString(), "Verse");
    // Moving also replaces the track's selection, so the selected marker and the edited one stay
    // the same.
    EXPECT_EQ (track->getSelectedMarkers().size(), 1u);
    EXPECT_EQ (track->getSelectedMarkers().front(), track->getMarker (2));
    EXPECT_TRUE (control->m_nextButton.isEnabled());

    // A marker not in the track: both enabled, ">" goes to the first.
    GenericMarker stray (marker (50.0f, 60.0f, "stray"), track.get());
    std::vector<GenericMarker*> strayList { &stray };
    control->setMarkers (strayList, 0);
    settle();
    EXPECT_EQ (control->getMarkerIndex(), -1);
    EXPECT_TRUE (control->m_prevButton.isEnabled());
    EXPECT_TRUE (control->m_nextButton.isEnabled());
    control->editNextMarker();
    settle();
    EXPECT_EQ (control->getMarkerIndex(), 0);
    EXPECT_EQ (control->getTextValue().toString(), "Verse");
}

TEST_F (MarkerEditControlTest, DeleteMovesOnOrClosesWhenNothingIsLeft)
{
    open ({ 1 });
    // The marker is selected explicitly because the deletion works on the track's selection, and
    // open() only loads markers into the panel.
    track->selectMarker (track->getMarker (1));
    control->deleteSelectedMarkers();
    settle();
    EXPECT_EQ (texts (tree), "Verse|Verse|Outro");
    EXPECT_EQ (control->getTextValue().toString(), "Verse");
    EXPECT_TRUE (closes.empty());

    // On the last marker: deleted without moving, and the panel closes rather
    // than keep editing a marker that is gone.
    open ({ 2 });
    track->clearSelection();
    track->selectMarker (track->getMarker (2));
    // Leaves a text step in the history just before the deletion. If the deletion joined it, the
    // undo below would bring back "Outro" and not "Outro!".
    type ("Outro!");
    control->deleteSelectedMarkers();
    settle();
    EXPECT_EQ (texts (tree), "Verse|Verse");
    ASSERT_EQ (closes.size(), 1u);
    EXPECT_TRUE (closes[0]);

    // The deletion is one step of its own: undo brings back the edited text.
    EXPECT_EQ (undo.getUndoDescription(), "Delete marker(s)");
    undo.undo();
    EXPECT_EQ (texts (tree), "Verse|Verse|Outro!");
}

TEST_F (MarkerEditControlTest, AMarkerTakenAwayByUndoIsNeverEditedAgain)
{
    undo.beginNewTransaction ("add");
    tree.appendChild (marker (40.0f, 45.0f, "Tag"), &undo);
    // Ends the "add" step, so that the undo below removes exactly the added marker and no later
    // edit is merged into it.
    undo.beginNewTransaction();
    ASSERT_EQ (track->getNumMarkers(), 5);

    // One of the two loaded markers is about to vanish. The panel must drop it from its list and
    // stay open for the other, which the next edit then reaches alone.
    open ({ 1, 4 });
    undo.undo(); // the added marker (and its object) goes
    settle();
    ASSERT_EQ (track->getNumMarkers(), 4);
    EXPECT_TRUE (closes.empty());
    type ("Still here");
    EXPECT_EQ (texts (tree), "Verse|Still here|Verse|Outro");

    // The last edited marker goes too: the panel closes and edits go nowhere.
    open ({ 3 });
    undo.beginNewTransaction ("remove");
    tree.removeChild (3, &undo);
    settle();
    ASSERT_EQ (closes.size(), 1u);
    type ("nowhere");
    EXPECT_EQ (texts (tree), "Verse|Still here|Verse");
}

TEST_F (MarkerEditControlTest, AddingTheTextToTheLabelSet)
{
    using A = UserPrompt::Answer;
    // Both kinds of answer are queued for each case, though at most one box appears; the answer to
    // the box that isn't shown stays unused.
    struct Case
    {
        const char* text;
        bool okAnswer;   // the "Label Exists" box
        A threeAnswer;   // the wildcard box
        const char* asked;
        const char* labels; // the set afterwards: name=colour, ...
    };
    // New text goes to the front of the set. Text equal to a label's name, star included, asks
    // whether to recolour that label, so "Verse*" counts as an exact match. "Verse 2" is only
    // covered by "Verse*": yes recolours the wildcard label, no adds a label of its own, cancel
    // changes nothing.
    const Case cases[] = {
        { "Bridge", false, A::cancel, "", "Bridge=ff010203,<default>=ffe4e4e4,Verse*=ff64c864,Chorus=ff5a9fe8" },
        { "Chorus", true, A::cancel, "Label Exists", "<default>=ffe4e4e4,Verse*=ff64c864,Chorus=ff010203" },
        { "Chorus", false, A::cancel, "Label Exists", "<default>=ffe4e4e4,Verse*=ff64c864,Chorus=ff5a9fe8" },
        { "Verse*", true, A::cancel, "Label Exists", "<default>=ffe4e4e4,Verse*=ff010203,Chorus=ff5a9fe8" },
        { "Verse 2", false, A::yes, "Label with Wildcard Exists", "<default>=ffe4e4e4,Verse*=ff010203,Chorus=ff5a9fe8" },
        { "Verse 2", false, A::no, "Label with Wildcard Exists",
          "Verse 2=ff010203,<default>=ffe4e4e4,Verse*=ff64c864,Chorus=ff5a9fe8" },
        { "Verse 2", false, A::cancel, "Label with Wildcard Exists", "<default>=ffe4e4e4,Verse*=ff64c864,Chorus=ff5a9fe8" },
    };
    const auto original = labels->getTree().createCopy();
    for (const auto& c : cases)
    {
        // Puts the set back before each case, since the previous one may have added or recoloured
        // a label.
        labels->copyFrom (original);
        ScriptedPrompt prompt;
        prompt.okCancelAnswers.push_back (c.okAnswer);
        prompt.yesNoCancelAnswers.push_back (c.threeAnswer);
        ScopedUserPrompt scoped (prompt);

        open ({ 0 });
        // Assigning to a juce::Value stores the content at once and only its listeners wait for
        // the message loop, so the label can be added without settling first.
        control->getTextValue() = c.text;
        control->getColourValue() = "ff010203";
        control->addTextToLabelSet();

        juce::StringArray now;
        for (const auto& label : labels->getTree())
            now.add (label[IDs::name].toString() + "=" + label[IDs::color].toString());
        EXPECT_EQ (now.joinIntoString (","), c.labels) << c.text;
        EXPECT_EQ (prompt.asked.empty() ? juce::String() : prompt.asked.front().title, c.asked) << c.text;
    }
}

TEST_F (MarkerEditControlTest, ReturnClosesASingleLineFieldButBreaksAMultiLineOne)
{
    open ({ 0 });
    auto& field = control->getLabelEditor()->getTextField();
    // The key goes straight to the field, so the test needs neither keyboard focus nor a visible
    // window. Return accepts, hence false in closes.
    field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    settle();
    ASSERT_EQ (closes.size(), 1u);
    EXPECT_FALSE (closes[0]);

    closes.clear();
    open ({ 0 }, 3);
    auto& multi = control->getLabelEditor()->getTextField();
    // The caret is moved to the end so that the line break lands behind "Verse". Escape still
    // closes a multi-line field, as cancelled.
    multi.setText ("Verse", false);
    multi.moveCaretToEnd();
    multi.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    settle();
    EXPECT_TRUE (closes.empty());
    EXPECT_EQ (multi.getText(), "Verse\n");

    multi.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    settle();
    ASSERT_EQ (closes.size(), 1u);
    EXPECT_TRUE (closes[0]);
}

TEST_F (MarkerEditControlTest, PreferredSizes)
{
    struct Case
    {
        int lines;
        bool okCancel;
        int editorHeight, width, height;
    };
    // The panel is 95 high plus the editor, and the OK/Cancel row adds 41: one line gives 26 + 95
    // = 121, or 162 with the buttons. Zero lines leave no room for an editor at all. The width
    // stays 340 throughout.
    const Case cases[] = { { 1, false, 26, 340, 121 }, { 2, false, 40, 340, 135 }, { 3, false, 60, 340, 155 },
                           { 0, false, 0, 340, 95 },   { 1, true, 26, 340, 162 } };
    for (const auto& c : cases)
    {
        open ({ 0 }, c.lines, c.okCancel);
        EXPECT_EQ (control->getLabelEditor()->getPreferredHeight(), c.editorHeight);
        EXPECT_EQ (control->getPreferredSize(), juce::Point<int> (c.width, c.height)) << c.lines;
    }
}

TEST (LabelTextEditor, LabelWidthFontAndMenu)
{
    auto set = std::make_shared<MarkerLabelSet> (
        labelSetTree ({ { "Intro*", "ff010101" }, { "<default>", "ff020202" }, { "<hidden>", "ff030303" }, { "Outro", "ff040404" } }));
    LabelTextEditor editor (set, 1);
    EXPECT_EQ (editor.getLabelWidth(), 40);
    EXPECT_GE (editor.getTextField().getFont().getHeight(), 16.0f);
    ASSERT_NE (editor.getDropDownButton(), nullptr);

    // Ids are positions plus 1; a bracketed name keeps its id but shows no item.
    juce::StringArray items;
    const auto menu = editor.buildLabelMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.add (juce::String (it.getItem().itemID) + ":" + it.getItem().text);
    // The trailing star is removed for display. "<default>" is the bracketed name that does get an
    // item; "<hidden>" uses up id 3 without showing, so "Outro" keeps id 4 and an id still leads
    // straight to its label.
    EXPECT_EQ (items.joinIntoString (","), "1:Intro,2:<default>,4:Outro");

    // A null label set is allowed and means there is nothing to choose from, so no drop-down
    // button is made.
    LabelTextEditor withoutSet (nullptr, 2);
    EXPECT_EQ (withoutSet.getDropDownButton(), nullptr);
    EXPECT_TRUE (withoutSet.getTextField().isMultiLine());
}

TEST_F (MarkerEditControlTest, ChoosingALabelSetsTextAndColour)
{
    open ({ 3 });
    auto* editor = control->getLabelEditor();
    // Ids start at 1 because a JUCE popup menu reports 0 when it is dismissed without a choice. Id
    // 2 is therefore the second label of the fixture's set.
    LabelTextEditor::labelMenuCallback (2, editor); // "Verse*" without its star
    settle();
    EXPECT_EQ (tree.getChild (3)[IDs::markerText].toString(), "Verse");
    EXPECT_EQ (colourOf (3), "ff64c864");

    LabelTextEditor::labelMenuCallback (1, editor); // "<default>": text stays, colour applies
    settle();
    EXPECT_EQ (tree.getChild (3)[IDs::markerText].toString(), "Verse");
    EXPECT_EQ (colourOf (3), "ffe4e4e4");

    LabelTextEditor::labelMenuCallback (9, editor); // out of range
    LabelTextEditor::labelMenuCallback (0, editor);
    settle();
    EXPECT_EQ (colourOf (3), "ffe4e4e4");
}

TEST_F (MarkerEditControlTest, ColourCell)
{
    // While the value is empty, the cell shows the default colour passed to it. Once there is
    // text, characters that are not hex digits are skipped, so "zz" has no digits left and gives
    // transparent black, not the default.
    juce::Value value;
    ColorEditorComponent cell (value, 0xff808080, new ColorPicker (0xe0));
    EXPECT_EQ (cell.getColour(), juce::Colour (0xff808080));
    value = "ff5a9fe8";
    EXPECT_EQ (cell.getColour(), juce::Colour (0xff5a9fe8));
    value = "FF5A9FE8";
    EXPECT_EQ (cell.getColour(), juce::Colour (0xff5a9fe8));
    value = "#ff-5a:9f e8";
    EXPECT_EQ (cell.getColour(), juce::Colour (0xff5a9fe8));
    value = "zz";
    EXPECT_EQ (cell.getColour(), juce::Colour (0x00000000));

    // Pop-up heights: two rows of swatches for nine labels, none for an empty set.
    EXPECT_EQ (PopupColorPicker::sizeFor (0xe0, 4, 9), juce::Point<int> (300, 84));
    EXPECT_EQ (PopupColorPicker::sizeFor (0xe0, 4, 0), juce::Point<int> (300, 36));
    EXPECT_EQ (PopupColorPicker::sizeFor (0x1a, 4, 9), juce::Point<int> (300, 400));

    // Picking the shown colour writes nothing; another writes eight upper-case digits.
    juce::Value empty;
    ColorPicker picker (0xe0);
    {
        PopupColorPicker popup (empty, 0xffffffff, &picker);
        popup.setColour (juce::Colour (0xffffffff));
        EXPECT_EQ (empty.toString(), "");
        popup.setColour (juce::Colour (0xff0a0b0c));
        EXPECT_EQ (empty.toString(), "FF0A0B0C");
    }
    // The picker outlives the popup that showed it, so the popup has to detach it on its way out.
    EXPECT_EQ (picker.getParentComponent(), nullptr);
}

TEST_F (MarkerEditControlTest, AColourCellDyingUnderItsOpenPopupLeavesNothingDangling)
{
    juce::Value value ("ff112233");
    auto cell = std::make_unique<ColorEditorComponent> (value, 0xffffffff, new ColorPicker (0xe0));
    cell->setBounds (0, 0, 100, 24);
    // The cell gets a window of its own, which gives the popup something on screen to attach to.
    cell->addToDesktop (0);
    cell->setVisible (true);

    // A right-click opens nothing.
    auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> p (5.0f, 5.0f);
    juce::MouseEvent right (mouse, p, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 1.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, cell.get(), cell.get(), juce::Time::getCurrentTime(), p,
                            juce::Time::getCurrentTime(), 1, false);
    cell->mouseDown (right);
    settle();
    EXPECT_FALSE (cell->isPopupActive());

    cell->showPopupIfNotActive();
    // The callout box appears from the message loop, not within the call, so the test waits for
    // it.
    ASSERT_TRUE (runUntil ([&] { return cell->getCallOutBox() != nullptr; }));
    auto* picker = cell->getPicker();
    EXPECT_NE (picker->getParentComponent(), nullptr);
    // Destroys the cell while its popup is still open. The picker pointer must not be used from
    // here on.
    cell.reset();
    settle();
    // Writing the value now reaches no dead cell.
    value = "ff445566";
    settle();
    SUCCEED();
}

TEST_F (MarkerEditControlTest, TheTrackOpensThePanelInItsWindowAndClosesIt)
{
    auto settingsTree = juce::ValueTree (IDs::WindowPos);
    // Sets the host up to provide edit windows; this has to come before the track asks for one.
    useMarkerEditWindows (host);

    track->selectMarker (track->getMarker (1));
    auto* shown = track->editMarkerInDialog (track->getSelectedMarkers(), 0);
    ASSERT_NE (shown, nullptr);
    auto* window = dynamic_cast<EditMarkerDialogWindow*> (track->getEditDialog());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Section");
    // The window is the panel's preferred size plus 4 in width and 28 in height, so a change to
    // the frame or title bar has to be matched here.
    EXPECT_EQ (window->getWidth(), shown->getPreferredSize().x + 4);
    EXPECT_EQ (window->getHeight(), shown->getPreferredSize().y + 28);
    settle();
    EXPECT_EQ (shown->getTextValue().toString(), "Chorus");

    // A new selection refreshes the open panel.
    track->clearSelection();
    track->selectMarker (track->getMarker (3));
    settle();
    // The same window object must still be there: a new selection loads other markers into the
    // open panel and does not open a second one.
    EXPECT_EQ (track->getEditDialog(), window);
    EXPECT_EQ (shown->getTextValue().toString(), "Outro");

    testenv::writeSnapshot (*shown, testenv::snapshotFile ("markeredit-panel.png"));

    window->closeButtonPressed();
    // The dialog goes away from the message loop, so the track's pointer is polled until it is
    // null.
    EXPECT_TRUE (runUntil ([&] { return track->getEditDialog() == nullptr; }));
}
