/*
 * Drives a waveform view with generated audio and hand-built mouse, wheel and key events, then
 * reads the result back from shared state. A test builds a rig, loads a buffer if it needs sound,
 * and calls the view's handlers directly. Zoom and scroll show up in the rig's visible range, loop
 * selections in its transport, and those are what the tests compare. The painting tests take
 * snapshots and look at single pixels. Loading comes before zooming or dragging, because both turn
 * into times through the length of the song.
 */
#include "WaveformViewRig.h"
#include "core/ProgressMonitorTask.h"
#include "look/ProgressGaugeGuiAttachment.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
    // Each channel gets its own multiple of the pitch, hz x (c + 1), so a stereo buffer holds two
    // different waves: 220 Hz gives 220 and 440. The sample count is cut down to a whole number,
    // and the peak stays within gain.
    juce::AudioBuffer<float> tone (int channels, double seconds, double hz, float gain = 0.8f, double rate = 44100.0)
    {
        const int n = (int) (seconds * rate);
        juce::AudioBuffer<float> b (channels, n);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                b.setSample (c, i, gain * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * (c + 1) * i / rate));
        return b;
    }

    // The component is both the target and the originator, so x and y are in its own coordinates.
    // The press point defaults to (0, 0), so a drag or release has to pass the real one, or the
    // gesture seems to have begun in the corner.
    juce::MouseEvent mouse (juce::Component& c, float x, float y, juce::ModifierKeys mods = {}, juce::Point<float> down = {})
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods, 1.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), down, juce::Time::getCurrentTime(), 1,
                                 false);
    }

    juce::MouseWheelDetails wheel (float dx, float dy)
    {
        // The braces zero the remaining fields too, so the event counts as neither reversed,
        // smooth nor inertial and the two deltas alone decide the outcome.
        juce::MouseWheelDetails w {};
        w.deltaX = dx;
        w.deltaY = dy;
        return w;
    }

    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    juce::Range<double> visible (WaveformViewRig& r) { return r.viewArea.visibleRange.get(); }
}

class WaveformViewTest : public MessageLoopTest
{
};

TEST_F (WaveformViewTest, ZoomKeepsItsLimitsAndItsReferencePoint)
{
    WaveformViewRig rig (1000, 200);
    rig.loadSong (tone (2, 100.0, 220.0, 0.5f, 8000.0), 8000.0);

    // The fraction is the visible part of the song, held between 0.001 and 1. On this 100 s song
    // that means no less than 0.1 s and no more than the whole.
    rig.view->setZoom (0.0005);
    EXPECT_DOUBLE_EQ (rig.view->getZoomFraction(), 0.001);
    rig.view->setZoom (5.0);
    EXPECT_DOUBLE_EQ (rig.view->getZoomFraction(), 1.0);

    rig.viewArea.SetVisibleRange ({ 10.0, 20.0 }, nullptr);
    rig.viewArea.zoomRefPoint = ZoomRefPoint::viewLeft;
    // The range 10 to 20 s is a fraction of 0.1. Half of it is 0.05, or 5 s, and with the left
    // edge as reference the start stays at 10 while the end comes in to 15.
    rig.view->setZoom (rig.view->getZoomFraction() * 0.5);
    EXPECT_NEAR (visible (rig).getStart(), 10.0, 1e-9);
    EXPECT_NEAR (visible (rig).getEnd(), 15.0, 1e-9);

    rig.viewArea.zoomRefPoint = ZoomRefPoint::viewMiddle;
    rig.view->setZoom (0.1); // 10 s around the centre 12.5
    EXPECT_NEAR (visible (rig).getStart(), 7.5, 1e-9);
    EXPECT_NEAR (visible (rig).getEnd(), 17.5, 1e-9);

    // From 7.5..17.5 the length halves to 5 s around time 0, so the start's distance from 0 halves
    // as well: 7.5 becomes 3.75.
    rig.view->setSize (0, 200); // no width: the centre counts as time 0
    rig.view->setZoom (0.05);
    EXPECT_NEAR (visible (rig).getStart(), 3.75, 1e-9);
    EXPECT_NEAR (visible (rig).getLength(), 5.0, 1e-9);
}

