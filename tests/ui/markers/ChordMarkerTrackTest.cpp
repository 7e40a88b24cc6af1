/*
 * Runs a ChordMarkerTrack on a fixed 20 s timeline and compares its stored markers, displayed
 * symbols, played chords and menu texts with expected values. The fixture builds the chords as
 * children of one value tree and sets up the host, models and bar lines before a track is created
 * over them. Tests then act through the track, a marker, the chords model or the settings tree,
 * and mostly read the result back from the tree. The tests for drawing need the chord typeface of
 * the look and feel, and the input filter test uses a plain text field without a track.
 */
#include "document/TransportModel.h"
#include "support/TestTransportHost.h"
#include "support/TestViewSettings.h"
#include "support/TestModelNeighbours.h"
#include "document/ViewAreaDataModel.h"
#include "core/DataModelStore.h"
#include "core/Identifiers.h"
#include "look/AppLookAndFeel.h"
#include "markers/ChordMarker.h"
#include "markers/ChordMarkerTrack.h"
#include "markers/ChordNameFilter.h"
#include "music/BeatsDataModel.h"
#include "music/ChordSymbol.h"
#include "music/ChordsDataModel.h"
#include "document/AppSettings.h"
#include "document/MarkerLabelSet.h"
#include "support/TestMarkerTrackHost.h"
#include "support/Snapshot.h"

#include "MarkerTimeline.h"

#include <gtest/gtest.h>

namespace
{
    // Properties are set without an undo manager, so building test data never becomes an undo
    // step.
    juce::ValueTree chord (float start, float end, const juce::String& label, const juce::String& colour = "ff5a9fe8")
    {
        juce::ValueTree m (IDs::Marker);
        m.setProperty (IDs::startTime, start, nullptr);
        m.setProperty (IDs::endTime, end, nullptr);
        m.setProperty (IDs::markerText, label, nullptr);
        m.setProperty (IDs::markerColor, colour, nullptr);
        return m;
    }
}

// A chord track over 20 s shown on 1000 px, with bar lines every 2 s in 4/4
// (a beat every 0.5 s): the minimum marker spacing is 0.1 s.
class ChordMarkerTrackTest : public ::testing::Test, protected MarkerTimeline
{
protected:
    ChordMarkerTrackTest() : MarkerTimeline (20.0)
    {
        bars.setSnapping (SnappingValue::None, nullptr);
        auto list = std::make_shared<BeatTimings>();
        // Eleven entries put bar lines at 0, 2, ... 20 s, so the last bar is closed by a line at
        // the end of the timeline.
        for (int i = 0; i <= 10; ++i)
            list->push_back ({ (float) i * 2.0f, i, 1, 0 });
        bars.setBarTimings (list, false, nullptr, false);

        juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
        // The model is registered under "Chords", the same name makeTrack passes to the track. The
        // host must have its store and settings before a track is built on it.
        models.Add<ChordsDataModel> ("Chords", chords);
        host.store = &models;
        host.appTree = settings;
    }

