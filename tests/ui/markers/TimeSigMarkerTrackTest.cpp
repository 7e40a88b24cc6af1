#include "TimeSigBars.h"
#include "look/AppLookAndFeel.h"
#include "markers/TimeSigMarker.h"
#include "markers/TimeSigMarkerTrack.h"
#include "support/TestMarkerTrackHost.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>
#include <optional>

namespace
{
    // Reaches the press state the mouse would set up.
    struct ProbeTrack : TimeSigMarkerTrack
    {
        using TimeSigMarkerTrack::TimeSigMarkerTrack;

        // Press, drag to a time with snapping off, release.
        void drag (GenericMarker* m, double to, bool ctrl)
        {
            m_dragMarker = m;
            m_dragStartTime = m->startTime.get();
            m_dragEndTime = m->endTime.get();
            m_mouseDownPos = { juce::roundToInt (timeToX (m_dragStartTime)), 5 };
            beginMarkerDrag (m, m_dragStartTime, m_dragEndTime);
            m->state.setProperty (IDs::addedBar, ! ctrl, nullptr);
            setAddedBarOnDrop (! ctrl);
            const double dx = (to - m_dragStartTime) * getWidth() / 22.0;
            handleMarkerDrag (m_mouseDownPos.translated (juce::roundToInt (dx), 0), juce::ModifierKeys::shiftModifier, nullptr);
            endMarkerDrag (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, this,
                                             this, {}, {}, {}, 1, false));
        }
        void setAddedBarOnDrop (bool v) { addedBarOnDropForTest() = v; }
    };
}

using timesig::barTimes;
using timesig::tsMarker;

// The time-signature song over 1100 px.
class TimeSigMarkerTrackTest : public ::testing::Test, protected timesig::Bars
{
protected:
    TimeSigMarkerTrackTest()
    {
        track = std::make_unique<ProbeTrack> (host, timeSignatures, MarkerTrack::Timeline { view, bars, transport });
        track->setLookAndFeel (&lnf);
        track->setMarkerParentTree (timeSignatures.getTree(), &undo);
        track->initialiseTrack();
        track->setSize (1100, 30);
        undo.clearUndoHistory();
    }
    ~TimeSigMarkerTrackTest() override
    {
        track.reset();
    }

    AppLookAndFeel lnf;
    TestMarkerTrackHost host;
    std::unique_ptr<ProbeTrack> track;
};

