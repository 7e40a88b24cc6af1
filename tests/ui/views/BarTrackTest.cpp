/*
 * Tests the bar track, the grid lines, the loop handles, the bar editor and the beats text export
 * against real bar and transport models, with test hosts in place of the application. Most cases
 * rest on one scale: 1000 pixels show 10 s, so a pixel is 0.01 s and a bar of 2 s is 200 pixels
 * wide. Input arrives as hand-made mouse events or direct calls of the handlers, and results are
 * read from the models, the undo manager or snapshot pixels. Painting the track also publishes the
 * label step and first bar that the grid drawer reads, so some tests take a snapshot just for
 * that.
 */
#include "core/Identifiers.h"
#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "look/AppLookAndFeel.h"
#include "music/BeatsDataModel.h"
#include "music/KeyTrainerDataModel.h"
#include "music/PhraseTrainerDataModel.h"
#include "music/TimeSignatureDataModel.h"
#include "document/DspDataModel.h"
#include "support/TestModelNeighbours.h"
#include "support/TestTransportHost.h"
#include "support/TestViewSettings.h"
#include "support/ScriptedPrompt.h"
#include "views/BarEditorInLoopRegion.h"
#include "views/BarLineDrawer.h"
#include "views/BarTrack.h"
#include "support/TestMarkerTrackHost.h"
#include "music/BeatsTextFile.h"
#include "views/LoopPointsMarker.h"
#include "model/music/BarsFixture.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    // Gives the start times of count bars, not an end time: (0.0, 2.0, 60) runs from 0 to 118 s,
    // beyond the fixture's song of 100 s.
    std::vector<double> evenBars (double first, double length, int count)
    {
        std::vector<double> out;
        for (int i = 0; i < count; ++i)
            out.push_back (first + i * length);
        return out;
    }

    // Columns of row y whose brightness stands out from the black background,
    // merged into lines (neighbouring columns are one anti-aliased line).
    int countLines (const juce::Image& image, int y)
    {
        int lines = 0;
        bool inLine = false;
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // The low threshold lets faint subdivision lines count as well as the bar lines. Two
            // lines need at least one dark column between them to be told apart.
            const bool lit = image.getPixelAt (x, y).getBrightness() > 0.02f;
            if (lit && ! inLine)
                ++lines;
            inLine = lit;
        }
        return lines;
    }

    // Gives a BarLineDrawer a component to paint on. The drawer is not owned and is set after both
    // exist, because its constructor needs the canvas first; until then the canvas is plain black.
    struct Canvas : juce::Component
    {
        BarLineDrawer* drawer = nullptr;
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colours::black);
            if (drawer != nullptr)
                drawer->drawBarLines (g);
        }
    };
}

// A song of 100 s; the bar track 1000 pixels wide shows 10 s.
class BarTrackTest : public ::testing::Test
{
protected:
    BarTrackTest()
    {
        // The model's range, the transport's length and the tree's audioLength must agree on the
        // song, so each of them is given 100 s.
        view.totalRange = juce::Range<double> (0.0, 100.0);
        setVisible (0.0, 10.0);
        transportHost.length = [] { return 100.0; };
        beatsTree.setProperty (IDs::audioLength, 100.0, nullptr);
        // Without snapping, a pixel maps straight to a time; tests about snapping switch it on
        // themselves.
        bars.setSnapping (SnappingValue::None, nullptr);
        barHost.phrase = &phrase;
        barHost.key = &key;
        lnf.setColour (BarLineDrawer::barLineColourId, juce::Colours::white);
        juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
    }

    ~BarTrackTest() override
    {
        // The track goes first, while its look and feel is still in place. The default is then
        // reset, because lnf is a member and is destroyed right after this body.
        track.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // The range and its length are separate fields of the model, so both are written together;
    // setting one alone would leave two different zooms.
    void setVisible (double start, double end)
    {
        view.visibleRange = juce::Range<double> (start, end);
        view.visibleLength = end - start;
    }

    // Swaps the BeatTimings child, so a second call replaces the first bars rather than adding
    // another list. The model is attached last, when the tree already holds the new bars.
    void installBars (const std::vector<double>& times)
    {
        auto old = beatsTree.getChildWithName (IDs::BeatTimings);
        if (old.isValid())
            beatsTree.removeChild (old, nullptr);
        beatsTree.appendChild (barsfixture::barTree (times), nullptr);
        bars.attachToSong (beatsTree);
    }

    // Builds the track that the fixture owns. The returned reference ends with the next makeTrack
    // or track.reset(), and the host gets its undo manager before the track is constructed.
    BarTrack& makeTrack (int width = 1000, int height = 40)
    {
        barHost.undo = &undo;
        track = std::make_unique<BarTrack> (barHost, view, transport, bars);
        track->setBounds (0, 0, width, height);
        return *track;
    }

    // Makes an event as if it came from the main mouse, in c's own coordinates. The press position
    // is passed separately, so a drag can report its distance. The last argument marks the event
    // as dragged when x differs from downX, which means a purely vertical move does not count as a
    // drag.
    juce::MouseEvent mouse (juce::Component* c, float x, float y, juce::ModifierKeys mods, float downX, float downY)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, c, c, now,
                                 { downX, downY }, now, 1, x != downX);
    }

    // Members are constructed in the order they are declared, and each model takes references to
    // earlier ones: bars needs signatures and the tree, transport needs bars, view needs
    // transport. Moving one up would hand it an object not yet built. The track comes last and so
    // would also be destroyed first.
    juce::ValueTree beatsTree { IDs::Beats };
    TimeSignatureDataModel signatures;
    BeatsDataModel bars { signatures, beatsTree };
    TestTransportHost transportHost;
    TransportModel transport { transportHost, juce::ValueTree (IDs::Transport), {}, bars, noLoopGrids(), noLoopGrids() };
    ViewAreaDataModel view { juce::ValueTree (IDs::WaveView), transport, defaultViewSettings() };
    DspDataModel dsp { juce::ValueTree (IDs::DspData) };
    TestChordsModel chords;
    PhraseTrainerDataModel phrase { dsp, bars, transport };
    KeyTrainerDataModel key { dsp, transport, chords };
    TestBarTrackHost barHost;
    juce::UndoManager undo;
    AppLookAndFeel lnf;
    std::unique_ptr<BarTrack> track;
};

