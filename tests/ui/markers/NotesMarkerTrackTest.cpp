/*
 * Checks a notes track by putting zero-length notes into a value tree, building the track over it
 * and reading back the tree, the marker bounds or the bar lines. Tests call makeTrack themselves,
 * because notes that should be there from the start have to go in first. Later edits are made on
 * the tree, and the line count comes back as a property of it. The global scale factor also feeds
 * into the track height, so the fixture resets it at the end.
 */
#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "core/Identifiers.h"
#include "look/AppLookAndFeel.h"
#include "look/MarkerTracksScale.h"
#include "markers/NoteMarker.h"
#include "markers/NotesMarkerTrack.h"
#include "music/BeatsDataModel.h"
#include "support/TestTransportHost.h"
#include "support/TestViewSettings.h"
#include "support/TestMarkerTrackHost.h"
#include "support/Snapshot.h"

#include "MarkerTimeline.h"

#include <gtest/gtest.h>

namespace
{
    // A note is a point in time, so start and end are the same. No undo manager is passed, so
    // building one leaves no undo step.
    juce::ValueTree note (float time, const juce::String& text)
    {
        juce::ValueTree m (IDs::Marker);
        m.setProperty (IDs::startTime, time, nullptr);
        m.setProperty (IDs::endTime, time, nullptr);
        m.setProperty (IDs::markerText, text, nullptr);
        m.setProperty (IDs::markerColor, "fff0e68c", nullptr);
        return m;
    }
}

// A notes track over 40 s on 800 px.
class NotesMarkerTrackTest : public ::testing::Test, protected MarkerTimeline
{
protected:
    NotesMarkerTrackTest() : MarkerTimeline (40.0)
    {
    }

    // The scale factor is a global that outlives the fixture; a value left at 1.5 would change the
    // heights in the next test.
    ~NotesMarkerTrackTest() override
    {
        track.reset();
        markerTracksScaleFactor = 1.0f;
    }

    void makeTrack()
    {
        track = std::make_unique<NotesMarkerTrack> (host, tree, MarkerTrack::Timeline { view, bars, transport }, nullptr);
        track->setLookAndFeel (&lnf);
        track->setMarkerParentTree (tree, &undo);
        track->initialiseTrack();
        track->setSize (800, NotesMarkerTrack::getNumTextLines (tree));
        // Cleared last, so that setting up the track leaves nothing to undo.
        undo.clearUndoHistory();
    }

    // Members are destroyed in reverse order, so the track, declared last, goes before the look
    // and feel, tree and host it was given.
    AppLookAndFeel lnf;
    juce::ValueTree tree { "Markers" };
    TestMarkerTrackHost host;
    std::unique_ptr<NotesMarkerTrack> track;
};

TEST_F (NotesMarkerTrackTest, TrackHeightFollowsTheLongestNote)
{
    tree.appendChild (note (1.0f, "one"), nullptr);
    makeTrack();
    // The height is 16 px a line plus 8: 24 for one line, 3 x 16 + 8 = 56 for three. At scale 1.5
    // only the line part grows, to 24 px, which gives 80.
    EXPECT_EQ (NotesMarkerTrack::getNumTextLines (tree), 24);

    tree.appendChild (note (5.0f, "a\nb\nc"), &undo);
    EXPECT_EQ ((int) tree[IDs::NotesNumTextLines], 3);
    EXPECT_EQ (NotesMarkerTrack::getNumTextLines (tree), 56);
    markerTracksScaleFactor = 1.5f;
    EXPECT_EQ (NotesMarkerTrack::getNumTextLines (tree), 3 * 24 + 8);
    markerTracksScaleFactor = 1.0f;

    // The longest note shrinks and then goes, so the count must fall as well, from 3 to 2 to 1. A
    // maximum that could only grow would fail here.
    tree.getChild (1).setProperty (IDs::markerText, "a\nb", &undo);
    EXPECT_EQ ((int) tree[IDs::NotesNumTextLines], 2);
    tree.removeChild (1, &undo);
    EXPECT_EQ ((int) tree[IDs::NotesNumTextLines], 1);
    EXPECT_EQ (NotesMarkerTrack::getNumTextLines (tree), 24);
}

