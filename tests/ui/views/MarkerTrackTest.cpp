/*
 * Drives a marker track the way a user does, with mouse events, keys, commands and menu results,
 * and compares the resulting tree with a short text form of it. The fixture's make() builds a tree
 * and a track over it, either tiled, where markers touch and fill the song, or free, where gaps
 * are allowed. Edits go through one shared undo manager, so many tests also check that an action
 * is a single named step that undoes to the same XML. At 100 pixels a second, x = 250 is 2.5 s
 * unless a test changes the view.
 */
#include "core/Identifiers.h"
#include "document/MarkerLabelSet.h"
#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "look/AppLookAndFeel.h"
#include "model/music/BarsFixture.h"
#include "music/BeatsDataModel.h"
#include "support/TestTransportHost.h"
#include "support/TestViewSettings.h"
#include "views/MarkerTrack.h"
#include "support/TestMarkerTrackHost.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>
#include <tuple>

namespace
{
    using Spans = std::vector<std::tuple<float, float, const char*>>;

    // The factory each track calls to wrap a child of its tree in a marker object.
    std::unique_ptr<GenericMarker> plainMarker (const juce::ValueTree& tree, MarkerTrack* track)
    {
        return std::make_unique<GenericMarker> (tree, track);
    }

    // A kind that can refuse moves, as a time-signature track does: always,
    // or only where a marker is dropped.
    struct RefusingTrack : MarkerTrack
    {
        using MarkerTrack::MarkerTrack;
        bool canMoveMarker (GenericMarker* m, double) override
        {
            if (m == nullptr)
                return true;
            // refuseDrop relies on the drag marker being set while the pointer moves and cleared
            // by the time the release asks again, so the moves pass and the drop fails.
            return ! refuseAll && ! (refuseDrop && getDragMarker() == nullptr);
        }
        bool refuseAll = false, refuseDrop = false;
    };

    // A kind that shows a chosen kind's menu.
    struct KindTrack : MarkerTrack
    {
        KindTrack (MarkerTrackHost& h, const juce::ValueTree& p, const Timeline& timeline, Kind kind, bool contiguous)
            : MarkerTrack (h, p, "Kind", timeline, plainMarker, AppLookAndFeel::chordTrackColourBase, "Thing", contiguous)
        {
            // Assigned after the base constructor has run, so the tests call rebuildObjects before
            // they ask for a menu.
            m_kind = kind;
        }
    };

    struct MenuItem
    {
        int id;
        juce::String text;
        bool enabled;
        int depth;
    };

    // Flattens a menu depth first: the items of a submenu follow their parent directly, one level
    // deeper. Separators become id -1 with the text "---".
    std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu, int depth = 0)
    {
        std::vector<MenuItem> out;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
                out.push_back ({ -1, "---", true, depth });
            else
                out.push_back ({ item.itemID, item.text, item.isEnabled, depth });
            if (item.subMenu != nullptr)
                for (auto& sub : itemsOf (*item.subMenu, depth + 1))
                    out.push_back (sub);
        }
        return out;
    }

    const MenuItem* findItem (const std::vector<MenuItem>& items, const juce::String& text)
    {
        // The first match wins, which matters when a text occurs in two submenus. The result
        // points into the vector, so it is void once the list is built again.
        for (auto& i : items)
            if (i.text == text)
                return &i;
        return nullptr;
    }
}

// A track 1000 pixels wide showing 10 s (100 px a second) of a 100 s song.
class MarkerTrackTest : public ::testing::Test
{
protected:
    MarkerTrackTest()
    {
        // With the track 1000 pixels wide, 10 visible seconds give the scale of 100 pixels a
        // second that the expected times rest on. Snapping is off so that drags land exactly where
        // the pointer goes; tests about the grid switch it on.
        view.totalRange = juce::Range<double> (0.0, 100.0);
        view.visibleRange = juce::Range<double> (0.0, 10.0);
        view.visibleLength = 10.0;
        bars.setSnapping (SnappingValue::None, nullptr);
        lnf.setColour (AppLookAndFeel::chordTrackColourBase, juce::Colour (0xff20242c));
    }

    ~MarkerTrackTest() override
    {
        // Takes the track down while the models, the look and feel and the host it uses are still
        // there.
        track.reset();
    }

    // Replaces the fixture's tree and track. A reference from an earlier call dangles after the
    // next one, so tests take a new name for each track. The undo history and the view are not
    // reset. The contiguous flag also picks the names that turn up in undo and menu texts, such as
    // "add Chords marker" and "Add a Chord marker".
    template <typename TrackType = MarkerTrack>
    TrackType& make (bool contiguous, const Spans& spans)
    {
        parent = juce::ValueTree (contiguous ? IDs::Chords : IDs::Markers);
        for (auto [s, e, text] : spans)
        {
            juce::ValueTree m (IDs::Marker);
            m.setProperty (IDs::startTime, s, nullptr);
            m.setProperty (IDs::endTime, e, nullptr);
            m.setProperty (IDs::markerText, text, nullptr);
            m.setProperty (IDs::markerColor, "ff5a9fe8", nullptr);
            // Built without the undo manager, so undoing in a test cannot take the starting
            // markers away.
            parent.appendChild (m, nullptr);
        }
        auto t = std::make_unique<TrackType> (host, parent, contiguous ? "Chords" : "Notes", MarkerTrack::Timeline { view, bars, transport }, plainMarker,
                                              AppLookAndFeel::chordTrackColourBase, contiguous ? "Chord" : "Note", contiguous);
        // Taken before the move, which leaves t empty.
        auto& ref = *t;
        track = std::move (t);
        track->setLookAndFeel (&lnf);
        track->setMarkerParentTree (parent, &undo);
        track->initialiseTrack();
        // The resize comes last and fixes the pixel scale, from which the track derives its time
        // tolerance.
        track->setBounds (0, 0, 1000, 40);
        return ref;
    }