//==============================================================================
TEST (BarTrackSteps, BarLabelsStayThirtyPixelsApart)
{
    // The step is the smallest power of two that puts labels at least 30 pixels apart: 10 pixels
    // give 20 at step 2, too close, and 40 at step 4; 3 pixels give 24 at step 8 and 48 at step
    // 16. Widths that are zero, negative or not a number end at a fixed upper step instead of
    // looping on.
    const struct { double pixels; int step; } cases[] = {
        { 200.0, 1 }, { 30.0, 1 }, { 29.9, 2 }, { 15.0, 2 }, { 10.0, 4 }, { 7.5, 4 }, { 3.0, 16 },
        // Degenerate widths (a narrow view, two bar lines at one time) never divide by zero.
        { 0.0, 1 << 20 }, { -4.0, 1 << 20 }, { std::numeric_limits<double>::quiet_NaN(), 1 << 20 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (BarTrack::barLabelStep (c.pixels), c.step) << c.pixels;
}

TEST (BarTrackSteps, TimeRulersStepByPowers)
{
    // The flag chooses between powers of ten and powers of two. For 600 s on 1000 pixels, 10 s
    // would be about 17 pixels, so tens go on to 100; in powers of two, 16 s would be about 27
    // pixels and is passed over for 32 s, about 53 pixels. Steps never fall below one second,
    // which is also the answer for a zero width or length.
    const struct { double length; int width; bool tens; double step; } cases[] = {
        { 10.0, 1000, true, 1.0 },    // 40 labels would fit: one a second at least
        { 100.0, 1000, true, 10.0 },
        { 600.0, 1000, true, 100.0 },
        { 10.0, 1000, false, 1.0 },
        { 100.0, 1000, false, 4.0 },
        { 600.0, 1000, false, 32.0 },
        { 10.0, 0, true, 1.0 },       // no width: no division by zero
        { 0.0, 1000, false, 1.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (BarTrack::timeLabelStep (c.length, c.width, c.tens), c.step) << c.length << " " << c.width;
}

//==============================================================================
TEST_F (BarTrackTest, GridThinsItsSubdivisionsWithTheZoom)
{
    installBars (evenBars (0.0, 2.0, 60));   // 4/4 bars of 2 s
    auto& t = makeTrack();
    Canvas canvas;
    canvas.setBounds (0, 0, 1000, 10);
    BarLineDrawer drawer (canvas, t, view, bars);
    canvas.drawer = &drawer;
    // These two fields are normally filled in when the track paints. This test paints the canvas
    // alone, so it sets them itself.
    t.gridFirstBar = 0;
    t.gridBarStep = 1;

    // At 10 s a bar is 200 pixels, a beat 50 and an eighth 25; the bar line at 10 s falls on
    // column 1000, just outside the image, which leaves five. At 25 s there are 13 bar lines from
    // 0 to 24 s, three beats in each of the 12 whole bars and one beat at 24.5 s: 13 + 36 + 1 =
    // 50. With step 2 the lines are those at 0, 4 and 8 s.
    struct Case
    {
        double visibleEnd;
        SnappingValue snapping;
        bool showGrid;
        int step;
        int lines;
    } cases[] = {
        { 10.0, SnappingValue::Beat, true, 1, 5 * 4 },     // 5 bars, 3 beat lines each
        { 10.0, SnappingValue::Eighth, true, 1, 5 * 8 },   // 25 px apart: all seven lines
        { 25.0, SnappingValue::Eighth, true, 1, 13 + 12 * 3 + 1 },  // 10 px apart: only the beats
        { 10.0, SnappingValue::HalfNote, true, 1, 5 * 2 }, // one line in the middle of 4/4
        { 10.0, SnappingValue::Beat, false, 1, 5 },        // grid hidden: bar lines only
        { 10.0, SnappingValue::Beat, true, 2, 3 },         // every second bar, no subdivisions
        { 100.0, SnappingValue::Beat, true, 1, 50 },       // 20 px bars: beats would crowd
    };
    for (const auto& c : cases)
    {
        setVisible (0.0, c.visibleEnd);
        bars.setSnapping (c.snapping, nullptr);
        drawer.showGridChanged (c.showGrid);
        // Written directly, because a drawer whose grid is hidden does not take over the model's
        // changes, and setSnapping above runs before the grid is shown again.
        drawer.snapping = c.snapping;
        t.gridBarStep = c.step;
        const auto image = canvas.createComponentSnapshot (canvas.getLocalBounds(), true, 1.0f);
        EXPECT_EQ (countLines (image, 5), c.lines) << c.visibleEnd << " " << (int) c.snapping << " " << c.step;
    }
}

TEST_F (BarTrackTest, GridIgnoresSnappingChangesWhileHidden)
{
    installBars (evenBars (0.0, 2.0, 10));
    Canvas canvas;
    BarLineDrawer drawer (canvas, makeTrack(), view, bars);
    // The drawer starts with whole bars although the fixture has set the model to None.
    EXPECT_EQ (drawer.snapping, SnappingValue::Bar);
    drawer.showGridChanged (false);
    bars.setSnapping (SnappingValue::Beat, nullptr);
    // The model now says Beat, but the hidden drawer keeps its own value.
    EXPECT_EQ (drawer.snapping, SnappingValue::Bar);
    drawer.showGridChanged (true);
    bars.setSnapping (SnappingValue::Eighth, nullptr);
    EXPECT_EQ (drawer.snapping, SnappingValue::Eighth);
}

TEST_F (BarTrackTest, TheRulerPublishesTheLabelStep)
{
    installBars (evenBars (0.0, 1.0, 200));
    auto& t = makeTrack();
    setVisible (0.0, 100.0);   // bars 10 pixels wide: labels 1, 5, 9, ...
    // The image is thrown away: painting is what computes the step. Bars of 10 pixels need step 4,
    // since 2 * 10 stays below 30.
    t.createComponentSnapshot (t.getLocalBounds());
    EXPECT_EQ (t.gridBarStep, 4);
    EXPECT_EQ (t.gridFirstBar, 0);   // the bar that holds time zero
    setVisible (41.5, 141.5);
    t.createComponentSnapshot (t.getLocalBounds());
    EXPECT_EQ (t.gridBarStep, 4);
    // Scrolling must not shift the pattern 1, 5, 9: a first bar of 37 or 41 passes, 42 would not.
    EXPECT_EQ ((t.gridFirstBar - 1) % 4, 0);
    setVisible (0.0, 10.0);
    t.createComponentSnapshot (t.getLocalBounds());
    // Bars are 100 pixels wide again, so each one has room for its label.
    EXPECT_EQ (t.gridBarStep, 1);
}

TEST_F (BarTrackTest, TwoBarLinesAtOneTimeDrawWithoutFault)
{
    // Bars 1 and 2 share 2.0 s, so the bar between them has no width.
    installBars ({ 0.0, 2.0, 2.0, 4.0 });
    auto& t = makeTrack (0, 40);
    t.createComponentSnapshot ({ 0, 0, 1, 40 });
    t.setBounds (0, 0, 1000, 40);
    // Start equals end, so there is no finite scale from seconds to pixels.
    setVisible (0.0, 0.0);   // a view of no length: the label step stays a whole step
    t.createComponentSnapshot (t.getLocalBounds());
    EXPECT_GE (t.gridBarStep, 1);
    // Back on a plain view the ruler labels every bar again (bars 200 pixels wide).
    setVisible (0.0, 10.0);
    t.createComponentSnapshot (t.getLocalBounds());
    // The degenerate paints must leave nothing behind: the step is worked out anew for each paint.
    EXPECT_EQ (t.gridBarStep, 1);
    EXPECT_EQ (t.gridFirstBar, 0);
}

TEST_F (BarTrackTest, PaintsNothingOutsideItsBounds)
{
    // A bar track added below other tracks (a reference bar track) must leave them visible.
    installBars (evenBars (0.0, 2.0, 10));
    auto& t = makeTrack (400, 30);
    juce::Component area, above;
    area.setSize (400, 100);
    // Covers the rows 0 to 49; the track is placed on 50 to 79, so row 90 lies below both.
    above.setBounds (0, 0, 400, 50);
    area.addAndMakeVisible (above);
    t.setTopLeftPosition (0, 50);
    area.addAndMakeVisible (t);
    const auto image = area.createComponentSnapshot (area.getLocalBounds(), true, 1.0f);
    // The fixture owns the track, so it is taken out of this local parent again.
    area.removeChildComponent (&t);
    // The parent is not opaque, so its snapshot keeps transparency and untouched pixels have alpha
    // 0. The last check, inside the track, shows that it did paint.
    for (auto [x, y] : { std::pair { 10, 10 }, { 200, 45 }, { 390, 90 } })
        EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
    EXPECT_EQ (image.getPixelAt (200, 65).getAlpha(), 255);
}

//==============================================================================
TEST_F (BarTrackTest, ABandDragBecomesTheLoopWhenLongEnough)
{
    installBars (evenBars (0.0, 2.0, 50));
    auto& t = makeTrack();
    // Paused, not stopped: the next test shows that a press on a stopped transport leaves the
    // playhead alone.
    transport.playState = PlayState::paused;
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    // 20 pixels: only the selection changes, then collapses.
    t.mouseDown (mouse (&t, 100, 5, left, 100, 5));
    t.mouseDrag (mouse (&t, 120, 5, left, 100, 5));
    EXPECT_NEAR (transport.selectedRange.get().getEnd(), 1.2f, 1e-4f);
    t.mouseUp (mouse (&t, 120, 5, {}, 100, 5));
    EXPECT_FALSE (transport.isLooping.get());
    // The band of 0.2 s is too short for a loop, and the release leaves an empty selection rather
    // than the leftover band.
    EXPECT_EQ (transport.selectedRange.get().getLength(), 0.0f);

    // Escape keeps the loop as it was.
    t.mouseDown (mouse (&t, 100, 5, left, 100, 5));
    t.mouseDrag (mouse (&t, 300, 5, left, 100, 5));
    // Comes between drag and release, so the release finds a cancelled band even though 200 pixels
    // would have been enough.
    t.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    t.mouseUp (mouse (&t, 300, 5, {}, 100, 5));
    EXPECT_FALSE (transport.isLooping.get());

    // 200 pixels, dragged leftwards: both loop regions, looping on.
    t.mouseDown (mouse (&t, 500, 5, left, 500, 5));
    t.mouseDrag (mouse (&t, 300, 5, left, 500, 5));
    t.mouseUp (mouse (&t, 300, 5, {}, 500, 5));
    EXPECT_TRUE (transport.isLooping.get());
    // The drag ran from 5 s back to 3 s, and the region comes out with its ends in ascending
    // order.
    EXPECT_NEAR (transport.loopRegion.get().getStart(), 3.0f, 1e-4f);
    EXPECT_NEAR (transport.loopRegion.get().getEnd(), 5.0f, 1e-4f);
    EXPECT_EQ (transport.loopInnerRegion.get(), transport.loopRegion.get());
    EXPECT_TRUE (t.loopHandles->isVisible());
}

TEST_F (BarTrackTest, ClicksAndPlayheadDragsMoveThePlayhead)
{
    installBars (evenBars (0.0, 2.0, 50));
    auto& t = makeTrack();
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    transport.playState = PlayState::stopped;   // no song audio
    t.mouseDown (mouse (&t, 420, 30, left, 420, 30));
    EXPECT_EQ (transport.playheadTime.get(), 0.0);

    transport.playState = PlayState::paused;
    bars.setSnapping (SnappingValue::Bar, nullptr);
    // 420 pixels are 4.2 s; the nearest bar line is at 4 s. The same press with shift skips the
    // snapping.
    t.mouseDown (mouse (&t, 420, 30, left, 420, 30));
    EXPECT_NEAR (transport.playheadTime.get(), 4.0, 1e-4);   // snapped to the bar
    t.mouseDown (mouse (&t, 420, 30, left.withFlags (juce::ModifierKeys::shiftModifier), 420, 30));
    EXPECT_NEAR (transport.playheadTime.get(), 4.2, 1e-4);

    // The marker follows, its tip one pixel right of the time.
    EXPECT_NEAR (t.playheadMarker.getCentreX(), 420.0f + 1.0f, 0.01f);

    // Left of the song start: the playhead stops at 0, the start time keeps the press.
    setVisible (-2.0, 8.0);
    // 50 pixels into a view that begins at -2 s is -1.5 s. The playhead is clamped to the song,
    // the remembered start time is not.
    t.mouseDown (mouse (&t, 50, 30, left.withFlags (juce::ModifierKeys::shiftModifier), 50, 30));
    EXPECT_EQ (transport.playheadTime.get(), 0.0);
    EXPECT_NEAR (transport.lastPlayheadStartTime.get(), -1.5, 1e-4);
}

//==============================================================================
TEST_F (BarTrackTest, MovingBarLinesIsOneUndoStep)
{
    installBars (evenBars (0.0, 2.0, 20));
    auto& t = makeTrack();
    transport.playState = PlayState::paused;
    t.handleMenuResult (BarTrack::editBarTimesItem);
    ASSERT_TRUE (t.editBarTimesMode);
    // The whole tree as text, taken after edit mode is on, so that undo can be checked for leaving
    // no trace at all.
    const auto before = beatsTree.toXmlString();
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto shiftLeft = left.withFlags (juce::ModifierKeys::shiftModifier);

    // Shift: only the grabbed bar line (bar 3 at 6 s) moves.
    t.mouseMove (mouse (&t, 601, 30, {}, 601, 30));
    ASSERT_TRUE (t.hoverOnBarLine);
    t.mouseDown (mouse (&t, 601, 30, shiftLeft, 601, 30));
    // Two drag events on purpose: each changes the bars, yet both have to end up in a single undo
    // step, which canUndo() confirms below.
    t.mouseDrag (mouse (&t, 630, 30, shiftLeft, 601, 30));
    t.mouseDrag (mouse (&t, 651, 30, shiftLeft, 601, 30));
    t.mouseUp (mouse (&t, 651, 30, shiftLeft, 601, 30));
    auto list = bars.bars();
    // The pointer travelled 50 pixels, so 6.0 s becomes 6.5 s. The tolerance admits the one pixel,
    // 0.01 s, between the press and the line.
    EXPECT_NEAR ((*list)[3].time, 6.5f, 0.011f);
    EXPECT_NEAR ((*list)[2].time, 4.0f, 1e-4f);
    EXPECT_NEAR ((*list)[4].time, 8.0f, 1e-4f);
    EXPECT_EQ (undo.getUndoDescription(), "Moved Bar Markers");
    undo.undo();
    EXPECT_EQ (beatsTree.toXmlString(), before);
    EXPECT_FALSE (undo.canUndo());

    // No keys: the whole grid shifts from the first bar line.
    t.mouseMove (mouse (&t, 400, 30, {}, 400, 30));
    t.mouseDown (mouse (&t, 400, 30, left, 400, 30));
    t.mouseDrag (mouse (&t, 450, 30, left, 400, 30));
    t.mouseUp (mouse (&t, 450, 30, left, 400, 30));
    list = bars.bars();
    EXPECT_NEAR ((*list)[0].time, 0.5f, 0.011f);
    EXPECT_NEAR ((*list)[5].time, 10.5f, 0.011f);
}

TEST_F (BarTrackTest, BarsAreAddedOnlyBetweenBarLinesAndAwayFromThem)
{
    installBars ({ 1.0, 3.0, 5.0 });
    auto& t = makeTrack();
    // Tells whether the menu opened at this column offers to add a bar. A menu without that item
    // counts as not enabled.
    auto enabled = [&] (int pressX)
    {
        // The iterator keeps a reference: the menu must outlive the loop.
        const auto menu = t.buildContextMenu (pressX);
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID == BarTrack::addBarItem)
                return it.getItem().isEnabled;
        return false;
    };
    EXPECT_TRUE (enabled (200));
    EXPECT_FALSE (enabled (303));   // within 4 pixels of the bar line at 3 s
    EXPECT_FALSE (enabled (50));    // before the first bar line

    // Counts are compared with this value and not with 3, because the bars run on to the song's
    // end.
    const auto n = bars.bars()->size();
    // The menu result carries no position; the bar goes where the last press was. Here that is 0.5
    // s, before the first bar line, so nothing is inserted even though the handler is called
    // directly, past the disabled item.
    t.lastPress = { 50, 30 };
    t.handleMenuResult (BarTrack::addBarItem);
    EXPECT_EQ (bars.bars()->size(), n);
    t.lastPress = { 200, 30 };
    t.handleMenuResult (BarTrack::addBarItem);
    ASSERT_EQ (bars.bars()->size(), n + 1);
    // 200 pixels are 2.0 s, so the new bar line comes between those at 1 and 3 s and takes index
    // 1.
    EXPECT_NEAR ((*bars.bars())[1].time, 2.0f, 1e-4f);
    EXPECT_EQ (undo.getUndoDescription(), "Insert bar");
    undo.undo();
    EXPECT_EQ (bars.bars()->size(), n);
}

TEST_F (BarTrackTest, HalvingAndDoublingAreUndoableCommands)
{
    installBars (evenBars (0.0, 2.0, 30));
    auto& t = makeTrack();
    juce::ApplicationCommandInfo info (0);
    t.getCommandInfo (0x301021, info);
    EXPECT_EQ (info.shortName, "Double BPM");
    EXPECT_EQ (info.flags & juce::ApplicationCommandInfo::isDisabled, 0);
    const auto n = bars.bars()->size();
    EXPECT_TRUE (t.perform (juce::ApplicationCommandTarget::InvocationInfo (0x301021)));
    // Just an increase is required, since the bars reach the song's end and the count need not
    // double exactly.
    EXPECT_GT (bars.bars()->size(), n);
    EXPECT_EQ (undo.getUndoDescription(), "Double BPM");
    undo.undo();
    EXPECT_EQ (bars.bars()->size(), n);

    // The host is asked on each query, so the same command becomes disabled without rebuilding the
    // track.
    barHost.editingAllowed = [] { return false; };
    t.getCommandInfo (0x301021, info);
    EXPECT_NE (info.flags & juce::ApplicationCommandInfo::isDisabled, 0);
}

//==============================================================================
class LoopHandlesTest : public BarTrackTest
{
protected:
    LoopHandlesTest()
    {
        installBars (evenBars (0.0, 2.0, 50));
        // The handles are created directly on the fixture's models, with no BarTrack around them.
        handles = std::make_unique<LoopPointsMarker> (transport, bars, juce::Colours::orange, juce::Colours::blue, view, phrase,
                                                      key, nullptr, nullptr);
        handles->setBounds (0, 0, 1000, 20);
        // At 100 pixels per second the edges stand at 200 and 800 for the outer loop, 400 and 600
        // for the inner one. The drags below start from these columns.
        transport.SetLoopRegion ({ 2.0f, 8.0f }, nullptr);
        transport.SetLoopInnerRegion ({ 4.0f, 6.0f }, nullptr);
    }

    // Calls the marker callbacks directly with one press and one drag, without a release. The last
    // argument asks for snapping and is false while shift is held. The keys must be in both
    // events, as a real drag would report them.
    void drag (BaseMarker& m, float fromX, float toX, juce::ModifierKeys keys = {})
    {
        const auto left = keys.withFlags (juce::ModifierKeys::leftButtonModifier);
        handles->onMarkerMouseDown (m, mouse (handles.get(), fromX, 5, left, fromX, 5));
        handles->onMarkerDrag (m, mouse (handles.get(), toX, 5, left, fromX, 5), ! keys.isShiftDown());
    }

    // Belongs to the derived fixture, so it is destroyed before the models of the base class that
    // it refers to.
    std::unique_ptr<LoopPointsMarker> handles;
};

TEST_F (LoopHandlesTest, InnerEdgesCarryTheOuterEdgesAlong)
{
    // The pointer moves one second: the inner start goes from 4 to 5 s and the outer start follows
    // from 2 to 3 s.
    drag (handles->innerStartMarker, 400, 500);
    EXPECT_NEAR (transport.loopInnerRegion.get().getStart(), 5.0f, 1e-4f);
    EXPECT_NEAR (transport.loopRegion.get().getStart(), 3.0f, 1e-4f);   // kept its 2 s distance

    // Puts the outer start exactly on the inner one, so the distance to be kept is zero.
    transport.SetLoopRegion ({ 5.0f, 8.0f }, nullptr);
    drag (handles->innerStartMarker, 500, 450);
    EXPECT_NEAR (transport.loopInnerRegion.get().getStart(), 4.5f, 1e-4f);
    EXPECT_NEAR (transport.loopRegion.get().getStart(), 4.5f, 1e-4f);   // coincided: stays with it
}

TEST_F (LoopHandlesTest, AnEdgeStopsAtTheOppositeEdgesPixel)
{
    // 900 would be 9 s, beyond the inner end at 6 s. The start stops there and leaves an empty
    // region instead of turning it around.
    drag (handles->innerStartMarker, 400, 900);
    EXPECT_NEAR (transport.loopInnerRegion.get().getStart(), 6.0f, 1e-4f);
    EXPECT_NEAR (transport.loopInnerRegion.get().getEnd(), 6.0f, 1e-4f);

    transport.SetLoopInnerRegion ({ 4.0f, 6.0f }, nullptr);
    transport.SetLoopRegion ({ 2.0f, 8.0f }, nullptr);
    // 4.5 s lies inside the inner loop, so its end is pushed from 6 to 4.5 s, while its start at 4
    // s is not reached and stays.
    drag (handles->outerEndMarker, 800, 450);   // pushes the inner end before it
    EXPECT_NEAR (transport.loopRegion.get().getEnd(), 4.5f, 1e-4f);
    EXPECT_NEAR (transport.loopInnerRegion.get().getEnd(), 4.5f, 1e-4f);
    EXPECT_NEAR (transport.loopInnerRegion.get().getStart(), 4.0f, 1e-4f);
    // 1 s would be before the outer start, so the end stops at 2 s.
    drag (handles->outerEndMarker, 450, 100);   // never past its own start
    EXPECT_NEAR (transport.loopRegion.get().getEnd(), 2.0f, 1e-4f);
}

TEST_F (LoopHandlesTest, SnappingFollowsShiftAndTheSetting)
{
    bars.setSnapping (SnappingValue::Bar, nullptr);
    // 7.3 s is 0.7 s from the bar at 8 and 1.3 s from the one at 6, so it snaps to 8. The second
    // drag therefore starts at 800.
    drag (handles->innerEndMarker, 600, 730);
    EXPECT_NEAR (transport.loopInnerRegion.get().getEnd(), 8.0f, 1e-4f);
    drag (handles->innerEndMarker, 800, 730, juce::ModifierKeys::shiftModifier);
    EXPECT_NEAR (transport.loopInnerRegion.get().getEnd(), 7.3f, 1e-4f);
}

TEST_F (LoopHandlesTest, OuterFillsMoveNothing)
{
    const auto inner = transport.loopInnerRegion.get(), outer = transport.loopRegion.get();
    // 300 and 700 lie in the outer parts of the loop, between an outer and an inner edge.
    drag (handles->outerLeftMarker, 300, 100);
    drag (handles->outerRightMarker, 700, 900);
    EXPECT_EQ (transport.loopInnerRegion.get(), inner);
    EXPECT_EQ (transport.loopRegion.get(), outer);
}

TEST_F (LoopHandlesTest, TheLabelShowsTheTrainersProgress)
{
    EXPECT_EQ (handles->makeLoopInfoText(), "");
    handles->updateLoopInfoText();
    // An empty label has the larger inset; the first text reduces it to 2.
    EXPECT_EQ (handles->innerCenterMarker.labelInset, 6);

    transport.looperNumRepeats = 4;
    transport.looperCurrentLoop = 1;
    handles->updateLoopInfoText();
    EXPECT_EQ (handles->innerCenterMarker.text, "L: 4");
    EXPECT_EQ (handles->innerCenterMarker.labelInset, 2);

    phrase.enabled = true;
    phrase.currentBpm = 90.0;
    phrase.avgBpm = 120.0f;
    phrase.numRepeats = 2.0f;
    phrase.repeatCounter = 1;
    phrase.startBpm = 80.0f;
    phrase.endBpm = 100.0f;
    phrase.incBpm = 5.0f;
    // 90 of 120 BPM is 75 percent. The looper's own part stays at the end, after the phrase
    // trainer's.
    EXPECT_EQ (handles->makeLoopInfoText(), "T: 90 (75%)    Rpt: 2    L: 4");
    phrase.avgBpm = 0.0f;   // no tempo: no percentage
    EXPECT_EQ (handles->makeLoopInfoText(), "T: 90    Rpt: 2    L: 4");
    // A finished trainer replaces the entire text, the looper's part included.
    phrase.finished = true;
    EXPECT_EQ (handles->makeLoopInfoText(), "Finished");
    phrase.enabled = false;

    key.enabled = true;
    // The trailing space must not count as a key: index 1 is D, shown as the second of three.
    key.keySequence = "C D E ";
    key.currentKeyIndex = 1;
    key.repeatKey = 3;
    key.keyRepeatCount = 1;
    key.repeatSequence = 2;
    key.sequenceCount = 1;
    // The looper still has four repeats set, but the key trainer's text leaves that part out.
    EXPECT_EQ (handles->makeLoopInfoText(), "Key: D (2/3)    Rpt: 3    Seq: 2");
}

//==============================================================================
TEST (BarEditor, RefusesRegionsAcrossATimeSignatureChange)
{
    TimeSignatureDataModel ts;
    BeatsDataModel barsModel { ts };
    barsModel.loadBarTimingsTree (barsfixture::barTree (evenBars (0.0, 2.0, 20)), false);
    juce::ValueTree sigs (IDs::TimeSigs);
    sigs.appendChild (TimeSignatureDataModel::createTimeSignatureMarker ({ 0.0, 4, 4, 0, false }), nullptr);
    // 3/4 from 8.0 s, which is bar 4 at 2 s a bar.
    sigs.appendChild (TimeSignatureDataModel::createTimeSignatureMarker ({ 8.0, 3, 4, 4, false }), nullptr);
    ts.getTree() = sigs;
    // The tree was replaced behind the model's back, so a list cached before this would still be
    // in use without the call.
    ts.invalidateCache();

    // What matters is whether the change at 8 s lies strictly inside the region. 9 to 14 s is
    // entirely in 3/4, and an empty region cannot contain a change.
    const struct { double start, end; bool accepted; } cases[] = {
        { 2.0, 6.0, true },
        { 2.0, 8.0, true },         // ends on the change
        { 2.0, 8.000005, true },    // within 1e-5 s of it
        { 2.0, 10.0, false },       // a bar past it
        { 9.0, 14.0, true },
        { 4.0, 4.0, true },         // empty region
    };
    for (const auto& c : cases)
        EXPECT_EQ (BarEditorInLoopRegion::regionAccepted (&ts, c.start, c.end), c.accepted) << c.start << " " << c.end;
}

TEST (BarEditor, RemembersTheBarCountAndFollowsTheSliders)
{
    TimeSignatureDataModel signatures;
    BeatsDataModel barsModel { signatures };
    barsModel.avgBpm = 120.0f;
    // The count is static and outlives each editor, so it is set here to be independent of tests
    // that ran before.
    BarEditorInLoopRegion::lastNumberOfBars = 8;
    {
        // Starts as true, so the check at the end passes just when the callback really reported
        // false.
        bool cancelled = true;
        BarEditorInLoopRegion editor (BarEditorInLoopRegion::lastNumberOfBars, 97.8f, barsModel,
                                      [&] (BarEditorInLoopRegion&, bool c) { cancelled = c; });
        EXPECT_EQ (editor.getNumberOfBars(), 8.0);
        // The tempo is cut to a whole number, not rounded: 97.8 gives 97.
        EXPECT_EQ (editor.getBpm(), 97.0);
        EXPECT_TRUE (editor.useNumberOfBars());
        EXPECT_EQ (editor.okButton.getBounds(), juce::Rectangle<int> (95, 95, 70, 30));
        EXPECT_EQ (editor.cancelButton.getBounds(), juce::Rectangle<int> (175, 95, 70, 30));
        // The slider does move, from 97 to 120, but 120 is the model's average, so the editor
        // stays with the number of bars.
        editor.bpmSlider.setValue (120.0, juce::sendNotificationSync);   // equal to the rounded average: no switch
        EXPECT_TRUE (editor.useNumberOfBars());
        editor.bpmSlider.setValue (100.0, juce::sendNotificationSync);
        EXPECT_FALSE (editor.useNumberOfBars());
        editor.barsSlider.setValue (12.0, juce::sendNotificationSync);
        EXPECT_TRUE (editor.useNumberOfBars());
        editor.okButton.triggerClick();
        // triggerClick() posts its click to the message queue, so the loop has to run before the
        // callback can arrive.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_FALSE (cancelled);
    }
    // Read after the editor is gone: the 12 from the slider is what the next editor would start
    // with.
    EXPECT_EQ (BarEditorInLoopRegion::lastNumberOfBars, 12);
}

TEST_F (BarTrackTest, TheBarEditorRebuildsTheLoopAsOneStep)
{
    installBars (evenBars (0.0, 2.0, 20));
    auto& t = makeTrack();
    transport.SetLoopInnerRegion ({ 4.0f, 12.0f }, nullptr);
    // The inner loop is 8 s long. The flag selects the count of 2 over the tempo, giving bars of 4
    // s from 4 s on, so bar 3 moves from 6 to 8 s.
    ASSERT_TRUE (t.applyBarEditor (true, 2.0, 0.0));
    auto list = bars.bars();
    EXPECT_NEAR ((*list)[3].time, 8.0f, 1e-3f);   // two bars of 4 s
    EXPECT_EQ (undo.getUndoDescription(), "Modify Bars in Loop Region");
    undo.undo();
    // The list is fetched again, since the one above was taken before the undo.
    EXPECT_NEAR ((*bars.bars())[3].time, 6.0f, 1e-4f);
}

//==============================================================================
TEST (BeatsTextFile, WritesEveryBeatAfterTheFirstBarLine)
{
    BeatTimings list { { 0.5f, 0, 1, 0 }, { 2.5f, 1, 1, 0 } };
    // The bar from 0.5 to 2.5 s has four beats of 0.5 s. Its first beat is not written; the second
    // stands at 1.0 s, and the next bar line closes the text as beat 1.
    EXPECT_EQ (BeatsTextFile::makeText (list, { { 0.0, 4, 4, 0, false } }), "1.000\t2\n1.500\t3\n2.000\t4\n2.500\t1\n");
    // A single bar line has no following one to give it a length, so there are no beats to write.
    EXPECT_EQ (BeatsTextFile::makeText ({ { 0.5f, 0, 1, 0 } }, {}), "");
    // Beats at or before 0 s are left out.
    BeatTimings pickup { { -1.0f, 0, 1, 0 }, { 1.0f, 1, 1, 0 } };
    // The beats fall on -1, -0.5, 0, 0.5 and 1 s. The one at 0.5 s keeps its number 4 although the
    // earlier ones are dropped.
    EXPECT_EQ (BeatsTextFile::makeText (pickup, { { 0.0, 4, 4, 0, false } }), "0.500\t4\n1.000\t1\n");
}

TEST_F (BarTrackTest, SavingTheBeatsFileAsksAndReportsFailure)
{
    installBars ({ 0.5, 2.5 });
    auto& t = makeTrack();
    juce::TemporaryFile folderHolder;
    // The temporary name is used for a folder, which is created here and removed with its contents
    // at the end.
    const auto folder = folderHolder.getFile();
    ASSERT_TRUE (folder.createDirectory());
    // Answers the dialogs from its lists and records what was asked, so no window has to open.
    ScriptedPrompt prompt;
    ScopedUserPrompt scoped (prompt);

    // No extension: ".beats" is added.
    prompt.fileAnswers.push_back (folder.getChildFile ("song"));
    t.saveBeatsFile();
    // (the bars run on to the song's end)
    EXPECT_TRUE (folder.getChildFile ("song.beats").loadFileAsString().startsWith ("1.000\t2\n1.500\t3\n2.000\t4\n2.500\t1\n"));

    // Again: the existing ".beats" file is asked about, and "Cancel" keeps it.
    folder.getChildFile ("song.beats").replaceWithText ("keep");
    prompt.fileAnswers.push_back (folder.getChildFile ("song"));
    prompt.okCancelAnswers.push_back (false);
    t.saveBeatsFile();
    ASSERT_FALSE (prompt.asked.empty());
    EXPECT_EQ (prompt.asked.back().title, "File already exists");
    EXPECT_TRUE (prompt.asked.back().message.startsWith ("There's already a file called: "));
    EXPECT_EQ (folder.getChildFile ("song.beats").loadFileAsString(), "keep");

    // A folder that does not exist: the failure is reported.
    prompt.asked.clear();
    // This name has an extension and keeps it; its parent folder is what is missing.
    prompt.fileAnswers.push_back (folder.getChildFile ("missing/beats.txt"));
    t.saveBeatsFile();
    // The file question and the message, with no question about an existing file between them.
    ASSERT_EQ (prompt.asked.size(), 2u);
    EXPECT_EQ (prompt.asked[1].kind, "message");
    // The chosen file is remembered even though writing it failed.
    EXPECT_EQ (BarTrack::lastBeatsFile, folder.getChildFile ("missing/beats.txt"));
    folder.deleteRecursively();
}

//==============================================================================
// Renders the bar track with the loop handles, the playhead and a grid strip
// beneath it at three zoom levels, and the bar editor, to PNG files in /tmp.
TEST_F (BarTrackTest, RendersAtThreeZoomLevels)
{
    // The pictures are meant for the eye and are compared with nothing. The test fails when one of
    // the three zoom images cannot be written; the results for the edit mode and the bar editor
    // are not checked.
    AppLookAndFeel look;
    look.applyTheme (nullptr);
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    installBars (evenBars (0.0, 2.0, 50));
    transport.playState = PlayState::paused;
    transport.SetLoopRegion ({ 6.0f, 14.0f }, nullptr);
    transport.SetLoopInnerRegion ({ 8.0f, 12.0f }, nullptr);
    transport.SetLooping (true);
    transport.looperNumRepeats = 4;
    transport.looperCurrentLoop = 1;
    transport.SetPlayheadTime (false, 9.0);
    bars.setSnapping (SnappingValue::Beat, nullptr);

    juce::Component stack;
    stack.setBounds (0, 0, 1000, 100);
    auto& t = makeTrack (1000, 40);
    stack.addAndMakeVisible (t);
    Canvas grid;
    grid.setBounds (0, 40, 1000, 60);
    stack.addAndMakeVisible (grid);
    BarLineDrawer drawer (grid, t, view, bars);
    drawer.snapping = SnappingValue::Beat;
    grid.drawer = &drawer;
    t.loopHandles->updateLoopInfoText();

    // The bars are 200, 50 and 20 pixels wide at these zooms, so the last one has to skip labels:
    // 20 is under 30, which calls for step 2.
    const struct { double start, end; const char* name; } zooms[] = {
        { 5.0, 15.0, "bartrack-zoom-in.png" },
        { 0.0, 40.0, "bartrack-zoom-mid.png" },
        { 0.0, 100.0, "bartrack-zoom-out.png" },
    };
    for (const auto& z : zooms)
    {
        setVisible (z.start, z.end);
        t.resized();
        const auto image = stack.createComponentSnapshot (stack.getLocalBounds(), true, 1.0f);
        ASSERT_TRUE (testenv::writePng (image, testenv::snapshotFile (z.name)));
    }

    t.handleMenuResult (BarTrack::editBarTimesItem);
    setVisible (5.0, 15.0);
    {
        const auto image = stack.createComponentSnapshot (stack.getLocalBounds(), true, 1.0f);
        testenv::writePng (image, testenv::snapshotFile ("bartrack-edit-mode.png"));
    }

    // The editor is just drawn and never confirmed, so an empty callback will do.
    BarEditorInLoopRegion editor (8, 97.8f, bars, {});
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    testenv::writePng (image, testenv::snapshotFile ("bartrack-bar-editor.png"));
    // The track is removed before look goes out of scope, and the default returns to the fixture's
    // own, so nothing is left pointing at the local one.
    track.reset();
    juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
}

TEST_F (LoopHandlesTest, TheTrainersLabelFitsBetweenTheLoopsEdges)
{
    // A phrase trainer's label over a loop a bar or two wide was cut at both
    // ends by the loop's edges: it gets a smaller font instead.
    phrase.enabled = true;
    phrase.currentBpm = 90.0;
    phrase.avgBpm = 120.0f;
    phrase.numRepeats = 2.0f;
    phrase.startBpm = 80.0f;
    phrase.endBpm = 100.0f;
    phrase.incBpm = 5.0f;
    // The inner loop starts at 4 s, so these ends make it 100, 200 and 800 pixels wide.
    for (float end : { 5.0f, 6.0f, 12.0f })
    {
        SCOPED_TRACE (end);
        transport.SetLoopRegion ({ 2.0f, 14.0f }, nullptr);
        transport.SetLoopInnerRegion ({ 4.0f, end }, nullptr);
        handles->updateLoopInfoText();
        auto& centre = handles->innerCenterMarker;
        // Keeps this test to loops where shrinking the font is enough; narrower ones are covered
        // by the next test.
        ASSERT_GT (centre.getWidth(), 60);
        const auto frame = LoopCenterMarker::frameAround (centre.layOutLabel());
        EXPECT_GE (frame.getX(), 0.0f) << centre.getWidth() << " " << frame.toString();
        EXPECT_LE (frame.getRight(), (float) centre.getWidth());
        // A lower limit as well, since a label shrunk to nothing would also fit between the edges.
        EXPECT_GE (frame.getHeight(), 7.0f);
        if (end == 5.0f)
        {
            // The new height of 24 is not set back, so the two wider loops are checked with it
            // too.
            handles->setSize (1000, 24);
            testenv::writePng (handles->createComponentSnapshot ({ 0, 0, 500, 24 }, true, 2.0f), testenv::snapshotFile ("loop-label-narrow.png"));
        }
    }
}

TEST_F (LoopHandlesTest, TheTrainersLabelStaysOneLineOverAVeryNarrowLoop)
{
    // Over a loop of half a bar the label no longer fits even at its smallest
    // size: it stays on one line inside the loop instead of wrapping onto a
    // second one that the track cut off at both ends.
    phrase.enabled = true;
    phrase.currentBpm = 72.0;
    phrase.avgBpm = 120.0f;
    phrase.numRepeats = 3.0f;
    phrase.startBpm = 72.0f;
    phrase.endBpm = 120.0f;
    phrase.incBpm = 5.0f;
    // 55 and 35 pixels, both under the 60 that separate this test from the one before.
    for (float end : { 4.55f, 4.35f })
    {
        SCOPED_TRACE (end);
        transport.SetLoopRegion ({ 2.0f, 14.0f }, nullptr);
        transport.SetLoopInnerRegion ({ 4.0f, end }, nullptr);
        handles->updateLoopInfoText();
        auto& centre = handles->innerCenterMarker;
        ASSERT_LT (centre.getWidth(), 60);
        auto glyphs = centre.layOutLabel();
        // An empty layout would pass the checks on its edges without showing any label.
        ASSERT_GT (glyphs.getNumGlyphs(), 0);
        // Glyphs on one line share one baseline, so a second value in the set means that the text
        // wrapped.
        std::set<float> baselines;
        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
            baselines.insert (glyphs.getGlyph (i).getBaselineY());
        EXPECT_EQ (baselines.size(), 1u) << "the label wrapped";
        const auto frame = LoopCenterMarker::frameAround (glyphs);
        EXPECT_GE (frame.getX(), 0.0f) << centre.getWidth() << " " << frame.toString();
        EXPECT_LE (frame.getRight(), (float) centre.getWidth());
        // If text has to be dropped, it must not be from the front.
        EXPECT_TRUE (glyphs.getGlyph (0).getCharacter() == 'T') << "the label starts with its tempo";
    }
}
