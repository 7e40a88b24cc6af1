/*
 * Drives the chord label editor through its buttons and text field and checks the label it writes,
 * how it spells notes, when it sounds chords and how it sits in a track's edit panel. A label set
 * from outside reaches the button groups through the message loop, and a click reaches the label
 * the same way, so edits are followed by runFor or runUntil. Sounding goes through the playChord
 * callback, which the tests replace with one that records the strings; an empty string is the
 * release. The fixture ties the editor to a two-chord track, while the last test lets a track make
 * its own.
 */
#include "document/TransportModel.h"
#include "support/TestTransportHost.h"
#include "support/TestViewSettings.h"
#include "support/TestModelNeighbours.h"
#include "document/ViewAreaDataModel.h"
#include "core/DataModelStore.h"
#include "core/Identifiers.h"
#include "document/AppSettings.h"
#include "look/AppLookAndFeel.h"
#include "markers/ChordLabelEditor.h"
#include "markers/ChordMarker.h"
#include "markers/ChordMarkerTrack.h"
#include "markers/EditMarkerDialogWindow.h"
#include "markers/MarkerEditControl.h"
#include "music/BeatsDataModel.h"
#include "music/ChordsDataModel.h"
#include "support/MessageLoop.h"
#include "views/MarkerTrack.h"
#include "support/TestMarkerTrackHost.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

namespace
{
    // Builds a chord list from start times and labels. A chord lasts 2 s, so starts of 0 and 2
    // give two chords that touch.
    juce::ValueTree chordMarkers (std::initializer_list<std::pair<float, const char*>> chords)
    {
        juce::ValueTree tree ("Chords");
        for (auto [start, text] : chords)
        {
            juce::ValueTree m (IDs::Marker);
            m.setProperty (IDs::startTime, start, nullptr);
            m.setProperty (IDs::endTime, start + 2.0f, nullptr);
            m.setProperty (IDs::markerText, text, nullptr);
            tree.appendChild (m, nullptr);
        }
        return tree;
    }

    // Marker maker handed to the MarkerTrack constructor, which needs nothing chord-specific in
    // these tests. The last test passes createChordMarker instead.
    std::unique_ptr<GenericMarker> plainMarker (const juce::ValueTree& v, MarkerTrack* o)
    {
        return std::make_unique<GenericMarker> (v, o);
    }
}