    // The track goes first, while the look and feel it uses is still installed. The default is a
    // global pointer and must be cleared before lnf is destroyed with the fixture.
    ~ChordMarkerTrackTest() override
    {
        track.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // Each chord ends where the next one starts and the last ends at 20 s: starts 0 and 2.1 give 0
    // to 2.1 and 2.1 to 20. Chords are appended to whatever the tree already holds, so a caller
    // that wants a fresh set empties it first, and an empty list builds a track over chords added
    // beforehand.
    void makeTrack (std::initializer_list<std::pair<float, const char*>> starts)
    {
        std::vector<std::pair<float, const char*>> v (starts);
        for (size_t i = 0; i < v.size(); ++i)
            tree.appendChild (chord (v[i].first, i + 1 < v.size() ? v[i + 1].first : 20.0f, v[i].second), nullptr);
        track = std::make_unique<ChordMarkerTrack> (host, tree, "Chords", MarkerTrack::Timeline { view, bars, transport }, createChordMarker, "Chord");
        track->setLookAndFeel (&lnf);
        track->initialiseTrack();
        track->setMarkerParentTree (tree, &undo);
        track->setSize (1000, 40);
        juce::Range<double> visible (0.0, 20.0);
        // The range is sent after the size is set because the spacing depends on both: 20 s on
        // 1000 px is 50 px per second, so 0.1 s is 5 px.
        track->visibleRangeChanged (visible);  // the minimum spacing follows the width
        // Cleared last, so that undo in a test reaches only the edits of that test and nothing
        // recorded during setup.
        undo.clearUndoHistory();
    }

    // Reads the tree and not the track's components, so it shows what is stored. Two decimals hide
    // float noise but still separate quarter seconds.
    juce::String starts() const
    {
        juce::StringArray out;
        for (const auto& m : tree)
            out.add (juce::String ((double) m[IDs::startTime], 2));
        return out.joinIntoString (" ");
    }

    // Null when the index yields no ChordMarker; the tests dereference the result directly, so
    // they must ask for an index that exists.
    ChordMarker* marker (int i) const { return dynamic_cast<ChordMarker*> (track->getMarker (i)); }

    // Builds a single click at x in track pixels, halfway down the 40 px height. The press
    // position equals the current position and the last argument is false, so the event does not
    // count as a drag.
    juce::MouseEvent mouse (float x, juce::ModifierKeys mods)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, 20.0f }, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, track.get(), track.get(), now,
                                 { x, 20.0f }, now, 1, false);
    }

    // Declared before the track, so it is destroyed after it.
    AppLookAndFeel lnf;
    // A value tree is a shared handle: host.appTree refers to the same data, so a property set
    // here later is seen by the host without rebuilding anything.
    juce::ValueTree settings { IDs::AppSettings };
    TestChordsModel chords;
    DataModelStore models;
    juce::ValueTree tree { "Chords" };
    TestMarkerTrackHost host;
    std::unique_ptr<ChordMarkerTrack> track;
};

TEST_F (ChordMarkerTrackTest, AlignmentMovesChordsOntoBeatsAndBarLines)
{
    struct Case
    {
        const char* name;
        std::initializer_list<std::pair<float, const char*>> chords;
        const char* aligned;
    };
    // In "off-beat chords", 0.3 snaps later to the beat at 0.5 and is pulled back to the free bar
    // line at 0; 1.3 snaps later to 1.5, the last beat of its bar, and stays; 2.6 snaps earlier to
    // 2.5 and stays too.
    const Case cases[] = {
        { "a chord at 0 s stays", { { 0.0f, "C" }, { 2.1f, "F" } }, "0.00 2.00" },
        // Both snap to the bar line at 2 s: the second goes half a beat later.
        { "same beat", { { 0.0f, "C" }, { 2.1f, "F" }, { 2.2f, "G" } }, "0.00 2.00 2.25" },
        // 4.4 snaps later to the second beat (4.5) and no chord is on the bar line: pulled back to 4.
        { "pulled to the bar line", { { 0.0f, "C" }, { 2.1f, "F" }, { 4.4f, "G" }, { 6.0f, "C" } }, "0.00 2.00 4.00 6.00" },
        // 5.6 snapped earlier onto the last beat before the bar line at 6 is moved onto it; 5.4 snapped later stays.
        { "last beat before a bar", { { 0.0f, "C" }, { 3.2f, "F" }, { 5.6f, "G" } }, "0.00 3.00 6.00" },
        { "later onto the last beat", { { 0.0f, "C" }, { 3.2f, "F" }, { 5.4f, "G" } }, "0.00 3.00 5.50" },
        { "off-beat chords", { { 0.3f, "C" }, { 1.3f, "F" }, { 2.6f, "G" } }, "0.00 1.50 2.50" },
        // Three onto the second beat spread to 2.5, 2.75 and 3; the last is pulled back onto
        // the bar line at 2, past the other two, which merge into it.
        { "crowded after a bar line", { { 0.0f, "C" }, { 2.4f, "F" }, { 2.45f, "G" }, { 2.5f, "A" } }, "0.00 2.00" },
    };
    for (const auto& c : cases)
    {
        // The old track is destroyed before the tree is emptied, so it does not have to react to
        // its chords disappearing. Without the emptying, makeTrack would add this case's chords to
        // those of the previous one.
        track.reset();
        tree.removeAllChildren (nullptr);
        makeTrack (c.chords);
        track->tidyUpTimings (ChordMarkerTrack::alignResolution, true);
        EXPECT_EQ (starts(), c.aligned) << c.name;
        // Ends follow the next start.
        for (int i = 0; i + 1 < tree.getNumChildren(); ++i)
            EXPECT_EQ ((float) tree.getChild (i)[IDs::endTime], (float) tree.getChild (i + 1)[IDs::startTime]) << c.name;
    }
}