    // "start-end:text" of every marker, in child order.
    juce::String spans() const
    {
        // Times are rounded to three decimals. Zeros and the point are trimmed in two passes,
        // because a single pass over both would turn "10.000" into "1" instead of "10".
        juce::StringArray out;
        for (const auto& m : parent)
            out.add (juce::String ((float) (double) m[IDs::startTime], 3).trimCharactersAtEnd ("0").trimCharactersAtEnd (".")
                     + "-" + juce::String ((float) (double) m[IDs::endTime], 3).trimCharactersAtEnd ("0").trimCharactersAtEnd (".")
                     + ":" + m[IDs::markerText].toString());
        return out.joinIntoString (" ");
    }

    void installBars (std::vector<double> times)
    {
        // The length and the bars are in the tree before it is attached, so the model finds them
        // complete.
        beatsTree.setProperty (IDs::audioLength, 100.0, nullptr);
        beatsTree.appendChild (barsfixture::barTree (times), nullptr);
        bars.attachToSong (beatsTree);
    }

    void select (std::initializer_list<int> indices)
    {
        // Starts from nothing, so the selection is just the given child indices.
        track->clearSelection();
        for (int i : indices)
            track->selectMarker (track->getMarker (i));
    }

    juce::MouseEvent mouse (float x, juce::ModifierKeys mods, float downX, int clicks = 1)
    {
        // The event sits at y = 20, halfway down the 40 pixel track. The press position is passed
        // separately, and the event counts as dragged when the two x values differ.
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, 20.0f }, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, track.get(), track.get(), now,
                                 { downX, 20.0f }, now, clicks, x != downX);
    }

    // A press at one x, a drag through the steps and a release at the last.
    void drag (float from, std::initializer_list<float> through, juce::ModifierKeys keys = {})
    {
        // The left button is held for the press and the steps but not for the release, which
        // carries the modifier keys alone. The release repeats the last x, so the drop place is
        // the last step.
        const auto left = keys.withFlags (juce::ModifierKeys::leftButtonModifier);
        track->mouseDown (mouse (from, left, from));
        float last = from;
        for (float x : through)
        {
            track->mouseDrag (mouse (x, left, from));
            last = x;
        }
        track->mouseUp (mouse (last, keys, from));
    }

    // Order matters here too: the view takes the transport, and the bars take the signatures and
    // the tree. The track stands last because it refers to nearly everything above it.
    TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, noLoopGrids(), noLoopGrids(), noLoopGrids() };
    ViewAreaDataModel view { juce::ValueTree (IDs::WaveView), transport, defaultViewSettings() };
    juce::ValueTree beatsTree { IDs::Beats };
    TimeSignatureDataModel signatures;
    BeatsDataModel bars { signatures, beatsTree };
    juce::UndoManager undo;
    AppLookAndFeel lnf;
    juce::ValueTree parent;
    TestMarkerTrackHost host;
    std::unique_ptr<MarkerTrack> track;
};

//==============================================================================
TEST_F (MarkerTrackTest, InsertSplitsTheMarkerUnderItOnATiledTrack)
{
    auto& t = make (true, { { 0, 2, "C" }, { 2, 8, "G" }, { 8, 10, "F" } });
    EXPECT_NEAR (t.getTimeTolerance(), 0.03, 1e-9);   // three pixels after a resize
    const auto before = parent.toXmlString();

    // 5 s falls inside the marker from 2 to 8, which is cut in two there.
    auto* added = t.addMarker (-1, -1, nullptr, 5.0f);
    ASSERT_NE (added, nullptr);
    EXPECT_EQ (spans(), "0-2:C 2-5:G 5-8:G 8-10:F");   // inherits the split marker's text and end
    EXPECT_TRUE (added->selected);
    EXPECT_EQ (t.getCurrentMarker(), added);
    EXPECT_EQ (undo.getUndoDescription(), "add Chords marker");
    undo.undo();
    EXPECT_EQ (parent.toXmlString(), before);

    // At an existing start the new marker takes the front of it.
    t.addMarker (-1, -1, nullptr, 2.0f);
    // The old marker cannot vanish, so it keeps the last three pixels of its span: 8 - 0.03 =
    // 7.97.
    EXPECT_EQ (spans(), "0-2:C 2-7.97:G 7.97-8:G 8-10:F");
}

TEST_F (MarkerTrackTest, AddingOnEmptyAndFreeTracks)
{
    auto& tiled = make (true, {});
    // A tiled track has to cover the whole song, so its first marker runs to the end wherever it
    // is added.
    tiled.addMarker (-1, -1, nullptr, 0.0f);
    EXPECT_EQ (spans(), "0-100:A");   // to the song length

    // Gives the same 100 as before by another way: with no length known, a default is used.
    view.totalRange = juce::Range<double> (0.0, 0.0);
    auto& again = make (true, {});
    again.addMarker (-1, -1, nullptr, 0.0f);
    EXPECT_EQ (spans(), "0-100:A");   // unknown length: 100 s

    // Put back because the view is shared by the tracks of this test.
    view.totalRange = juce::Range<double> (0.0, 100.0);
    auto& free = make (false, { { 1, 2, "x" } });
    free.addMarker (-1, -1, nullptr, 10.0f);   // 30 pixels at 100 px/s
    EXPECT_EQ (spans(), "1-2:x 10-10.3:A");
    EXPECT_EQ (undo.getUndoDescription(), "add Notes marker");
}