TEST_F (NotesMarkerTrackTest, NewNotesAreNumberedAfterTheOnesBefore)
{
    struct Case
    {
        std::vector<const char*> before;
        float time;
        const char* expected;
    };
    // The earlier notes lie at 1 s, 3 s and so on. A text without a number is passed over, so
    // bridge is skipped and A1 gives A2. Where no number is found to continue, the result is the
    // count of all notes plus one, hence 3 for two notes even at 1.5 s. The last number does not
    // fit into 64 bits, and its carry adds a digit.
    const Case cases[] = {
        { {}, 3.0f, "1" },
        { { "Intro", "Verse 1" }, 9.0f, "Verse 2" },
        { { "Verse 9" }, 9.0f, "Verse 10" },
        { { "A1", "bridge" }, 9.0f, "A2" },
        { { "Verse 1", "12" }, 9.0f, "3" },      // a text starting with a digit stops the search
        { { "Intro", "Verse 1" }, 1.5f, "3" },   // only Intro lies before 1.5 s
        { { "Intro", "Verse 1" }, -1.0f, "3" },  // no time
        { { "x99999999999999999999" }, 9.0f, "x100000000000000000000" },
    };
    for (const auto& c : cases)
    {
        // The old track goes first, so it is not there to react while the tree is emptied.
        track.reset();
        tree.removeAllChildren (nullptr);
        float t = 1.0f;
        for (auto* text : c.before)
        {
            tree.appendChild (note (t, text), nullptr);
            t += 2.0f;
        }
        makeTrack();
        EXPECT_EQ (track->nextNoteText (c.time), c.expected) << c.expected;
    }
}

TEST_F (NotesMarkerTrackTest, BubblesAreSizedByTextAndHaveNoResizeEdges)
{
    tree.appendChild (note (10.0f, "short"), nullptr);
    tree.appendChild (note (20.0f, "a much longer line\nx"), nullptr);
    makeTrack();
    track->layoutMarkers (true, true);
    auto* a = track->getMarker (0);
    auto* b = track->getMarker (1);
    EXPECT_GT (b->bounds.getWidth(), a->bounds.getWidth());
    // 800 px for 40 s is 20 px per second, so 10 s lies at 200 px.
    EXPECT_FLOAT_EQ (a->bounds.getX(), 200.0f);
    const int y = 10;
    for (float dx : { 0.0f, 1.0f, a->bounds.getWidth() - 1.0f })
    {
        const auto hit = a->hitTest ({ (int) (a->bounds.getX() + dx), y });
        EXPECT_EQ (hit.zone, MarkerHitZone::body) << dx;
    }
    // The right edge is exclusive: width - 1 still hits the bubble, width does not.
    EXPECT_EQ (a->hitTest ({ (int) a->bounds.getRight(), y }).marker, nullptr);
}

TEST_F (NotesMarkerTrackTest, SelectedNotesBecomeBarLines)
{
    auto list = std::make_shared<BeatTimings>();
    for (int i = 0; i <= 13; ++i)
        list->push_back ({ (float) i * 3.0f, i, 1, 0 });
    bars.setBarTimings (list, false, nullptr, false);
    for (float t : { 4.0f, 8.0f, 10.0f, 14.0f })
        tree.appendChild (note (t, "n"), nullptr);
    makeTrack();
    // The note at 10 s stays unselected and must give no bar line. The old lines at 6, 9 and 12 s
    // lie between the selected notes and have to go.
    for (int i : { 0, 1, 3 })
        track->getMarker (i)->selected = true;
    track->handleContextMenuResult (MarkerTrack::convertToBarsId);
    std::vector<float> barTimes;
    for (const auto& e : *bars.bars())
        if (e.beat == 1 && e.time >= 4.0f && e.time <= 14.0f)
            barTimes.push_back (e.time);
    EXPECT_EQ (barTimes, (std::vector<float> { 4.0f, 8.0f, 14.0f }));
}

TEST_F (NotesMarkerTrackTest, DrawsSpeechBubbles)
{
    tree.appendChild (note (2.0f, "Intro"), nullptr);
    tree.appendChild (note (10.0f, "Verse 1\nwatch the\nbreak"), nullptr);
    tree.appendChild (note (24.0f, "Solo"), nullptr);
    makeTrack();
    track->setSize (800, NotesMarkerTrack::getNumTextLines (tree));
    EXPECT_EQ (track->getHeight(), 56);
    track->getMarker (2)->selected = true;
    // The picture is only written out for viewing; what the test checks is the height above.
    auto image = track->createComponentSnapshot (track->getLocalBounds(), true, 1.0f);
    testenv::writePng (image, testenv::snapshotFile ("chordtrack-notes.png"));
}