TEST_F (WaveformViewTest, ShortSongZoomsToTenMillisecondsAndAnEmptySongNotAtAll)
{
    WaveformViewRig rig (1000, 200);
    rig.view->setZoom (0.5); // no audio
    EXPECT_DOUBLE_EQ (rig.view->getZoomFraction(), 1.0);
    rig.loadSong (tone (1, 5.0, 100.0, 0.5f, 8000.0), 8000.0);
    rig.viewArea.zoomRefPoint = ZoomRefPoint::viewLeft;
    // A fraction of 0.001 would be 5 ms of this 5 s song, so the floor of 10 ms applies instead of
    // the one on the fraction.
    rig.view->setZoom (0.001);
    EXPECT_NEAR (visible (rig).getLength(), 0.01, 1e-9);
}

TEST_F (WaveformViewTest, WheelZoomsAndScrollsByTheVisibleLength)
{
    struct Case { MouseWheelAction action; bool shiftDown; bool reverse; float dx, dy; double start, length; };
    // From 40..60 s of a 100 s song.
    const Case cases[] = {
        { MouseWheelAction::zoom, false, false, 0.0f, 0.2f, 41.0, 18.0 },  // fraction x 0.9 around the middle
        { MouseWheelAction::zoom, false, false, 0.5f, 0.0f, 38.0, 20.0 },  // back by 0.1 x the length
        { MouseWheelAction::scroll, false, false, 0.0f, 1.0f, 37.5, 20.0 }, // back by 0.125 x the length
        { MouseWheelAction::scroll, false, true, 0.0f, 1.0f, 42.5, 20.0 },  // reversed
        { MouseWheelAction::zoom, true, false, 0.0f, 1.0f, 37.5, 20.0 },    // Shift: zoom becomes scroll
        { MouseWheelAction::scroll, true, false, 0.0f, 0.2f, 41.0, 18.0 },  // and scroll becomes zoom
    };
    for (const auto& c : cases)
    {
        // A new rig for each case keeps the range, the wheel action and the settings of one row
        // from reaching the next.
        WaveformViewRig rig (1000, 200);
        rig.host.appTree = juce::ValueTree (IDs::AppSettings);
        rig.host.appTree.setProperty (IDs::ReverseMouseWheel, c.reverse, nullptr);
        rig.loadSong (tone (1, 100.0, 50.0, 0.5f, 4000.0), 4000.0);
        rig.viewArea.zoomRefPoint = ZoomRefPoint::viewMiddle;
        rig.viewArea.mouseWheelAction = c.action;
        rig.viewArea.SetVisibleRange ({ 40.0, 60.0 }, nullptr);
        const auto mods = c.shiftDown ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        // The visible 20 s are a fraction of 0.2. Zooming by 0.9 gives 0.18, or 18 s around the
        // middle at 50, hence a start of 41. Scrolling by 0.125 x 20 moves 2.5 s, from 40 to 37.5,
        // or to 42.5 when reversed.
        rig.view->mouseWheelMove (mouse (*rig.view, 500, 100, mods), wheel (c.dx, c.dy));
        EXPECT_NEAR (visible (rig).getStart(), c.start, 1e-6) << (int) c.action << c.shiftDown << c.dx << c.dy;
        EXPECT_NEAR (visible (rig).getLength(), c.length, 1e-6) << (int) c.action << c.shiftDown << c.dx << c.dy;
    }
}

