/*
 * Tests where a time signature marker may be placed and what a drag does to markers, bar lines and
 * undo history. The fixture links a bars model with a time signature model, gives them a short
 * song and puts a track on top. ProbeTrack replays a mouse drag through the track's begin, handle
 * and end calls. Results are read back from the markers, from the bar times joined into one text,
 * and from the undo manager, whose history is cleared before a drag so that what remains belongs
 * to that drag.
 */
#include "document/ViewAreaDataModel.h"
#include "document/core/Identifiers.h"
#include "look/AppLookAndFeel.h"
#include "markers/TimeSigMarker.h"
#include "markers/TimeSigMarkerTrack.h"
#include "models/BeatsDataModel.h"
#include "views/MarkerTrackHost.h"

#include <gtest/gtest.h>

namespace
{
    // Reaches the press state the mouse would set up.
    struct ProbeTrack : TimeSigMarkerTrack
    {
        using TimeSigMarkerTrack::TimeSigMarkerTrack;

        // Press, drag to a time with snapping off, release.
        void drag (GenericMarker* m, double to, bool ctrl)
        {
            // The values a mouse press would leave behind. The start time is read before the drag
            // moves the marker, because the distance is worked out from it below.
            m_dragMarker = m;
            m_dragStartTime = m->startTime.get();
            m_dragEndTime = m->endTime.get();
            m_mouseDownPos = { juce::roundToInt (timeToX (m_dragStartTime)), 5 };
            beginMarkerDrag (m, m_dragStartTime, m_dragEndTime);
            // Control turns the added bar off, both on the marker and in the track's own flag.
            // Without an undo manager this write does not become a step of its own.
            m->state.setProperty (IDs::addedBar, ! ctrl, nullptr);
            setAddedBarOnDrop (! ctrl);
            // Turns seconds into pixels. At 1100 px for 22 s a second is 50 px, so a drag from 10
            // to 14 s moves 200 px. The 22 must match the visible range set by the fixture.
            const double dx = (to - m_dragStartTime) * getWidth() / 22.0;
            handleMarkerDrag (m_mouseDownPos.translated (juce::roundToInt (dx), 0), juce::ModifierKeys::shiftModifier, nullptr);
            endMarkerDrag (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, this,
                                             this, {}, {}, {}, 1, false));
        }
        void setAddedBarOnDrop (bool v) { addedBarOnDropForTest() = v; }
    };

    // Puts all bar lines into one text with one decimal, so a single comparison covers order,
    // count and times. Differences too small to change the first decimal do not show.
    juce::String barTimes (const BeatsDataModel& bars)
    {
        juce::StringArray out;
        for (const auto& b : *bars.bars())
            out.add (juce::String (b.time, 1));
        return out.joinIntoString (" ");
    }

    // Start and end are equal, so the marker has no length. The properties are set without an undo
    // manager, so building one leaves nothing to undo.
    juce::ValueTree tsMarker (double start, const juce::String& text, int bar)
    {
        juce::ValueTree m (IDs::Marker);
        m.setProperty (IDs::startTime, start, nullptr);
        m.setProperty (IDs::endTime, start, nullptr);
        m.setProperty (IDs::markerText, text, nullptr);
        m.setProperty (IDs::markerColor, "ffd0d0ff", nullptr);
        m.setProperty (IDs::barNumber, bar, nullptr);
        m.setProperty (IDs::addedBar, false, nullptr);
        return m;
    }
}