class ChordLabelEditorTest : public MessageLoopTest
{
protected:
    // The order matters: the registry and the settings go into the host before the track is made
    // from it, and the track must exist before the editor, which takes a reference to it.
    ChordLabelEditorTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
        models.Add<ChordsDataModel> ("Chords", chords);
        host.store = &models;
        host.appTree = settings;
        ownTrack = std::make_unique<MarkerTrack> (host, chordMarkers ({ { 0.0f, "F:maj7" }, { 2.0f, "G" } }), "Chords",
                                               MarkerTrack::Timeline { viewArea, barsModel, transportModel }, plainMarker, 0x2310013,
                                               "Chord", true);
        ownTrack->initialiseTrack();
        editor = std::make_unique<ChordLabelEditor> (*ownTrack, nullptr);
        // Records what would sound. A transposition is added as "@2" for 2 and left out for 0, so
        // the plain labels expected below also show that nothing was transposed.
        editor->playChord = [this] (const juce::String& label, int transpose)
        {
            played.push_back (label + (transpose != 0 ? "@" + juce::String (transpose) : juce::String()));
        };
    }

    // The editor refers to the track and goes first. Both go before the default look and feel is
    // cleared, as lnf itself is destroyed only after this body.
    ~ChordLabelEditorTest() override
    {
        editor.reset();
        ownTrack.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    juce::String label() const { return editor->getTextValue().toString(); }

    // Sets the label as the marker edit panel does and lets the editor read it.
    void show (const juce::String& text)
    {
        // A juce::Value tells its listeners through the message loop, so the buttons follow the
        // label only after the run below.
        editor->getTextValue() = text;
        runFor (30);
    }

    // Finds a button by its id, not by its text, and clicks it. If the id is missing, the ASSERT
    // ends this helper but the calling test goes on, so look at the first failure.
    void click (GroupToggleButtons& group, const juce::String& id)
    {
        auto* b = group.findButton (id);
        ASSERT_NE (b, nullptr) << id;
        b->triggerClick();
        runFor (30);
    }

    // Joins the texts shown on the buttons, leaving out the first button and the ids "%" and "x".
    // For the root group that leaves the twelve notes.
    juce::String buttonTexts (GroupToggleButtons& group) const
    {
        juce::StringArray out;
        for (int i = 1; i < group.getButtons().size(); ++i)
            if (auto id = group.getButtons()[i]->getComponentID(); id != "%" && id != "x")
                out.add (group.getButtons()[i]->getButtonText());
        return out.joinIntoString (" ");
    }

    // A missing button counts as off. A true result proves that the button exists and is lit, a
    // false one doesn't tell the two cases apart.
    bool isOn (GroupToggleButtons& group, const juce::String& id) const
    {
        auto* b = group.findButton (id);
        return b != nullptr && b->getToggleState();
    }

    AppLookAndFeel lnf;
    juce::ValueTree settings { IDs::AppSettings };
    TestChordsModel chords;
    DataModelStore models;
    TestMarkerTrackHost host;
    // Declared before the view area, which is built from it; the bar model likewise follows its
    // time signatures.
    TransportModel transportModel { noTransportHost(), juce::ValueTree (IDs::Transport), {}, noLoopGrids(), noLoopGrids(), noLoopGrids() };
    ViewAreaDataModel viewArea { juce::ValueTree (IDs::WaveView), transportModel, defaultViewSettings() };
    TimeSignatureDataModel signatures;
    BeatsDataModel barsModel { signatures };
    std::unique_ptr<MarkerTrack> ownTrack;   // the chord track whose markers the editor edits
    std::unique_ptr<ChordLabelEditor> editor;
    std::vector<juce::String> played;
};

TEST_F (ChordLabelEditorTest, LaysItsGroupsOutAndSnapshot)
{
    // The groups stand 15 apart: 10 + 84 + 15 = 109, 109 + 70 + 15 = 194 and 194 + 192 + 15 = 401.
    // The last ends at 485, and a margin of 10 makes the width 495. The two stacked groups fill
    // the same height as their neighbours: 150 + 6 + 121 = 277.
    EXPECT_EQ (editor->m_rootGroup->getBounds(), juce::Rectangle<int> (10, 10, 84, 277));
    EXPECT_EQ (editor->m_qualityGroup->getBounds(), juce::Rectangle<int> (109, 10, 70, 277));
    EXPECT_EQ (editor->m_extendedGroup->getBounds(), juce::Rectangle<int> (194, 10, 192, 150));
    EXPECT_EQ (editor->m_extensionGroup->getBounds(), juce::Rectangle<int> (194, 166, 192, 121));
    EXPECT_EQ (editor->m_bassGroup->getBounds(), juce::Rectangle<int> (401, 10, 84, 277));
    EXPECT_EQ (editor->getWidth(), 495);
    EXPECT_EQ (editor->getHeight(), 319);
    EXPECT_EQ (editor->m_playButton.getBounds(), juce::Rectangle<int> (50, 303, 200, 28));
    EXPECT_EQ (editor->m_autoPlayToggle.getBounds(), juce::Rectangle<int> (287, 307, 200, 20));
    EXPECT_EQ (editor->getPreferredSize(), juce::Point<int> (495, editor->getHeight() + 10));
    EXPECT_EQ (editor->getLabelWidth(), 40);
    // Buttons keep the case of their texts.
    EXPECT_EQ (editor->m_qualityGroup->findButton ("sus2")->getName(), "-noUp-");

    // This label has a root, a quality, a seventh, an extension and a bass note, so the picture
    // shows a lit button in all five groups.
    show ("Bb:min7(b9)/F");
    auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    testenv::writePng (image, testenv::snapshotFile ("chordtrack-chord-editor.png"));
}