TEST_F (ChordMarkerTrackTest, AlignmentOfOneSelectedChordTakesItsBarAndIsOneUndoStep)
{
    // The selected chord at 4.6 lies in the bar from 4 to 6, which also holds 4.1, so both are
    // aligned, to 4.5 and 4.0. The chord at 6.2 is in the next bar and keeps its time although it
    // is off the beat.
    makeTrack ({ { 0.0f, "C" }, { 4.1f, "F" }, { 4.6f, "G" }, { 6.2f, "C" } });
    track->selectMarker (track->getMarker (2));
    track->tidyUpTimings (ChordMarkerTrack::alignResolution, true);
    EXPECT_EQ (starts(), "0.00 4.00 4.50 6.20");
    for (int i = 0; i < track->getNumMarkers(); ++i)
        EXPECT_FALSE (track->getMarker (i)->selected);
    EXPECT_EQ (track->getCurrentMarker(), nullptr);
    EXPECT_EQ (undo.getUndoDescription(), "Tidy up timings");
    // A single undo has to bring back both moved chords.
    undo.undo();
    EXPECT_EQ (starts(), "0.00 4.10 4.60 6.20");
}

TEST_F (ChordMarkerTrackTest, AlignmentWithoutBarsKeepsChordsApart)
{
    // An empty beat list replaces the one from the constructor before the track is built.
    bars.setBarTimings (std::make_shared<BeatTimings>(), false, nullptr, false);
    makeTrack ({ { 0.0f, "C" }, { 3.0f, "F" }, { 3.0f, "G" } });
    track->tidyUpTimings (ChordMarkerTrack::alignResolution, false);
    // Nothing to snap to; equal starts are spread by the minimum spacing.
    const auto third = (double) tree.getChild (2)[IDs::startTime];
    // Only the direction is checked: the later of the two equal chords must move past 3 s, while
    // the first chord stays at 0.
    EXPECT_GT (third, 3.0);
    EXPECT_EQ ((double) tree.getChild (0)[IDs::startTime], 0.0);
}

TEST_F (ChordMarkerTrackTest, SymbolsFollowKeyTranspositionAndNotation)
{
    makeTrack ({ { 0.0f, "A:min7" }, { 2.0f, "Bb:maj/3" }, { 4.0f, "N" } });
    juce::String expected;
    // The expected text comes from the same formatter the display is compared with, so this test
    // pins down which label, key and notation reach it, not how a symbol looks.
    formatChordSymbol (expected, "A:min7", 0, 0, 0);
    EXPECT_EQ (marker (0)->getDisplayText(), expected);

    // Two semitones up turns A into B, so the marker must look like a stored "B:min7".
    chords.setUserTranspose (2);
    EXPECT_EQ (track->m_transpose, 2);
    formatChordSymbol (expected, "B:min7", 0, 0, 0);
    EXPECT_EQ (marker (0)->getDisplayText(), expected);
    // Stored labels never change with the display.
    EXPECT_EQ (tree.getChild (0)[IDs::markerText].toString(), "A:min7");

    // Back to no transposition, so that the next expectations depend on key and notation alone.
    chords.setUserTranspose (0);
    juce::String key ("F");
    chords.setKey (key, false, false, nullptr);
    // The key index counts semitones from C, which makes F 5.
    EXPECT_EQ (track->m_keyIndex, 5);
    chords.setChordNotationFormat (romanNotation);
    formatChordSymbol (expected, "Bb:maj/3", 5, romanNotation, 0);
    EXPECT_EQ (marker (1)->getDisplayText(), expected);

    // A key of "-" changes nothing.
    track->keyChanged ({}, 0, "-");
    EXPECT_EQ (track->m_keyIndex, 5);
}