// A pickup bar 0 at 0 s, then bars 1..10 every 2 s from 1 s; "4" at 0 s and "3/4" at bar 5 (9 s). 22 s over 1100 px.
class TimeSigMarkerTrackTest : public ::testing::Test
{
protected:
    TimeSigMarkerTrackTest()
    {
        view.totalRange = juce::Range<double> (0.0, 22.0);
        view.visibleRange = juce::Range<double> (0.0, 22.0);
        view.visibleLength = 22.0;
        // Bar k starts at 1 + 2 * (k - 1) seconds: bar 5 at 9 s, bar 10 at 19 s. The bars model
        // carries on past this list, as the expected texts below also hold 21.0 and 23.0.
        auto list = std::make_shared<BeatTimings>();
        list->push_back ({ 0.0f, 0, 1, 0 });
        for (int k = 1; k <= 10; ++k)
            list->push_back ({ 1.0f + 2.0f * (float) (k - 1), k, 1, 0 });
        // The two models refer to each other, and both links are made before the timings go in.
        bars.setTimeSignatureModel (&timeSignatures);
        timeSignatures.setBarsModel (&bars);
        bars.audioLength = 22.0;
        bars.setBarTimings (list, false, nullptr, false);
        bars.setSnapping (SnappingValue::None, nullptr);
        // The host is shared between tests, so it is reset before this fixture's bars go in.
        MarkerTrackHost::get() = {};
        MarkerTrackHost::get().bars = &bars;

        // The order sets the indices used below: getMarker (0) is the one at 0 s, getMarker (1)
        // the 3/4 at 9 s.
        timeSignatures.getTree().appendChild (tsMarker (0.0, "4", 0), nullptr);
        timeSignatures.getTree().appendChild (tsMarker (9.0, "3/4", 5), nullptr);
        track = std::make_unique<ProbeTrack> (timeSignatures, &view, &bars);
        track->setLookAndFeel (&lnf);
        track->setMarkerParentTree (timeSignatures.getTree(), &undo);
        track->initialiseTrack();
        track->setSize (1100, 30);
        // Drops whatever the setup recorded, so canUndo is false when a test begins.
        undo.clearUndoHistory();
    }
    ~TimeSigMarkerTrackTest() override
    {
        // The track goes first, while the models, undo manager and look it points to still exist.
        // The host is then cleared, or it would keep a pointer to dead bars for the next test.
        track.reset();
        MarkerTrackHost::get() = {};
    }

    AppLookAndFeel lnf;
    ViewAreaDataModel view { juce::ValueTree (IDs::WaveView) };
    TimeSignatureDataModel timeSignatures;
    BeatsDataModel bars;
    juce::UndoManager undo;
    std::unique_ptr<ProbeTrack> track;
};