TEST_F (WaveformViewTest, WheelScrollStaysInsideTheSongAndPausesWhileThePlayheadIsKeptInPlace)
{
    WaveformViewRig rig (1000, 200);
    rig.loadSong (tone (1, 100.0, 50.0, 0.5f, 4000.0), 4000.0);
    rig.viewArea.mouseWheelAction = MouseWheelAction::scroll;
    rig.viewArea.SetVisibleRange ({ 1.0, 21.0 }, nullptr);
    // Three units ask for 3 x 0.125 x 20 = 7.5 s back from 1 s, which would pass the beginning, so
    // the range stops at 0.
    rig.view->mouseWheelMove (mouse (*rig.view, 10, 10), wheel (0.0f, 3.0f));
    EXPECT_NEAR (visible (rig).getStart(), 0.0, 1e-9);
    // This asks for 125 s forward. The start stops at 80, the song's 100 s less the 20 s shown, so
    // the length is kept at the end as well.
    rig.view->mouseWheelMove (mouse (*rig.view, 10, 10), wheel (0.0f, -50.0f));
    EXPECT_NEAR (visible (rig).getStart(), 80.0, 1e-9);

    // It takes both the continuous scroll type and a playing transport to hold the view here; the
    // wheel is then ignored for scrolling and the start remains at 40.
    rig.viewArea.autoScrollType = AutoScrollType::continuousScroll;
    rig.transport.playState = PlayState::playing;
    rig.viewArea.SetVisibleRange ({ 40.0, 60.0 }, nullptr);
    rig.view->mouseWheelMove (mouse (*rig.view, 10, 10), wheel (0.0f, 1.0f));
    EXPECT_NEAR (visible (rig).getStart(), 40.0, 1e-9);
    rig.viewArea.mouseWheelAction = MouseWheelAction::zoom; // zooming still works
    rig.view->mouseWheelMove (mouse (*rig.view, 10, 10), wheel (0.0f, 0.2f));
    EXPECT_NEAR (visible (rig).getLength(), 18.0, 1e-6);
    rig.transport.playState = PlayState::stopped;
}

TEST_F (WaveformViewTest, LoopDragSetsTheLoopOnlyWhenLongAndWideEnough)
{
    struct Case { float from, to; bool loop; };
    // The first drag covers 20 pixels or 2 s and is refused; the others cover 40 pixels or 4 s and
    // are accepted. The last runs right to left, so the loop must come out ordered whatever the
    // direction.
    const Case cases[] = { { 100, 120, false }, { 100, 140, true }, { 140, 100, true } };
    for (const auto& c : cases)
    {
        WaveformViewRig rig (1000, 200); // 100 s across 1000 pixels: 0.1 s a pixel
        rig.loadSong (tone (1, 100.0, 50.0, 0.5f, 4000.0), 4000.0);
        auto& v = *rig.view;
        // The press is at y 20, well above the lower quarter of the view, so the drag rests on
        // Shift and not on the loop drag zone.
        v.mouseDown (mouse (v, c.from, 20, shift, { c.from, 20 }));
        v.mouseDrag (mouse (v, c.to, 20, shift, { c.from, 20 }));
        v.mouseUp (mouse (v, c.to, 20, shift, { c.from, 20 }));
        // At 0.1 s a pixel, a drag from 140 to 100 gives a = 10 and b = 14, the same as one from
        // 100 to 140.
        const float a = std::min (c.from, c.to) * 0.1f, b = std::max (c.from, c.to) * 0.1f;
        EXPECT_EQ (rig.transport.isLooping.get(), c.loop) << c.from << " " << c.to;
        if (c.loop)
        {
            EXPECT_NEAR (rig.transport.loopRegion.get().getStart(), a, 1e-4);
            EXPECT_NEAR (rig.transport.loopRegion.get().getEnd(), b, 1e-4);
            // The inner region is set along with the outer one and ends at the same time. The
            // playhead and its last start time both move to the loop's start.
            EXPECT_NEAR (rig.transport.loopInnerRegion.get().getEnd(), b, 1e-4);
            EXPECT_NEAR (rig.transport.playheadTime.get(), a, 1e-4);
            EXPECT_NEAR (rig.transport.lastPlayheadStartTime.get(), a, 1e-4);
        }
        // The selection collapses to its start either way.
        EXPECT_TRUE (rig.transport.selectedRange.get().isEmpty());
        EXPECT_NEAR (rig.transport.selectedRange.get().getStart(), a, 1e-4);
    }
}