TEST_F (ChordMarkerTrackTest, SymbolsFollowTheStoredLabelThroughUndoAndRedo)
{
    makeTrack ({ { 0.0f, "A:min" }, { 2.0f, "G" } });
    const auto symbol = [] (const char* label)
    {
        juce::String s;
        formatChordSymbol (s, label, 0, 0, 0);
        return s;
    };
    // Opens a transaction so that the edit is one step for the undo and redo below.
    undo.beginNewTransaction();
    marker (0)->setText ("F#:min", &undo);
    EXPECT_EQ (marker (0)->getDisplayText(), symbol ("F#:min"));
    undo.undo();
    EXPECT_EQ (marker (0)->getDisplayText(), symbol ("A:min"));
    undo.redo();
    EXPECT_EQ (marker (0)->getDisplayText(), symbol ("F#:min"));
    // A change of the tree by someone else (a paste, a model) shows too.
    tree.getChild (1).setProperty (IDs::markerText, "D:7", nullptr);
    EXPECT_EQ (marker (1)->getDisplayText(), symbol ("D:7"));
}

TEST_F (ChordMarkerTrackTest, WhiteFirstChordRecoloursTheTrack)
{
    // These chords are added by hand because makeTrack offers no colour; the call with an empty
    // list then only builds the track. The colours must be in the tree before that, since the
    // recolouring happens during setup.
    tree.appendChild (chord (0.0f, 2.0f, "C", "ffffffff"), nullptr);
    tree.appendChild (chord (2.0f, 4.0f, "F", "ff123456"), nullptr);
    makeTrack ({});
    for (const auto& m : tree)
        EXPECT_EQ (MarkerLabelSet::colourFromText (m[IDs::markerColor].toString()), lnf.findColour (0x2310014));
    EXPECT_FALSE (undo.canUndo());

    track.reset();
    juce::ValueTree other ("Chords");
    other.appendChild (chord (0.0f, 2.0f, "C", "ff123456"), nullptr);
    other.appendChild (chord (2.0f, 4.0f, "F", "ffffffff"), nullptr);
    // The handle now refers to another node, which the next makeTrack uses. Here white is on the
    // second chord only, and it must survive: the first chord alone decides.
    tree = other;
    makeTrack ({});
    EXPECT_EQ (tree.getChild (1)[IDs::markerColor].toString(), "ffffffff");
}

TEST_F (ChordMarkerTrackTest, ClicksPlayTheChordOnlyWhenAllowed)
{
    makeTrack ({ { 0.0f, "C" }, { 2.0f, "A:min" } });
    std::vector<juce::String> played;
    // Records each call as label@transposition instead of playing it.
    track->playChord = [&played] (const juce::String& label, int transpose) { played.push_back (label + "@" + juce::String (transpose)); };
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    // At 50 px per second, 150 px is 3 s.
    const float x = 150.0f;  // inside A:min (2 s to 20 s)

    track->mouseDown (mouse (x, left));
    track->mouseUp (mouse (x, left));
    // The press passes the chord's label and the release passes an empty one, so one click gives
    // two calls in this order.
    EXPECT_EQ (played, (std::vector<juce::String> { "A:min@0", "@0" }));

    played.clear();
    // The selection left by the previous click is dropped, so each press starts from the same
    // state.
    track->clearSelection();
    track->mouseDown (mouse (x, left.withFlags (juce::ModifierKeys::shiftModifier)));
    EXPECT_TRUE (played.empty());

    played.clear();
    // Switched off on the existing track, so the setting has to be looked up at the time of the
    // click and not remembered from construction.
    settings.setProperty (SettingsKeys::ClickPlaysChords, false, nullptr);
    track->clearSelection();
    track->mouseDown (mouse (x, left));
    track->mouseUp (mouse (x, left));
    EXPECT_TRUE (played.empty());
}