TEST_F (TimeSigMarkerTrackTest, PlacementLimits)
{
    GenericMarker barOne (tsMarker (1.0, "4", 1));   // the marker of bar 1 may start inside the pickup
    // A null marker stands for one that is not in the track yet. The pickup, from 0 to 1 s,
    // refuses such a marker at 0.5 but takes barOne at 0.3, so the answer depends on the marker as
    // well as on the time.
    struct Case { GenericMarker* marker; double t; bool allowed; const char* why; };
    const Case cases[] = {
        { nullptr, 0.5, false, "inside the pickup bar" },
        { nullptr, 1.0, true, "on bar 1" },
        { nullptr, 9.05, false, "less than 0.1 s from another signature" },
        { nullptr, 9.2, true, "0.2 s from another signature" },
        { nullptr, 23.5, false, "past the last bar line: a bar of zero length" },
        { nullptr, 23.0, true, "on the last bar line" },
        { &barOne, 0.1, false, "closer than 0.2 s to the pickup's start" },
        { &barOne, 0.3, true, "in the pickup, 0.2 s after its start" },
        { track->getMarker (1), 9.0, true, "a marker never blocks itself" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (track->canMoveMarker (c.marker, c.t), c.allowed) << c.why << " at " << c.t;
}

TEST_F (TimeSigMarkerTrackTest, DragIsOneUndoStepAndTakesTheBarLineAlong)
{
    // Put the 3/4 marker on a bar line of its own first, as adding it between bar lines would.
    track->getMarker (1)->state.setProperty (IDs::startTime, 10.0, nullptr);
    // 10 s lies between the bar lines at 9 and 11, so a new line appears there, as the next check
    // shows. The drags below then have a line to take along.
    track->placeAtBarLine (track->getMarker (1)->state);
    ASSERT_EQ (barTimes (bars), "0.0 1.0 3.0 5.0 7.0 9.0 10.0 11.0 13.0 15.0 17.0 19.0 21.0 23.0");
    // Cleared so that the drag is alone in the history. One undo followed by canUndo being false
    // then proves that it made a single step.
    undo.clearUndoHistory();
    const auto before = barTimes (bars);

    track->drag (track->getMarker (1), 14.0, false);
    EXPECT_FLOAT_EQ (track->getMarker (1)->startTime.get(), 14.0f);
    // The line at 10.0 is gone and one at 14.0 has appeared between 13.0 and 15.0; the other lines
    // have not moved.
    EXPECT_EQ (barTimes (bars), "0.0 1.0 3.0 5.0 7.0 9.0 11.0 13.0 14.0 15.0 17.0 19.0 21.0 23.0");
    EXPECT_EQ (undo.getUndoDescription(), "Time Signature Move");
    EXPECT_TRUE (undo.undo());
    EXPECT_FALSE (undo.canUndo());
    EXPECT_FLOAT_EQ (track->getMarker (1)->startTime.get(), 10.0f);
    // The same undo brings back the marker and the bar line, so neither can be restored without
    // the other.
    EXPECT_EQ (barTimes (bars), before);

    // With Control down the old bar line stays.
    track->drag (track->getMarker (1), 14.0, true);
    // One line more than before the drag: 10.0 stays and 14.0 is added.
    EXPECT_EQ (barTimes (bars), "0.0 1.0 3.0 5.0 7.0 9.0 10.0 11.0 13.0 14.0 15.0 17.0 19.0 21.0 23.0");
    EXPECT_TRUE (undo.undo());
    EXPECT_FALSE (undo.canUndo());
}

TEST_F (TimeSigMarkerTrackTest, RefusedDropChangesNothing)
{
    track->getMarker (1)->state.setProperty (IDs::startTime, 10.0, nullptr);
    track->placeAtBarLine (track->getMarker (1)->state);
    undo.clearUndoHistory();
    // Bar 8 starts at 1 + 2 * 7 = 15 s, so this signature sits on an existing bar line.
    timeSignatures.getTree().appendChild (tsMarker (15.0, "4", 8), nullptr);
    undo.clearUndoHistory();
    const auto before = barTimes (bars);
    track->drag (track->getMarker (1), 15.05, false);   // too close to the signature at 15 s
    EXPECT_FLOAT_EQ (track->getMarker (1)->startTime.get(), 10.0f);
    EXPECT_EQ (barTimes (bars), before);
    // A refused drop must not leave an empty step behind either, or the user's next undo would
    // seem to do nothing.
    EXPECT_FALSE (undo.canUndo());
}

TEST_F (TimeSigMarkerTrackTest, FirstMarkerStaysAndTextReadsAsASignature)
{
    // The signature at the start can be neither deleted nor dragged.
    EXPECT_FALSE (track->canDeleteMarker (track->getMarker (0)));
    EXPECT_FALSE (track->getMarker (0)->draggable);
    // A lone number is shown with /4 added, while a full signature is shown as it is.
    EXPECT_EQ (track->getMarker (0)->getDisplayText(), "4/4");
    EXPECT_EQ (track->getMarker (1)->getDisplayText(), "3/4");

    // Selected so that the picture shows that state too. Nothing checks the picture; it is written
    // out to be looked at.
    track->getMarker (1)->selected = true;
    auto image = track->createComponentSnapshot (track->getLocalBounds(), true, 1.0f);
    // Deleted first because FileOutputStream appends to a file that exists, which would leave the
    // old picture in front of the new one.
    juce::File ("/tmp/timesigtrack.png").deleteFile();
    juce::FileOutputStream out (juce::File ("/tmp/timesigtrack.png"));
    juce::PNGImageFormat().writeImageToStream (image, out);
}