TEST_F (ChordLabelEditorTest, ButtonsShowTheLabel)
{
    show ("C:min7(#11,b9)/b3");
    // The editor rewrites the label in its own short form, "min" becoming "m". The order of the
    // extensions stays as typed.
    EXPECT_EQ (label(), "C:m7(#11,b9)/b3");
    EXPECT_TRUE (isOn (*editor->m_rootGroup, "C"));
    EXPECT_TRUE (isOn (*editor->m_qualityGroup, "min"));
    EXPECT_TRUE (isOn (*editor->m_extendedGroup, "7"));
    EXPECT_TRUE (isOn (*editor->m_extensionGroup, "b9"));
    EXPECT_TRUE (isOn (*editor->m_extensionGroup, "#11"));
    EXPECT_FALSE (isOn (*editor->m_extensionGroup, "b5"));
    // The bass is given as an interval above the root. A flat third over C is three semitones up,
    // and that button has the sharp id "D#".
    EXPECT_TRUE (isOn (*editor->m_bassGroup, "D#"));
    EXPECT_TRUE (editor->m_bassGroup->isEnabled());

    show ("N.C.");
    // "N.C." is shortened to "N". Its root button has the empty id, and with no root there is
    // nothing for the quality or the bass to apply to.
    EXPECT_EQ (label(), "N");
    EXPECT_TRUE (isOn (*editor->m_rootGroup, ""));
    EXPECT_FALSE (editor->m_qualityGroup->isEnabled());
    EXPECT_FALSE (editor->m_bassGroup->isEnabled());

    // An unreadable label is left as typed: the root shows "none", the other groups are off.
    show ("hello");
    EXPECT_EQ (label(), "hello");
    EXPECT_TRUE (isOn (*editor->m_rootGroup, ""));
    for (auto* group : { editor->m_qualityGroup.get(), editor->m_extendedGroup.get(), editor->m_extensionGroup.get(),
                         editor->m_bassGroup.get() })
        EXPECT_FALSE (group->isEnabled()) << group->getText();
    show ("%");
    EXPECT_TRUE (isOn (*editor->m_rootGroup, "%"));
}

TEST_F (ChordLabelEditorTest, ClicksRewriteTheLabel)
{
    show ("G:maj7/5");
    // The button with the empty id means none: it takes "/5" off and leaves the rest of the label.
    click (*editor->m_bassGroup, "");
    EXPECT_EQ (label(), "G:maj7");
    click (*editor->m_extendedGroup, "");
    // "maj7" is a single button of the extended group, so clearing that group removes the whole
    // word and leaves the root with its colon.
    EXPECT_EQ (label(), "G:");
    click (*editor->m_qualityGroup, "min");
    EXPECT_EQ (label(), "G:m");
    click (*editor->m_extendedGroup, "9");
    click (*editor->m_extensionGroup, "#11");
    EXPECT_EQ (label(), "G:m9(#11)");
    // A radio button clicked again stays on and reports again.
    click (*editor->m_qualityGroup, "min");
    EXPECT_TRUE (isOn (*editor->m_qualityGroup, "min"));
    EXPECT_EQ (label(), "G:m9(#11)");
    click (*editor->m_rootGroup, "");
    EXPECT_EQ (label(), "N");
    // Choosing no root dropped the quality, the ninth and the extension for good. A new root
    // starts plain and doesn't bring them back.
    click (*editor->m_rootGroup, "D");
    EXPECT_EQ (label(), "D:");
}

TEST_F (ChordLabelEditorTest, NoteButtonsAreSpelledForTheKey)
{
    juce::String key ("Ab");
    chords.setKey (key, false, false, nullptr);
    show ("C:min");
    runFor (30);
    EXPECT_EQ (buttonTexts (*editor->m_rootGroup), "C Db D Eb E F Gb G Ab A Bb Cb");
    click (*editor->m_rootGroup, "C#");   // reads "Db"
    // The label takes the button's id, so it keeps the sharp spelling while the button reads "Db".
    EXPECT_EQ (label(), "C#:m");

    key = "E";
    // No label is set this time, so the change of key alone has to respell the buttons.
    chords.setKey (key, false, false, nullptr);
    runFor (30);
    EXPECT_EQ (buttonTexts (*editor->m_rootGroup), "C C# D D# E F F# G G# A A# B");
}