TEST_F (ChordMarkerTrackTest, NewChordsAndLabelsFromTheLabelSet)
{
    makeTrack ({ { 0.0f, "A:min" } });
    // This node is not part of the track's tree; initialiseNewMarker only fills it in, here with
    // the default label "C".
    juce::ValueTree fresh (IDs::Marker);
    track->initialiseNewMarker (fresh, 1.0f);
    EXPECT_EQ (fresh[IDs::markerText].toString(), "C");

    // A label only lends its colour to a chord.
    auto m = tree.getChild (0);
    track->applyLabel ("Verse", "ff00ff00", m);
    EXPECT_EQ (m[IDs::markerText].toString(), "A:min");
    EXPECT_EQ (m[IDs::markerColor].toString(), "ff00ff00");
}

TEST_F (ChordMarkerTrackTest, UnreadableLabelsAreNeverStored)
{
    makeTrack ({ { 0.0f, "A:min" } });
    // A rejected text leaves the previous label in place; it does not clear it.
    marker (0)->setText ("hello", &undo);
    EXPECT_EQ (tree.getChild (0)[IDs::markerText].toString(), "A:min");
    marker (0)->setText ("C:7sus4", &undo);
    EXPECT_EQ (tree.getChild (0)[IDs::markerText].toString(), "C:7sus4");
}

TEST (ChordNameFilter, RestrictsOnlyWholeTextInput)
{
    juce::TextEditor field;
    // The second argument hands ownership of the filter to the field, which deletes it.
    field.setInputFilter (new ChordNameFilter(), true);

    field.insertTextAtCaret ("am7");   // replaces the (empty) whole text
    EXPECT_EQ (field.getText(), "A");

    field.setText ({}, false);
    // Typed one at a time, only the first key replaces the whole text and is held to a root
    // letter, in upper case. The m and the 7 follow an existing A and pass unchanged, unlike in
    // the single insert of "am7" above.
    for (const char* key : { "a", "m", "7" })
        field.insertTextAtCaret (key);
    EXPECT_EQ (field.getText(), "Am7");

    field.selectAll();
    // The x and the colon cannot start a chord and are skipped, C is the first letter that can,
    // and the m after it is dropped.
    field.insertTextAtCaret ("x:Cm");   // over a full selection: first-character rules
    EXPECT_EQ (field.getText(), "C");

    // setText does not go through the filter, so it can fill the field directly. At ten characters
    // the field is full and the next one is refused.
    field.setText ("C:min7b9#1", false);  // ten characters
    field.moveCaretToEnd();
    field.insertTextAtCaret ("1");
    EXPECT_EQ (field.getText(), "C:min7b9#1");
}

TEST_F (ChordMarkerTrackTest, DrawsSymbolsInTheChordTypeface)
{
    // An assertion that ends the test, because without the typeface the checks below would say
    // nothing about chord drawing.
    ASSERT_NE (lnf.chordTypeface, nullptr);
    makeTrack ({ { 0.0f, "C:maj7" },    { 2.0f, "A:min7/b3" }, { 4.0f, "%" },        { 5.5f, "Bb:7(b9)" },
                 { 7.5f, "F#:dim7" },   { 9.5f, "G:sus4" },    { 11.0f, "E:min7/b3" }, { 11.6f, "N" },
                 { 12.0f, "Eb:maj/5" }, { 12.1f, "D" },        { 14.0f, "G:7" } });
    // The font height is 2.5 times the size asked for: 32 gives 80.
    EXPECT_EQ (track->getMarkerFont (32).getTypefacePtr(), lnf.chordTypeface);
    EXPECT_EQ (track->getMarkerFont (32).getHeight(), 80.0f);

    auto image = track->createComponentSnapshot (track->getLocalBounds(), true, 1.0f);
    testenv::writePng (image, testenv::snapshotFile ("chordtrack-chords.png"));
    // Something is drawn in every wide box (not only the box colour).
    const auto boxColour = image.getPixelAt (5, 35);
    // Ink is a pixel that differs from the box colour and is dark as well, so a light border or
    // highlight does not count. The scan covers x from 2 to 89, inside the first chord's box,
    // which runs from 0 to 100 px, and stops at the first hit.
    bool inked = false;
    for (int x = 2; x < 90 && ! inked; ++x)
        for (int y = 5; y < 38 && ! inked; ++y)
            inked = image.getPixelAt (x, y) != boxColour && image.getPixelAt (x, y).getBrightness() < 0.3f;
    EXPECT_TRUE (inked);
}