TEST_F (MarkerTrackTest, RemovingClosesGapsOnTiledTracksOnly)
{
    auto& t = make (true, { { 0, 2, "a" }, { 2, 5, "b" }, { 5, 9, "c" } });
    select ({ 1 });
    std::vector<GenericMarker*> one { t.getMarker (1) };
    t.deleteMarkers (one.data(), one.data() + 1);
    // The marker before the gap is stretched over it, so "a" now ends at 5.
    EXPECT_EQ (spans(), "0-5:a 5-9:c");
    EXPECT_EQ (undo.getUndoDescription(), "Delete marker(s)");
    undo.undo();
    EXPECT_EQ (spans(), "0-2:a 2-5:b 5-9:c");
    EXPECT_TRUE (t.getMarker (1)->selected);   // back selected

    // Fetched again, since the undo above put the marker back and the old pointer must not be
    // used.
    one = { t.getMarker (0) };
    t.deleteMarkers (one.data(), one.data() + 1);
    EXPECT_EQ (spans(), "0-5:b 5-9:c");   // the first one's span goes to the next

    t.deleteAllMarkers();
    // A tiled track is not left empty: one marker over the whole song takes the place of the
    // deleted ones.
    EXPECT_EQ (spans(), "0-100:A");

    auto& free = make (false, { { 0, 1, "a" }, { 2, 3, "b" }, { 5, 6, "c" } });
    one = { free.getMarker (1) };
    free.deleteMarkers (one.data(), one.data() + 1);
    // On a free track the neighbours keep their times and the gap stays open.
    EXPECT_EQ (spans(), "0-1:a 5-6:c");
    free.deleteAllMarkers();
    EXPECT_EQ (parent.getNumChildren(), 0);
}