TEST_F (TimeSigMarkerTrackTest, PlacementLimits)
{
    GenericMarker barOne (tsMarker (1.0, "4", 1));   // the marker of bar 1 may start inside the pickup
    struct Case { GenericMarker* marker; double t; bool allowed; const char* why; };
    const Case cases[] = {
        { nullptr, 0.5, false, "inside the pickup bar" },
        { nullptr, 1.0, true, "on bar 1" },
        { nullptr, 9.05, false, "less than 0.1 s from another signature" },
        { nullptr, 9.2, true, "0.2 s from another signature" },
        { nullptr, 23.5, false, "past the last bar line, where no bar line can be inserted" },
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
    track->placeAtBarLine (track->getMarker (1)->state);
    ASSERT_EQ (barTimes (bars), "0.0 1.0 3.0 5.0 7.0 9.0 10.0 11.0 13.0 15.0 17.0 19.0 21.0 23.0");
    undo.clearUndoHistory();
    const auto before = barTimes (bars);

    track->drag (track->getMarker (1), 14.0, false);
    EXPECT_FLOAT_EQ (track->getMarker (1)->startTime.get(), 14.0f);
    EXPECT_EQ (barTimes (bars), "0.0 1.0 3.0 5.0 7.0 9.0 11.0 13.0 14.0 15.0 17.0 19.0 21.0 23.0");
    EXPECT_EQ (undo.getUndoDescription(), "Time Signature Move");
    EXPECT_TRUE (undo.undo());
    EXPECT_FALSE (undo.canUndo());
    EXPECT_FLOAT_EQ (track->getMarker (1)->startTime.get(), 10.0f);
    EXPECT_EQ (barTimes (bars), before);

    // With Control down the old bar line stays.
    track->drag (track->getMarker (1), 14.0, true);
    EXPECT_EQ (barTimes (bars), "0.0 1.0 3.0 5.0 7.0 9.0 10.0 11.0 13.0 14.0 15.0 17.0 19.0 21.0 23.0");
    EXPECT_TRUE (undo.undo());
    EXPECT_FALSE (undo.canUndo());
}

TEST_F (TimeSigMarkerTrackTest, RefusedDropChangesNothing)
{
    track->getMarker (1)->state.setProperty (IDs::startTime, 10.0, nullptr);
    track->placeAtBarLine (track->getMarker (1)->state);
    undo.clearUndoHistory();
    timeSignatures.getTree().appendChild (tsMarker (15.0, "4", 8), nullptr);
    undo.clearUndoHistory();
    const auto before = barTimes (bars);
    track->drag (track->getMarker (1), 15.05, false);   // too close to the signature at 15 s
    EXPECT_FLOAT_EQ (track->getMarker (1)->startTime.get(), 10.0f);
    EXPECT_EQ (barTimes (bars), before);
    EXPECT_FALSE (undo.canUndo());
}

TEST_F (TimeSigMarkerTrackTest, FirstMarkerStaysAndTextReadsAsASignature)
{
    EXPECT_FALSE (track->canDeleteMarker (track->getMarker (0)));
    EXPECT_FALSE (track->getMarker (0)->draggable);
    EXPECT_EQ (track->getMarker (0)->getDisplayText(), "4/4");
    EXPECT_EQ (track->getMarker (1)->getDisplayText(), "3/4");

    track->getMarker (1)->selected = true;
    auto image = track->createComponentSnapshot (track->getLocalBounds(), true, 1.0f);
    testenv::writePng (image, testenv::snapshotFile ("timesigtrack.png"));
}

namespace
{
    juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods, int clicks = 1,
                              std::optional<juce::Point<float>> down = {})
    {
        const auto now = juce::Time::getCurrentTime();
        const auto downAt = down.value_or (pos);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downAt, now,
                                 clicks, pos != downAt);
    }

    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

    // The colour painted at a point of the track.
    juce::Colour pixelAt (juce::Component& c, juce::Point<int> p)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f).getPixelAt (p.x, p.y);
    }
}

// The marker is moved with the mouse as the user does: press on it, drag, release.
class TimeSigMarkerTrackMouseTest : public TimeSigMarkerTrackTest
{
protected:
    float xOf (double t) const { return (float) track->timeToX (t); }

    void press (double t, juce::ModifierKeys mods = left)
    {
        pressedAt = { xOf (t) + 3.0f, 15.0f };
        track->mouseDown (mouseAt (*track, pressedAt, mods));
    }
    void dragTo (double t, juce::ModifierKeys mods = left)
    {
        track->mouseDrag (mouseAt (*track, { xOf (t) + 3.0f, 15.0f }, mods, 1, pressedAt));
    }
    void release (double t, juce::ModifierKeys mods = left)
    {
        track->mouseUp (mouseAt (*track, { xOf (t) + 3.0f, 15.0f }, mods, 1, pressedAt));
    }

    juce::Point<float> pressedAt;
};