TEST_F (ChordLabelEditorTest, AutoPlaySoundsEditsAndReleasesThem)
{
    show ("C:");
    click (*editor->m_qualityGroup, "min");
    EXPECT_TRUE (played.empty());  // switch off

    editor->m_autoPlayToggle.setToggleState (true, juce::sendNotificationSync);
    // The switch is kept in the application settings, which the host was given as appTree.
    EXPECT_TRUE ((bool) settings[SettingsKeys::ChordEdAutoPlay]);
    // Empties the record so that its first entry is the chord sounded by the click below.
    played.clear();
    click (*editor->m_extendedGroup, "7");
    ASSERT_FALSE (played.empty());
    EXPECT_EQ (played.front(), "C:m7");
    // The release comes by itself some time after the chord, with no further action by the test,
    // hence the longer wait.
    ASSERT_TRUE (runUntil ([this] { return played.size() >= 2; }, 3000));
    EXPECT_EQ (played.back(), "");
}

TEST_F (ChordLabelEditorTest, PlayChordSoundsTheSelectedChordOfItsOwnTrackWhileHeld)
{
    // Another chord track (the work area's, say) with a chord selected: the
    // editor of this track never plays that one.
    MarkerTrack songChords (host, chordMarkers ({ { 0.0f, "A:min" } }), "Chords", { viewArea, barsModel, transportModel },
                            plainMarker, 0x2310013, "Chord", true);
    songChords.initialiseTrack();
    songChords.getMarker (0)->selected = true;
    // The host now offers the other track as its chord track, so an editor that asked the host
    // rather than its own track would play "A:min".
    host.setSibling (TestMarkerTrackHost::Sibling::chord, &songChords);

    // Setting the state stands for holding the button down without a mouse: down starts the chord,
    // normal ends it.
    editor->m_playButton.setState (juce::Button::buttonDown);
    EXPECT_TRUE (played.empty());  // nothing selected on its own track
    editor->m_playButton.setState (juce::Button::buttonNormal);
    ownTrack->getMarker (0)->selected = true;
    editor->m_playButton.setState (juce::Button::buttonDown);
    editor->m_playButton.setState (juce::Button::buttonNormal);
    // The record was never emptied, so exactly two entries also show that the first press and
    // release, with nothing selected, added none.
    EXPECT_EQ (played, (std::vector<juce::String> { "F:maj7", "" }));
    // songChords is local and dies before the host, which must not keep a pointer to it.
    host.setSibling (TestMarkerTrackHost::Sibling::chord, nullptr);
}

TEST_F (ChordLabelEditorTest, OtherFieldReplacesTheExtensions)
{
    show ("C:7(b9)");
    auto& other = editor->m_otherField;
    other.setText ({}, false);
    // Text inserted at the caret passes the field's input filter, which setText goes round. The
    // colon and the slash are taken out because they separate the parts of a label.
    other.insertTextAtCaret ("a:l/t");
    EXPECT_EQ (other.getText(), "alt");
    runFor (30);
    // The free text follows a "~" and takes the place of "(b9)", while the seventh stays. The
    // extension buttons are switched off as long as it is there.
    EXPECT_EQ (label(), "C:7~alt");
    EXPECT_FALSE (editor->m_extensionGroup->findButton ("b9")->isEnabled());
    EXPECT_FALSE (editor->m_extensionGroup->findButton ("b9")->getToggleState());

    // Fills the field to its limit of 100 characters, so the single character inserted next has to
    // be refused.
    other.setText (juce::String::repeatedString ("a", 100), false);
    other.moveCaretToEnd();
    other.insertTextAtCaret ("b");
    EXPECT_EQ (other.getText().length(), 100);
}