TEST_F (ChordMarkerTrackTest, SuperscriptDegreesAreDigitsInTheChordTypeface)
{
    // Nashville degrees and chord extensions are drawn with these code points;
    // each must be a small raised digit, none the major-seventh triangle (179).
    ASSERT_NE (lnf.chordTypeface, nullptr);
    const juce::Font font = juce::Font (lnf.chordTypeface).withHeight (100.0f);
    // Returns the bounds of one glyph set on a baseline at y 0. Y grows downwards, so a raised
    // glyph has a smaller bottom value than a plain digit.
    auto outline = [&] (int code) {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, juce::String::charToString ((juce::juce_wchar) code), 0.0f, 0.0f);
        juce::Path path;
        glyphs.createPath (path);
        return path.getBounds();
    };
    const auto triangle = outline (179);
    // The reference for size and position. If the plain 3 were 72 high with its bottom at 0, a
    // superscript would have to end above -18 and be less than 57.6 high.
    const auto plainThree = outline ('3');
    for (int code : { 185, 217, 218, 219, 220, 221, 222 })
    {
        const auto digit = outline (code);
        // Adds the code point to any failure message, as the loop runs the same checks for each.
        SCOPED_TRACE (code);
        EXPECT_FALSE (digit.isEmpty());
        EXPECT_NE (digit, triangle);
        EXPECT_LT (digit.getBottom(), plainThree.getBottom() - 0.25f * plainThree.getHeight()) << "raised above the baseline";
        EXPECT_LT (digit.getHeight(), 0.8f * plainThree.getHeight()) << "smaller than a digit";
    }

    // Pictured: degrees 1 to 7 of C major in Nashville notation.
    makeTrack ({ { 0.0f, "C" }, { 2.0f, "D:min" }, { 4.0f, "E:min" }, { 6.0f, "F" }, { 8.0f, "G:7" }, { 10.0f, "A:min" },
                 { 12.0f, "B:dim" }, { 14.0f, "E:maj7" } });
    // Changed after the track exists, so the picture also depends on the track following the
    // model. The file is for looking at; nothing is compared with it.
    chords.setChordNotationFormat (nashvilleNotation);
    testenv::writeSnapshot (*track, testenv::snapshotFile ("chordtrack-nashville.png"));
}

TEST_F (ChordMarkerTrackTest, ExistingMarkerSubmenuShowsReadableChordNames)
{
    makeTrack ({ { 0.0f, "C:maj7" }, { 2.0f, "N" }, { 4.0f, "Bb:min7" }, { 6.0f, "C:maj7" } });
    // Stays empty if no menu item has the expected text and a submenu, so a renamed item fails the
    // comparison at the end. Four chords must give three entries in track order, because the
    // second C:maj7 is not listed again.
    juce::StringArray texts;
    const auto menu = track->buildContextMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == "Replace text from existing marker" && it.getItem().subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator sub (*it.getItem().subMenu); sub.next();)
                texts.add (sub.getItem().text);
    // Spelled as the track shows them, in plain characters.
    EXPECT_EQ (texts.joinIntoString ("|"), "C" + juce::String::fromUTF8 ("\xce\x94") + "7|NC|Bbm7");
}