// A drag onto another analysed bar line takes the marker's own bar line along;
// its undo brings that line back as the analysis found it, so deleting all the
// time signatures afterwards keeps every analysed bar line.
TEST_F (TimeSigMarkerTrackMouseTest, UndoneDragLosesNoAnalysedBarLine)
{
    const auto analysed = barTimes (bars);
    press (9.0);
    ASSERT_TRUE (track->isDragging());
    dragTo (11.0);
    dragTo (13.0);
    release (13.0);
    EXPECT_FLOAT_EQ (track->getMarker (1)->startTime.get(), 13.0f);
    EXPECT_EQ (barTimes (bars), "0.0 1.0 3.0 5.0 7.0 11.0 13.0 15.0 17.0 19.0 21.0 23.0");
    EXPECT_EQ (undo.getUndoDescription(), "Time Signature Move");

    ASSERT_TRUE (undo.undo());
    EXPECT_FLOAT_EQ (track->getMarker (1)->startTime.get(), 9.0f);
    EXPECT_EQ (barTimes (bars), analysed);
    EXPECT_FALSE ((bool) track->getMarker (1)->state[IDs::addedBar]);

    // Redone and undone again: the same two states.
    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (barTimes (bars), "0.0 1.0 3.0 5.0 7.0 11.0 13.0 15.0 17.0 19.0 21.0 23.0");
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (barTimes (bars), analysed);

    track->handleContextMenuResult (MarkerTrack::deleteAllId);
    EXPECT_EQ (track->getNumMarkers(), 1);
    EXPECT_EQ (barTimes (bars), analysed);
}

// While dragged over a place where it may not start the marker is drawn with
// a red overlay; where it may, it is not.
TEST_F (TimeSigMarkerTrackMouseTest, RefusedPlaceShowsRedWhileDragging)
{
    timeSignatures.getTree().appendChild (tsMarker (15.0, "4", 8), nullptr);
    press (9.0);
    dragTo (11.0, left.withFlags (juce::ModifierKeys::shiftModifier));
    auto* marker = track->getMarker (1);
    EXPECT_EQ (marker->highlightState, 1);
    const auto inside = juce::Point<int> (juce::roundToInt (xOf (11.0)) + 4, 15);
    const auto allowed = pixelAt (*track, inside);

    dragTo (15.05, left.withFlags (juce::ModifierKeys::shiftModifier));   // 0.05 s from the signature at 15 s
    EXPECT_EQ (marker->highlightState, 3);
    const auto refused = pixelAt (*track, juce::Point<int> (juce::roundToInt (xOf (15.05)) + 4, 15));
    EXPECT_GT (refused.getRed() - refused.getBlue(), 60) << refused.toString();
    EXPECT_LT (std::abs (allowed.getRed() - allowed.getBlue()), 60) << allowed.toString();
    release (15.05, left.withFlags (juce::ModifierKeys::shiftModifier));
    EXPECT_FLOAT_EQ (marker->startTime.get(), 9.0f);
}

// The opening signature of a song with a pickup lies before the song's start:
// its box is drawn from 0 s, so the meter can be seen and opened there.
TEST_F (TimeSigMarkerTrackMouseTest, OpeningSignatureBeforeTheStartIsDrawnAtZero)
{
    auto list = std::make_shared<BeatTimings> (*bars.bars());
    (*list)[0].time = -0.6f;
    bars.setBarTimings (list, false, nullptr, false);
    track->getMarker (0)->state.setProperty (IDs::startTime, -0.6, nullptr);
    track->repaint();
    const auto image = track->createComponentSnapshot (track->getLocalBounds(), true, 1.0f);

    auto* opening = track->getMarker (0);
    EXPECT_FLOAT_EQ (opening->bounds.getX(), 0.0f);
    // As wide as "4/4" in the track's font, plus 2.
    const auto font = track->getMarkerFont ((int) opening->getLabelFontHeight());
    EXPECT_EQ ((int) opening->bounds.getWidth(), (int) std::ceil (font.getStringWidthFloat ("4/4")) + 2);
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colour (0xffd0d0ff));
    EXPECT_EQ (opening->hitTest ({ 3, 15 }).zone, MarkerHitZone::body);
    EXPECT_EQ (opening->hitTest ({ 1, 15 }).zone, MarkerHitZone::body);   // no edge zones: never resized

    // A press there selects it.
    track->mouseDown (mouseAt (*track, { 3.0f, 15.0f }, left));
    track->mouseUp (mouseAt (*track, { 3.0f, 15.0f }, left));
    EXPECT_TRUE (opening->selected);
}