TEST_F (MarkerTrackTest, DeleteAndBackspaceBothDeleteTheSelection)
{
    auto& t = make (false, { { 0, 1, "a" }, { 2, 3, "b" }, { 5, 6, "c" } });
    select ({ 0 });
    EXPECT_TRUE (t.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    // Index 0 is now "b", as "a" has gone.
    select ({ 0 });
    EXPECT_TRUE (t.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_EQ (spans(), "5-6:c");
    select ({ 0 });
    // With a modifier the key is not taken, and returning false lets another component have it.
    EXPECT_FALSE (t.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (t.keyPressed (juce::KeyPress ('x')));
    EXPECT_EQ (spans(), "5-6:c");
}

TEST_F (MarkerTrackTest, TidySnapsTheSelectionToTheGrid)
{
    installBars ({ 0, 2, 4, 6, 8, 10, 12 });
    auto& t = make (false, { { 0, 0.5f, "zero" }, { 1.1f, 1.5f, "a" }, { 3.9f, 4.5f, "b" }, { 4.2f, 4.4f, "c" }, { 7.1f, 8, "d" } });

    // 1.1 s is nearer to the bar line at 2 than to the one at 0, so the start moves to 2. The
    // other markers are not selected and stay.
    select ({ 1 });
    t.tidyUpTimings ((int) SnappingValue::Bar, true);
    EXPECT_EQ (spans(), "0-0.5:zero 2-1.5:a 3.9-4.5:b 4.2-4.4:c 7.1-8:d");
    EXPECT_TRUE (t.getSelectedMarkers().empty());   // one marker: selection cleared
    EXPECT_EQ (undo.getUndoDescription(), "Tidy up timings");
    undo.undo();

    // Two markers on the same bar line are written a tolerance apart; a start at 0 stays.
    select ({ 0, 2, 3 });
    // 3.9 and 4.2 both have 4 as their nearest bar line. The second to get there is written 0.03 s
    // later, so that no two markers share a start.
    t.tidyUpTimings ((int) SnappingValue::Bar, false);
    EXPECT_FLOAT_EQ ((float) (double) parent.getChild (0)[IDs::startTime], 0.0f);
    const float b = (float) (double) parent.getChild (2)[IDs::startTime];
    const float c = (float) (double) parent.getChild (3)[IDs::startTime];
    EXPECT_FLOAT_EQ (b, 4.0f);
    EXPECT_NEAR (c, 4.0 + t.getTimeTolerance(), 1e-5);
    EXPECT_EQ (t.getSelectedMarkers().size(), 3u);   // more than one, not all: kept
}

TEST_F (MarkerTrackTest, TidyOnATiledTrackClosesGaps)
{
    installBars ({ 0, 2, 4, 6, 8, 10, 12 });
    auto& t = make (true, { { 0, 2.3f, "a" }, { 2.3f, 5.8f, "b" }, { 5.8f, 10, "c" } });
    t.tidyUpTimings ((int) SnappingValue::Bar, true);   // nothing selected: everything
    // The starts 2.3 and 5.8 move to 2 and 6, and each end follows the next start. The last end
    // has no follower and stays at 10.
    EXPECT_EQ (spans(), "0-2:a 2-6:b 6-10:c");
    EXPECT_TRUE (t.getSelectedMarkers().empty());
}

//==============================================================================
// The paste rules themselves are tested headless with the clipboard; here the
// track's paste is one named undo step and selects what it pasted.
TEST_F (MarkerTrackTest, OverwritePasteOnATiledTrack)
{
    auto& t = make (true, { { 0, 2, "x" }, { 2, 4, "y" }, { 4, 30, "A" }, { 30, 40, "B" }, { 40, 50, "C" } });
    select ({ 0, 1 });
    t.copySelectedMarkers();
    // Leaves the paste as the one step to look at.
    undo.clearUndoHistory();
    const auto before = parent.toXmlString();
    t.pasteMarkers ("Paste marker(s)", false, false, false, 30.05f, -1.0f);
    // The paste begins 0.05 s into "B". That sliver is not left as a marker of its own: "A" is
    // stretched to 30.05, and "B" goes on where the pasted four seconds end, at 34.05.
    EXPECT_EQ (spans(), "0-2:x 2-4:y 4-30.05:A 30.05-32.05:x 32.05-34.05:y 34.05-40:B 40-50:C");
    ASSERT_EQ (t.getSelectedMarkers().size(), 2u);
    EXPECT_EQ (t.getSelectedMarkers()[0], t.getMarker (3));
    EXPECT_EQ (undo.getUndoDescription(), "Paste marker(s)");
    undo.undo();
    EXPECT_EQ (parent.toXmlString(), before);
}

TEST_F (MarkerTrackTest, InsertPasteOnAFreeTrackKeepsTheOldSelection)
{
    auto& t = make (false, { { 1, 2, "a" }, { 3, 4, "b" }, { 20, 21, "c" } });
    select ({ 0, 1 });
    t.copySelectedMarkers();
    select ({ 2 });
    t.pasteMarkers ("Paste marker(s)", false, false, false, 10.0f, -1.0f);
    // The distances within the clipboard are kept: "b" started 2 s after "a", so it lands at 12.
    // The copies are placed in time order, before "c".
    EXPECT_EQ (spans(), "1-2:a 3-4:b 10-11:a 12-13:b 20-21:c");
    EXPECT_EQ (t.getSelectedMarkers().size(), 3u);

    // An end limit stops the paste at the first marker that reaches it.
    t.pasteMarkers ("Paste marker(s)", false, false, false, 30.0f, 31.0f);
    // "a" fills 30 to 31; "b" would start at 32, past the limit, and is left out.
    EXPECT_EQ (spans(), "1-2:a 3-4:b 10-11:a 12-13:b 20-21:c 30-31:a");

    // Copying nothing empties the clipboard: pasting then does nothing.
    t.clearSelection();
    t.copySelectedMarkers();
    const auto before = parent.toXmlString();
    t.pasteMarkers ("Paste marker(s)", false, false, false, 50.0f, -1.0f);
    EXPECT_EQ (parent.toXmlString(), before);
}

TEST_F (MarkerTrackTest, RangePasteKeepsTheSpanInBars)
{
    // Bars of 2.5 s up to 10 s, then bars of 2 s.
    std::vector<double> barTimes { 0, 2.5, 5, 7.5, 10 };
    // Continues the bars to the end of the song so that the target section has bar lines too.
    for (double t = 12; t <= 100; t += 2)
        barTimes.push_back (t);
    installBars (barTimes);
    auto& t = make (true, { { 0, 1.25f, "a" }, { 1.25f, 5, "b" }, { 5, 12, "c" }, { 12, 30, "d" } });
    t.copyMarkersInRange (true, 0.0f, 5.0f);   // two bars
    t.pasteMarkersAt ("Paste Chords to Section", 14.0f, -1.0f);
    // Same fractions of the two target bars: half a bar, then the rest.
    EXPECT_EQ (spans(), "0-1.25:a 1.25-5:b 5-12:c 12-14:d 14-15:a 15-18:b 18-30:d");
}

//==============================================================================
TEST_F (MarkerTrackTest, DraggingSelectedFreeMarkersIsOneUndoStep)
{
    auto& t = make (false, { { 1, 2, "a" }, { 3, 4, "b" }, { 5, 6, "c" } });
    undo.beginNewTransaction ("earlier edit");
    parent.getChild (2).setProperty (IDs::markerText, "c2", &undo);
    // Closes the earlier edit, so that a drag which failed to open its own step could not be
    // mistaken for part of it.
    undo.beginNewTransaction();

    t.perform (juce::ApplicationCommandTarget::InvocationInfo (juce::StandardApplicationCommandIDs::selectAll));
    const auto before = parent.toXmlString();
    drag (150.0f, { 170.0f, 210.0f, 250.0f }, juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier);
    // From 150 to 250 is 100 pixels, so each selected marker moves by 1 s although only "a" was
    // grabbed.
    EXPECT_EQ (spans(), "2-3:a 4-5:b 6-7:c2");
    EXPECT_EQ (undo.getUndoDescription(), "Move Marker");
    undo.undo();
    EXPECT_EQ (parent.toXmlString(), before);   // all three back in one step
    EXPECT_EQ (undo.getUndoDescription(), "earlier edit");

    // A press and release without moving four pixels records nothing.
    undo.redo();
    const auto moved = parent.toXmlString();
    // Presses inside "a", which now lies at 200 to 300, and moves two pixels.
    drag (250.0f, { 252.0f });
    EXPECT_EQ (parent.toXmlString(), moved);
    EXPECT_EQ (undo.getUndoDescription(), "Move Marker");
}

TEST_F (MarkerTrackTest, ARefusedDragTakesBackOnlyItself)
{
    auto& t = make<RefusingTrack> (false, { { 1, 2, "a" }, { 3, 4, "b" } });
    undo.beginNewTransaction ("earlier edit");
    parent.getChild (1).setProperty (IDs::markerText, "b2", &undo);
    undo.beginNewTransaction();
    const auto before = parent.toXmlString();

    // Refused at every step: nothing moves, the marker shows the refusal,
    // and the release must not undo the earlier edit.
    t.refuseAll = true;
    // Sent event by event, because the refusal has to be seen in the middle of the drag.
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    t.mouseDown (mouse (150.0f, left, 150.0f));
    t.mouseDrag (mouse (200.0f, left, 150.0f));
    EXPECT_EQ (t.getMarker (0)->highlightState, 3);
    t.mouseUp (mouse (260.0f, {}, 150.0f));
    EXPECT_EQ (parent.toXmlString(), before);
    EXPECT_EQ (undo.getUndoDescription(), "earlier edit");

    // Moved during the drag but refused where it is dropped: taken back.
    t.refuseAll = false;
    // Now the steps are accepted and do change the tree; the refusal comes with the release, which
    // has to roll those changes back.
    t.refuseDrop = true;
    drag (150.0f, { 160.0f, 200.0f });
    EXPECT_EQ (parent.toXmlString(), before);
    EXPECT_EQ (undo.getUndoDescription(), "earlier edit");
    // The rolled back move must not linger as something the user could redo.
    EXPECT_FALSE (undo.canRedo());
}

TEST_F (MarkerTrackTest, DraggingABoundaryKeepsBothMarkersLongEnough)
{
    auto& t = make (true, { { 0, 2, "a" }, { 2, 5, "b" }, { 5, 10, "c" } });
    const auto before = parent.toXmlString();
    // x = 200 is the boundary at 2 s, which both neighbours share: "a" grows by the second that
    // "b" loses.
    drag (200.0f, { 250.0f, 300.0f });
    EXPECT_EQ (spans(), "0-3:a 3-5:b 5-10:c");
    EXPECT_EQ (undo.getUndoDescription(), "Move Marker");
    undo.undo();
    EXPECT_EQ (parent.toXmlString(), before);

    drag (200.0f, { 400.0f, 700.0f });   // far past the next boundary
    // The pointer ends at 7 s, but "b" ends at 5 and must keep its minimum length, so the boundary
    // stops at 4.97.
    EXPECT_NEAR ((double) parent.getChild (1)[IDs::endTime] - (double) parent.getChild (1)[IDs::startTime], t.getTimeTolerance(), 1e-5);
    EXPECT_FLOAT_EQ ((float) (double) parent.getChild (1)[IDs::endTime], 5.0f);
}

TEST_F (MarkerTrackTest, DraggingABodyOnATiledTrackReordersAsOneStep)
{
    make (true, { { 0, 2, "a" }, { 2, 5, "b" }, { 5, 10, "c" } });
    const auto before = parent.toXmlString();
    // Grabs "a" in its middle and drops it at 4 s, inside "b".
    drag (100.0f, { 150.0f, 300.0f, 400.0f });
    // The two change places and keep their lengths: "b" is still 3 s long and "a" 2 s.
    EXPECT_EQ (spans(), "0-3:b 3-5:a 5-10:c");
    EXPECT_EQ (undo.getUndoDescription(), "Move Marker");
    undo.undo();
    EXPECT_EQ (parent.toXmlString(), before);
    EXPECT_FALSE (undo.canUndo());
}

TEST_F (MarkerTrackTest, ClickSelection)
{
    auto& t = make (false, { { 1, 2, "a" }, { 3, 4, "b" }, { 5, 6, "c" }, { 7, 8, "d" } });
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto shift = left.withFlags (juce::ModifierKeys::shiftModifier);
    t.mouseDown (mouse (350.0f, shift, 350.0f));   // shift with no current marker: just this one
    t.mouseUp (mouse (350.0f, {}, 350.0f));
    EXPECT_EQ (t.getSelectedMarkers().size(), 1u);
    // The current marker is "b", so the range takes in "b", "c" and "d".
    t.mouseDown (mouse (750.0f, shift, 750.0f));   // range from the current marker
    t.mouseUp (mouse (750.0f, {}, 750.0f));
    EXPECT_EQ (t.getSelectedMarkers().size(), 3u);
    t.mouseDown (mouse (950.0f, left, 950.0f));    // empty place clears
    t.mouseUp (mouse (950.0f, {}, 950.0f));
    EXPECT_TRUE (t.getSelectedMarkers().empty());

    // A double click in an empty place of a free track adds a marker there.
    t.mouseDoubleClick (mouse (900.0f, left, 900.0f, 2));
    // The new marker starts at 9 s, later than the others, and so becomes the last child.
    EXPECT_EQ (parent.getNumChildren(), 5);
    EXPECT_FLOAT_EQ ((float) (double) parent.getChild (4)[IDs::startTime], 9.0f);
}

//==============================================================================
TEST_F (MarkerTrackTest, ContextMenuItemsAndEnablement)
{
    auto labels = std::make_shared<MarkerLabelSet> (juce::ValueTree ("SectionLabels"));
    labels->addLabel ("Verse", "ff112233", false);
    labels->addLabel ("Chorus", "ff445566", false);

    auto& t = make (true, { { 0, 2, "Verse" }, { 2, 5, "Chorus" }, { 5, 10, "Verse" } });
    t.setLabelSet (labels);
    auto items = itemsOf (t.buildContextMenu());
    EXPECT_EQ (findItem (items, "Replace text with"), nullptr);   // nothing selected
    ASSERT_NE (findItem (items, "Replace text from existing marker"), nullptr);
    // With nothing selected the label submenu is absent, so this "Verse" is the entry made from
    // the existing markers.
    EXPECT_EQ (findItem (items, "Verse")->id, MarkerTrack::replaceFromMarkerBase + 0);
    EXPECT_NE (findItem (items, "Add a Chord marker"), nullptr);
    EXPECT_FALSE (findItem (items, "Edit marker properties...")->enabled);
    EXPECT_FALSE (findItem (items, "Cut")->enabled);
    EXPECT_FALSE (findItem (items, "Paste (over write) markers")->enabled);
    EXPECT_FALSE (findItem (items, "Delete")->enabled);
    EXPECT_TRUE (findItem (items, "Delete all markers")->enabled);
    // Enabled without a selection because tidying then applies to every marker.
    EXPECT_TRUE (findItem (items, "Tidy selected markers")->enabled);
    EXPECT_EQ (findItem (items, "Save to lab file"), nullptr);
    // Three markers carry two different texts. The ids from the base upwards identify the entries,
    // so other items with the same text are not counted.
    int distinct = 0;
    for (auto& i : items)
        distinct += i.id >= MarkerTrack::replaceFromMarkerBase && i.id < MarkerTrack::replaceFromMarkerBase + 1000;
    EXPECT_EQ (distinct, 2);   // each text once

    select ({ 1 });
    t.copySelectedMarkers();
    // An item's enabled state is fixed when the menu is built, so the list is made anew after the
    // selection and the copy.
    items = itemsOf (t.buildContextMenu());
    EXPECT_NE (findItem (items, "Replace text with"), nullptr);
    EXPECT_TRUE (findItem (items, "Edit marker properties...")->enabled);
    EXPECT_TRUE (findItem (items, "Copy")->enabled);
    EXPECT_TRUE (findItem (items, "Paste (over write) markers")->enabled);
    EXPECT_TRUE (findItem (items, "Delete")->enabled);

    // The choices act at the time of the last press.
    t.handleContextMenuResult (MarkerTrack::replaceLabelBase + 0);   // "Verse" on the selection
    // Label 0 is "Verse", and the selected marker was the "Chorus" in the middle.
    EXPECT_EQ (spans(), "0-2:Verse 2-5:Verse 5-10:Verse");
    EXPECT_EQ (undo.getUndoDescription(), "Replace text");

    // The time-signature track has no clipboard items; a note track has its own.
    KindTrack timeSig (host, parent, MarkerTrack::Timeline { view, bars, transport }, MarkerTrack::Kind::timeSignature, false);
    timeSig.rebuildObjects();
    items = itemsOf (timeSig.buildContextMenu());
    EXPECT_EQ (findItem (items, "Cut"), nullptr);
    EXPECT_EQ (findItem (items, "Paste (over write) markers"), nullptr);
    EXPECT_NE (findItem (items, "Insert copy of existing marker"), nullptr);

    KindTrack notes (host, parent, MarkerTrack::Timeline { view, bars, transport }, MarkerTrack::Kind::note, false);
    notes.rebuildObjects();
    items = itemsOf (notes.buildContextMenu());
    EXPECT_FALSE (findItem (items, "Convert selected markers to bars")->enabled);
    EXPECT_FALSE (findItem (items, "Paste Notes to Section")->enabled);
    EXPECT_TRUE (findItem (items, "Zoom to fit Notes")->enabled);

    KindTrack chords (host, parent, MarkerTrack::Timeline { view, bars, transport }, MarkerTrack::Kind::chord, true);
    chords.rebuildObjects();
    items = itemsOf (chords.buildContextMenu());
    EXPECT_NE (findItem (items, "Add a Chord..."), nullptr);
    EXPECT_NE (findItem (items, "Simplify Selected Chords"), nullptr);
}

TEST_F (MarkerTrackTest, CommandsFollowTheSelectionAndClipboard)
{
    auto& t = make (false, {});
    // There is nothing to select on an empty track, so the command must report itself disabled.
    juce::ApplicationCommandInfo selectAll (juce::StandardApplicationCommandIDs::selectAll);
    t.getCommandInfo (selectAll.commandID, selectAll);
    EXPECT_TRUE ((selectAll.flags & juce::ApplicationCommandInfo::isDisabled) != 0);

    auto& u = make (false, { { 1, 2, "a" } });
    juce::ApplicationCommandInfo paste (juce::StandardApplicationCommandIDs::paste);
    u.getCommandInfo (paste.commandID, paste);
    EXPECT_TRUE ((paste.flags & juce::ApplicationCommandInfo::isDisabled) != 0);
    select ({ 0 });
    // Cut both empties the track and fills the clipboard, which is what enables paste below.
    u.perform (juce::ApplicationCommandTarget::InvocationInfo (juce::StandardApplicationCommandIDs::cut));
    EXPECT_EQ (parent.getNumChildren(), 0);
    // A fresh info object, so the flags checked come from this query alone.
    paste = juce::ApplicationCommandInfo (juce::StandardApplicationCommandIDs::paste);
    u.getCommandInfo (paste.commandID, paste);
    EXPECT_FALSE ((paste.flags & juce::ApplicationCommandInfo::isDisabled) != 0);
}

//==============================================================================
TEST_F (MarkerTrackTest, RendersMarkersSelectionAndADragInProgress)
{
    auto& t = make (true, { { 0, 1.5f, "C" }, { 1.5f, 3, "Am" }, { 3, 4.5f, "F" }, { 4.5f, 6, "G" }, { 6, 8, "C" }, { 8, 10, "Em" } });
    lnf.setColour (AppLookAndFeel::chordTrackColourBase + 2, juce::Colours::black);
    lnf.setColour (AppLookAndFeel::chordTrackColourBase + 3, juce::Colours::orange);
    const juce::Colour colours[] = { juce::Colour (0xff5a9fe8), juce::Colour (0xffe8a05a), juce::Colour (0xff64c864),
                                     juce::Colour (0xffd6d65a), juce::Colour (0xff5a9fe8), juce::Colour (0xffc864c8) };
    // Set after the markers exist, so the markers have to pick up the change from the tree.
    for (int i = 0; i < parent.getNumChildren(); ++i)
        parent.getChild (i).setProperty (IDs::markerColor, MarkerLabelSet::colourToText (colours[i]), nullptr);
    select ({ 4 });

    // A body drag of "F" under way: the floating copy follows the pointer.
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    // x = 370 is inside "F", which covers 300 to 450. The steps go well past the four pixels a
    // drag needs to begin.
    t.mouseDown (mouse (370.0f, left, 370.0f));
    t.mouseDrag (mouse (420.0f, left, 370.0f));
    t.mouseDrag (mouse (470.0f, left, 370.0f));
    ASSERT_TRUE (t.isDragging());

    const auto image = t.createComponentSnapshot (t.getLocalBounds());
    ASSERT_TRUE (testenv::writePng (image, testenv::snapshotFile ("markertrack.png")));
    t.mouseUp (mouse (470.0f, {}, 370.0f));
    EXPECT_FALSE (t.isDragging());

    // Scrolled and zoomed: markers follow the view, labels stay in sight.
    view.SetVisibleRange (juce::Range<double> (2.0, 7.0), nullptr);
    // Still 1.5 s at the old scale: changing the view asks for a new layout but does not do it,
    // and the snapshot below does.
    EXPECT_NEAR (t.getMarker (1)->bounds.getX(), 150.0f, 0.01f);   // laid out again at the next paint
    const auto scrolled = t.createComponentSnapshot (t.getLocalBounds());
    // Measured from the start of the song, not from the visible left edge at 2 s, so scrolling
    // alone would not change it.
    EXPECT_NEAR (t.getMarker (1)->bounds.getX(), 300.0f, 0.01f);    // 1.5 s at 200 px/s, in layout coordinates
    testenv::writePng (scrolled, testenv::snapshotFile ("markertrack-zoomed.png"));

    // An empty track says so.
    auto& empty = make (false, {});
    const auto emptyImage = empty.createComponentSnapshot (empty.getLocalBounds());
    testenv::writePng (emptyImage, testenv::snapshotFile ("markertrack-empty.png"));
}

//==============================================================================
TEST_F (MarkerTrackTest, ScrollingToAMarkerOutsideTheFrontOfTheView)
{
    auto& t = make (false, { { 9.0f, 9.2f, "in" }, { 9.5f, 9.7f, "late" }, { 50, 51, "far" } });
    // A share of the visible width, so in a 10 s view the zone starts 2 s in.
    view.jumpScrollZone = juce::Range<double> (0.2, 0.8);
    t.scrollToMarker (t.getMarker (0));   // at 90 % of the view: stays
    // 90 % is beyond the zone's upper end of 0.8, yet that alone does not cause a scroll.
    EXPECT_EQ (view.visibleRange.get(), juce::Range<double> (0.0, 10.0));
    t.scrollToMarker (t.getMarker (1));   // at 95 %: jumps so it sits at the zone start
    // The start at 9.5 goes to 20 % of the view: 9.5 - 0.2 * 10 = 7.5.
    EXPECT_NEAR (view.visibleRange.get().getStart(), 7.5, 1e-9);

    transport.playState = PlayState::playing;   // never while playing
    t.scrollToMarker (t.getMarker (2));
    EXPECT_NEAR (view.visibleRange.get().getStart(), 7.5, 1e-9);
    transport.playState = PlayState::stopped;
    t.scrollToMarker (t.getMarker (2));
    // The same rule as before, 50 - 2, now that playback has stopped.
    EXPECT_NEAR (view.visibleRange.get().getStart(), 48.0, 1e-9);
}

TEST_F (MarkerTrackTest, RebindingAndTheUndoHook)
{
    struct Recording : MarkerTrack
    {
        using MarkerTrack::MarkerTrack;
        // Collects the calls, so the test can tell an edit, which makes none, from an undo, which
        // makes one.
        void markerMoved (const juce::ValueTree& m, juce::UndoManager*, float oldStart, float newStart) override
        {
            moves.push_back ({ m[IDs::markerText].toString(), oldStart, newStart });
        }
        std::vector<std::tuple<juce::String, float, float>> moves;
    };
    auto& t = make<Recording> (false, { { 1, 2, "a" }, { 3, 4, "b" } });
    // Kept as a pointer to show that the marker object itself survives, not just an equal one.
    auto* first = t.getMarker (0);
    t.setMarkerParentTree (parent, nullptr);   // same tree: same objects
    EXPECT_EQ (t.getMarker (0), first);
    EXPECT_EQ (t.getUndoManager(), &undo);     // a null manager keeps the old one

    undo.beginNewTransaction();
    t.getMarker (1)->setTimes (&undo, 5.0f, 6.0f);
    EXPECT_TRUE (t.moves.empty());             // only undo and redo reach the hook
    undo.undo();
    ASSERT_EQ (t.moves.size(), 1u);
    EXPECT_EQ (std::get<0> (t.moves[0]), "b");
    // An undo passes -1 as the old start; the new start is the restored 3.
    EXPECT_FLOAT_EQ (std::get<1> (t.moves[0]), -1.0f);
    EXPECT_FLOAT_EQ (std::get<2> (t.moves[0]), 3.0f);

    juce::ValueTree other (IDs::Markers);
    juce::ValueTree m (IDs::Marker);
    m.setProperty (IDs::startTime, 7.0, nullptr);
    other.appendChild (m, nullptr);
    other.appendChild (juce::ValueTree ("NotAMarker"), nullptr);
    // A different tree does replace the marker objects, so "first" must not be used after this.
    t.setMarkerParentTree (other, nullptr);
    EXPECT_EQ (t.getNumMarkers(), 1);          // other child types are ignored
    EXPECT_FLOAT_EQ (t.getMarker (0)->startTime.get(), 7.0f);
}

TEST_F (MarkerTrackTest, AltClickAddsASnappedMarker)
{
    installBars ({ 0, 2, 4, 6, 8, 10, 12 });
    bars.setSnapping (SnappingValue::Bar, nullptr);
    auto& t = make (false, {});
    t.mouseDown (mouse (530.0f, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier), 530.0f));
    // 5.3 s is 0.7 from the bar line at 6 and 1.3 from the one at 4. The length is the usual 30
    // pixels and is not snapped.
    EXPECT_EQ (spans(), "6-6.3:A");

    // "Delete" from the menu does nothing while a drag is under way.
    auto& u = make (false, { { 1, 2, "a" } });
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    // A press alone counts as under way; the pointer need not move. Deleting now would remove the
    // marker that the mouse still holds.
    u.mouseDown (mouse (150.0f, left, 150.0f));
    u.handleContextMenuResult (MarkerTrack::deleteId);
    EXPECT_EQ (parent.getNumChildren(), 1);
    u.mouseUp (mouse (150.0f, {}, 150.0f));
    u.handleContextMenuResult (MarkerTrack::deleteId);
    EXPECT_EQ (parent.getNumChildren(), 0);
}

TEST_F (MarkerTrackTest, DragsSnapToTheBarGridUnlessShiftIsHeld)
{
    installBars ({ 0, 2, 4, 6, 8, 10, 12 });
    bars.setSnapping (SnappingValue::Bar, nullptr);
    make (true, { { 0, 2, "a" }, { 2, 5, "b" }, { 5, 10, "c" } });
    drag (200.0f, { 260.0f, 330.0f });   // the boundary to 3.3 s: the nearest bar line is 4 s
    EXPECT_EQ (spans(), "0-4:a 4-5:b 5-10:c");
    undo.undo();

    make (false, { { 1, 1.5f, "n" } });
    drag (120.0f, { 150.0f, 210.0f });   // start 1 + 0.9 s snaps to 2 s
    // The start is what snaps; the end follows at the same distance, so the marker remains 0.5 s
    // long.
    EXPECT_EQ (spans(), "2-2.5:n");
    drag (220.0f, { 240.0f, 250.0f }, juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier);
    // 220 to 250 is 0.3 s, added as it is to the start at 2.
    EXPECT_EQ (spans(), "2.3-2.8:n");   // shift: unsnapped
}

namespace
{
    // Counts real paints, which a snapshot could not show, since it paints on request.
    struct PaintCountingTrack : MarkerTrack
    {
        using MarkerTrack::MarkerTrack;
        void paint (juce::Graphics& g) override
        {
            ++paints;
            MarkerTrack::paint (g);
        }
        int paints = 0;
    };

    // Runs the message loop until the track has painted and then stayed quiet for a while.
    void settle (PaintCountingTrack& t)
    {
        // Each round runs the loop for 150 ms, and waiting ends once a whole round brings no new
        // paint. The limit of 40 rounds, about 6 s, keeps a track that repaints without end from
        // hanging the test.
        for (int last = -1, i = 0; i < 40 && (t.paints == 0 || t.paints != last); ++i)
        {
            last = t.paints;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
        }
    }
}

// The layout a zoom asks for is done inside paint, which must not ask for another paint.
TEST_F (MarkerTrackTest, ALayoutInsidePaintAsksForNoFurtherPaint)
{
    for (const bool contiguous : { true, false })
    {
        auto& t = make<PaintCountingTrack> (contiguous, { { 0, 2, "a" }, { 2, 5, "b" }, { 5, 10, "c" } });
        // Gives the track a window of its own, so that repaint leads to paints from the system.
        t.addToDesktop (0);
        t.setVisible (true);
        // Lets the paints of opening the window pass before the count is set to zero.
        settle (t);

        t.paints = 0;
        // Marks the layout as due, so the paint that follows has to do it.
        t.requestMarkerLayout (true, true);
        t.repaint();
        settle (t);
        // If the layout called repaint for the markers it moves, a second paint would be counted
        // here.
        EXPECT_EQ (t.paints, 1) << (contiguous ? "tiled" : "free");
        EXPECT_EQ (spans(), "0-2:a 2-5:b 5-10:c");
        // The window goes before the next round replaces the track.
        t.removeFromDesktop();
    }
}