TEST_F (WaveformViewTest, DragAcrossTheAnchorExtendsAndEscapeCancels)
{
    WaveformViewRig rig (1000, 200);
    rig.loadSong (tone (1, 100.0, 50.0, 0.5f, 4000.0), 4000.0);
    auto& v = *rig.view;
    v.mouseDown (mouse (v, 200, 20, shift, { 200, 20 }));
    v.mouseDrag (mouse (v, 300, 20, shift, { 200, 20 }));
    // The press was at 20 s and the first drag reached 30. Going back past the press point to 15
    // keeps the 30, so the selection grows to 15..30 and does not flip to 15..20.
    v.mouseDrag (mouse (v, 150, 20, shift, { 200, 20 }));
    EXPECT_NEAR (rig.transport.selectedRange.get().getStart(), 15.0, 1e-4);
    EXPECT_NEAR (rig.transport.selectedRange.get().getEnd(), 30.0, 1e-4);

    // Escape counts only without modifiers. The unhandled key returns false and so can pass on to
    // other components, while the plain one is consumed and empties the selection.
    EXPECT_FALSE (v.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (v.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (rig.transport.selectedRange.get().isEmpty());
    // The release still arrives after the cancel. The 15 s range would have been long enough for a
    // loop, so this shows that Escape ended the gesture and not just the highlight.
    v.mouseUp (mouse (v, 150, 20, shift, { 200, 20 }));
    EXPECT_FALSE (rig.transport.isLooping.get());

    // Ctrl or the right button change nothing, not even the selection.
    rig.transport.selectedRange = juce::Range<float> (5.0f, 9.0f);
    // At y 190 the press lies in the loop drag zone, so only the modifier or the button can be
    // what keeps the selection from changing.
    v.mouseDown (mouse (v, 100, 190, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier)));
    v.mouseDown (mouse (v, 100, 190, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    EXPECT_EQ (rig.transport.selectedRange.get(), juce::Range<float> (5.0f, 9.0f));
}

TEST_F (WaveformViewTest, LoopDragZoneIsTheLowerQuarterWithoutPanGestures)
{
    struct Case { float x, y; juce::ModifierKeys mods; bool in; };
    const auto middle = juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier);
    const auto pan = juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier);
    // With a height of 200 the zone runs from 150 up to but not including 200, and a negative x is
    // outside. The middle button and Shift with Ctrl are refused even at a point that is inside.
    const Case cases[] = { { 10, 150, {}, true }, { 10, 149.9f, {}, false }, { 10, 199, {}, true }, { 10, 200, {}, false },
                           { -1, 160, {}, false }, { 10, 160, middle, false }, { 10, 160, pan, false } };
    for (const auto& c : cases)
        EXPECT_EQ (WaveformView::isInLoopDragZone (100, 200, { c.x, c.y }, c.mods), c.in) << c.x << " " << c.y;
}

TEST_F (WaveformViewTest, GaugesByJobName)
{
    struct Case { const char* job; const char* label; };
    // The job name is matched from its beginning, so text after it, such as "(6)", does no harm,
    // whereas "Now Load Audio" contains a known name further in and gets the empty label.
    const Case cases[] = { { "Load Audio", "Load Audio" }, { "Loading Stems for x", "Loading Stems" },
                           { "Separate Tracks (6)", "Separating Tracks" }, { "Saving Stems", "Saving Stems" },
                           { "Computing Spectrogram", "Computing Spectrogram" }, { "Now Load Audio", "" }, { "Beats", "" } };
    for (const auto& c : cases)
        EXPECT_EQ (WaveformView::gaugeLabelFor (c.job), juce::String (c.label)) << c.job;

    WaveformViewRig rig;
    auto task = std::make_shared<ProgressMonitorTask> ("Separate Tracks now");
    rig.view->jobAdded (task);
    rig.view->jobAdded (task); // a second gauge for the same job is dropped
    ASSERT_EQ (rig.view->gauges.size(), 1u);
    // The pointer is borrowed from the map entry. jobFinished removes that entry, so nothing may
    // read the gauge after it.
    auto* gauge = dynamic_cast<ProgressGaugeGuiAttachment*> (rig.view->gauges.begin()->second.get());
    ASSERT_NE (gauge, nullptr);
    EXPECT_EQ (gauge->getParentComponent(), rig.view.get());
    EXPECT_EQ (gauge->getPosition(), juce::Point<int> (1, 2));
    EXPECT_TRUE (gauge->abortButton.isVisible());
    rig.view->jobFinished (task);
    EXPECT_TRUE (rig.view->gauges.empty());
    EXPECT_EQ (rig.view->getNumChildComponents(), 0);
}

TEST_F (WaveformViewTest, ScrollingRepaintsFromTilesAndZoomRendersAgain)
{
    WaveformViewRig rig (1000, 200);
    rig.loadSong (tone (2, 200.0, 3.0, 0.7f, 8000.0), 8000.0);
    rig.viewArea.SetVisibleRange ({ 5.0, 25.0 }, nullptr); // song pixels 250..1250: tiles 0 and 1
    rig.snapshot();
    const auto rendered = rig.view->tilesRendered;
    EXPECT_EQ (rendered, 2);
    // At 50 pixels a second these starts reach from song pixel 0 to 1527.5, still inside the two
    // tiles already made. The start 10.55 falls on half a pixel, so a tile is reused at a
    // fractional offset too.
    for (double start : { 2.0, 8.0, 10.55, 0.0 })
    {
        rig.viewArea.SetVisibleRange ({ start, start + 20.0 }, nullptr);
        rig.snapshot();
    }
    EXPECT_EQ (rig.view->tilesRendered, rendered);
    // Ten seconds across the same width doubles the scale to 100 pixels a second, and tiles made
    // for the old scale no longer fit.
    rig.viewArea.SetVisibleRange ({ 5.0, 15.0 }, nullptr);
    rig.snapshot();
    EXPECT_GT (rig.view->tilesRendered, rendered);
}

TEST_F (WaveformViewTest, PromptsWithoutAudioAndWhileLoading)
{
    WaveformViewRig rig (600, 120);
    const auto bg = rig.view->findColour (WaveformView::backgroundColourId);
    auto img = rig.snapshot(); // no song: the drop prompt over the background
    EXPECT_EQ (img.getPixelAt (2, 2), bg);
    bool hasText = false;
    // Row 60 is the vertical centre, where the prompt is drawn. One pixel that differs from the
    // background is enough, so the check does not depend on the font.
    for (int x = 0; x < 600 && ! hasText; ++x)
        hasText = img.getPixelAt (x, 60) != bg;
    EXPECT_TRUE (hasText);

    // A song whose summary is not current yet shows "Loading audio..." in white.
    rig.loadSong (tone (1, 10.0, 5.0, 0.9f, 8000.0), 8000.0);
    // The null thumbnail puts the view back into its loading state although the song itself is
    // loaded.
    rig.view->largeThumbnailChanged (nullptr);
    img = rig.snapshot();
    bool white = false;
    for (int x = 0; x < 600 && ! white; ++x)
        white = img.getPixelAt (x, 60) == juce::Colours::white;
    EXPECT_TRUE (white);
}

TEST_F (WaveformViewTest, ALoadingSongDrawsWhatHasArrivedAndAFlatLinePastIt)
{
    WaveformViewRig rig (800, 200);
    juce::AudioBuffer<float> square (1, 8000 * 8);
    // The sign flips every 20 samples. With 64000 samples on 800 pixels a column covers 80 of
    // them, two full periods, so the summarised part is filled evenly between both peaks.
    for (int i = 0; i < square.getNumSamples(); ++i)
        square.setSample (0, i, (i / 20) % 2 == 0 ? 0.9f : -0.9f);
    // The 16000 samples summarised are 2 s of 8, so the drawn wave ends at x 200. The checks past
    // it begin at 210 to stay clear of that edge.
    rig.loadSong (square, 8000.0, 8000 * 2); // a quarter summarised
    const auto img = rig.snapshot();
    const auto bg = rig.view->findColour (WaveformView::backgroundColourId);
    EXPECT_NE (img.getPixelAt (100, 100), bg);
    EXPECT_NE (img.getPixelAt (100, 40), bg);
    // Past the summarised audio: the outline at 0 on the centre row, nothing above or below it.
    for (int x = 210; x < 800; x += 13)
    {
        bool onCentre = false;
        // Any of seven rows around the centre may hold the line, which leaves room for rounding
        // and line thickness; the rows tested for background keep at least 10 pixels away from the
        // centre.
        for (int y = 97; y <= 103; ++y)
            onCentre |= img.getPixelAt (x, y) != bg;
        EXPECT_TRUE (onCentre) << x;
        for (int y : { 10, 40, 70, 90, 110, 130, 160, 190 })
            ASSERT_EQ (img.getPixelAt (x, y), bg) << x << ", " << y;
    }
}