TEST_F (ChordLabelEditorTest, ChordTrackEditsItsChordsThroughTheEditor)
{
    // This test has a transport, view and bars of its own, showing 8 s. They are declared before
    // the track that refers to them and so outlive it.
    TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, noLoopGrids(), noLoopGrids(), noLoopGrids() };
    ViewAreaDataModel view { juce::ValueTree (IDs::WaveView), transport, defaultViewSettings() };
    view.totalRange = juce::Range<double> (0.0, 8.0);
    view.visibleRange = juce::Range<double> (0.0, 8.0);
    TimeSignatureDataModel barSignatures;
    BeatsDataModel bars { barSignatures };
    juce::UndoManager undo;
    juce::ValueTree tree ("Chords");
    for (auto [start, text] : { std::pair<float, const char*> { 0.0f, "F:maj7" }, { 4.0f, "G" } })
    {
        juce::ValueTree m (IDs::Marker);
        m.setProperty (IDs::startTime, start, nullptr);
        m.setProperty (IDs::endTime, start + 4.0f, nullptr);
        m.setProperty (IDs::markerText, text, nullptr);
        m.setProperty (IDs::markerColor, "ff5a9fe8", nullptr);
        tree.appendChild (m, nullptr);
    }
    ChordMarkerTrack track (host, tree, "Chords", { view, bars, transport }, createChordMarker, "Chord");
    track.initialiseTrack();
    track.setMarkerParentTree (tree, &undo);
    track.setSize (800, 40);

    std::unique_ptr<MarkerEditControl> control (track.CreateMarkerEditor (&track));
    ASSERT_NE (control, nullptr);
    // The panel keeps the editor, so this pointer is good only until control is reset at the end.
    auto* chordEditor = dynamic_cast<ChordLabelEditor*> (control->getLabelEditor());
    ASSERT_NE (chordEditor, nullptr);
    EXPECT_TRUE (track.customiseEditControl (control.get()));
    // Replaced before any edit, so that changing the chord below calls nothing that would sound.
    chordEditor->playChord = [] (const juce::String&, int) {};

    std::vector<GenericMarker*> markers { track.getMarker (0) };
    control->setMarkers (markers, 0);
    EditMarkerDialogWindow::layoutEditControl (*control);
    // Laid out again (as every resize does), the editor keeps its preferred
    // size, its own height and a margin.
    EditMarkerDialogWindow::layoutEditControl (*control);
    EXPECT_EQ (chordEditor->getBounds().getWidth(), 495);
    // 319 for the editor plus a margin of 10. A preferred size worked out from the current height
    // would grow by another 10 with the second layout, to 339.
    EXPECT_EQ (chordEditor->getBounds().getHeight(), 329);
    EXPECT_EQ (chordEditor->getPreferredSize(), juce::Point<int> (495, 329));
    runFor (50);
    EXPECT_TRUE (isOn (*chordEditor->m_extendedGroup, "maj7"));
    EXPECT_TRUE (isOn (*chordEditor->m_rootGroup, "F"));

    auto image = control->createComponentSnapshot (control->getLocalBounds(), true, 1.0f);
    testenv::writePng (image, testenv::snapshotFile ("chordtrack-chord-edit-panel.png"));

    chordEditor->m_qualityGroup->findButton ("min")->triggerClick();
    // The new quality goes in front of the extended part, which stays: "m" and "maj7" give
    // "F:mmaj7". It reaches the tree through the message loop, hence the wait.
    ASSERT_TRUE (runUntil ([&] { return tree.getChild (0)[IDs::markerText].toString() == "F:mmaj7"; }, 3000));
    // The edit touches just the marker given to setMarkers.
    EXPECT_EQ (tree.getChild (1)[IDs::markerText].toString(), "G");

    // "Play Chord" sounds the selection of the track that made the editor.
    std::vector<juce::String> sounded;
    chordEditor->playChord = [&sounded] (const juce::String& chord, int) { sounded.push_back (chord); };
    track.selectMarker (track.getMarker (1));
    chordEditor->m_playButton.setState (juce::Button::buttonDown);
    chordEditor->m_playButton.setState (juce::Button::buttonNormal);
    // The panel was opened on the first chord, yet "G" sounds: the button follows the track's
    // selection and not the marker being edited.
    EXPECT_EQ (sounded, (std::vector<juce::String> { "G", "" }));
    // The editor's callback refers to sounded, which is declared after control and would be
    // destroyed before it, so the panel goes first.
    control.reset();
}
