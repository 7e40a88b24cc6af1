#include "WorkAreaRig.h"

#include "document/AppSettings.h"

#include "views/OverViewSectionMarker.h"
#include "views/OverviewWaveformComponent.h"
#include "views/PlayheadLine.h"
#include "views/RegionMarker.h"
#include "views/WaveformView.h"
#include "views/WaveformViewScrollbar.h"
#include "views/waveOverlay.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), p,
                                 juce::Time::getCurrentTime(), 1, false);
    }

    juce::ValueTree section (float start, float end, const char* text, const char* colour)
    {
        juce::ValueTree m (IDs::Marker);
        m.setProperty (IDs::startTime, start, nullptr);
        m.setProperty (IDs::endTime, end, nullptr);
        m.setProperty (IDs::markerText, text, nullptr);
        m.setProperty (IDs::markerColor, colour, nullptr);
        return m;
    }

    // A strip over the rig's models, 1020 wide so that 1000 pixels span the song.
    struct StripRig : WorkAreaRig
    {
        StripRig() : WorkAreaRig (1020, 300)
        {
            strip = std::make_unique<OverviewWaveformComponent> (host, viewArea, transport, sections, bars, thumbnails,
                                                                 *workArea->getWaveformView());
            strip->setLookAndFeel (&lookAndFeel);
            strip->setSize (1020, 40);
        }
        ~StripRig() { strip.reset(); }
        std::unique_ptr<OverviewWaveformComponent> strip;
    };
}

// The lens drag rules as plain arithmetic: a 100 s song on a lens 1000 px wide
// (E = 1000, x = t x 10 + 8), the view at 40 .. 60 s.
TEST (RegionMarkerDrag, HandlesMoveTheRangeByTheRules)
{
    using H = RegionMarker::Handle;
    auto x = [] (double t) { return (float) (t * 10.0 + 8.0); };
    struct Case { const char* what; H handle; float from, to; bool constant; double start, end; };
    const Case cases[] = {
        { "centre by 10 s", H::centre, x (50), x (60), false, 50.0, 70.0 },
        { "centre past the end slides back", H::centre, x (50), x (150), false, 80.0, 100.0 },
        { "centre past the start keeps the length", H::centre, x (50), x (0), false, 0.0, 20.0 },
        { "left edge out", H::left, x (40), x (30), false, 30.0, 60.0 },
        { "left edge onto the right stops a pixel before", H::left, x (40), x (70), false, 59.9, 60.0 },
        { "right edge onto the left stops a pixel after", H::right, x (60), x (20), false, 40.0, 40.1 },
        { "right edge out", H::right, x (60), x (75), false, 40.0, 75.0 },
        { "left with a constant playhead zooms about the middle", H::left, x (40), x (30), true, 30.0, 70.0 },
        { "left with a constant playhead collapses to a pixel", H::left, x (40), x (55), true, 49.95, 50.05 },
        { "right with a constant playhead collapses to a pixel", H::right, x (60), x (45), true, 49.95, 50.05 },
    };
    for (const auto& c : cases)
    {
        RegionMarker::Drag d;
        d.handle = c.handle;
        d.startRange = { 40.0, 60.0 };
        d.totalRange = { 0.0, 100.0 };
        d.lensWidth = 1000;
        d.mouseDownX = c.from;
        d.x = c.to;
        d.playheadConstant = c.constant;
        const auto [s, e] = RegionMarker::draggedRange (d);
        EXPECT_NEAR (s, c.start, 1e-3) << c.what;
        EXPECT_NEAR (e, c.end, 1e-3) << c.what;
    }

    // A lens without width or a song without length leaves the range alone.
    RegionMarker::Drag empty;
    empty.startRange = { 1.0, 2.0 };
    empty.totalRange = { 0.0, 0.0 };
    empty.lensWidth = 1000;
    EXPECT_EQ (RegionMarker::draggedRange (empty), std::make_pair (1.0, 2.0));
    EXPECT_EQ (RegionMarker::lensX ({ 1.0, 2.0 }, { 0.0, 0.0 }, 100), std::make_pair (0.0f, 0.0f));
}

TEST (RegionMarker, DragSuspendsAutoScrollUntilThePlayheadIsInView)
{
    StripRig rig;
    rig.loadSong (100.0);
    rig.viewArea.SetVisibleRange ({ 40.0, 60.0 }, nullptr);
    rig.viewArea.autoScrollType = AutoScrollType::minimumScroll;
    rig.transport.SetPlayheadTime (false, 50.0);
    auto& marker = rig.strip->regionMarker;
    ASSERT_EQ (marker.lensWidth, 1004);
    auto& centre = marker.lens.centreHandle;
    const auto press = juce::Point<float> ((float) (50.0 * 1004 / 100 + 8), 5.0f);

    marker.markerMouseDown (centre, eventAt (marker, press, juce::ModifierKeys::leftButtonModifier));
    marker.markerMouseDrag (centre, eventAt (marker, press.translated (502.0f, 0.0f), juce::ModifierKeys::leftButtonModifier));
    EXPECT_NEAR (rig.viewArea.visibleRange.get().getStart(), 80.0, 1e-6);
    EXPECT_EQ (rig.viewArea.autoScrollType.get(), AutoScrollType::noScroll);

    // The playhead is out of view, so auto-scroll waits for it.
    marker.markerMouseUp (centre, eventAt (marker, press, {}));
    EXPECT_TRUE (marker.autoScrollSuspended);
    rig.transport.SetPlayheadTime (false, 60.0);
    EXPECT_TRUE (marker.autoScrollSuspended);
    rig.transport.SetPlayheadTime (false, 85.0);
    EXPECT_FALSE (marker.autoScrollSuspended);
    EXPECT_EQ (rig.viewArea.autoScrollType.get(), AutoScrollType::minimumScroll);

    // A choice made while suspended is the one restored, here by a change of the play state.
    marker.markerMouseDown (centre, eventAt (marker, press, juce::ModifierKeys::leftButtonModifier));
    marker.markerMouseDrag (centre, eventAt (marker, press.translated (-400.0f, 0.0f), juce::ModifierKeys::leftButtonModifier));
    marker.markerMouseUp (centre, eventAt (marker, press, {}));
    ASSERT_TRUE (marker.autoScrollSuspended);
    rig.viewArea.autoScrollType = AutoScrollType::continuousScroll;
    rig.transport.playState = PlayState::paused;
    EXPECT_FALSE (marker.autoScrollSuspended);
    EXPECT_EQ (rig.viewArea.autoScrollType.get(), AutoScrollType::continuousScroll);
}

TEST (RegionMarker, LensSitsOverTheVisibleRange)
{
    StripRig rig;
    rig.loadSong (100.0);
    rig.viewArea.SetVisibleRange ({ 25.0, 50.0 }, nullptr);
    auto& marker = rig.strip->regionMarker;
    auto& lens = marker.lens;
    const float xs = (float) (25.0 * 1004 / 100 + 8), xe = (float) (50.0 * 1004 / 100 + 8);
    // Left handle from xs - 7 to xs + 1, the centre from xs - 1, the right to about xe + 7.
    const auto left = lens.leftHandle.getBoundsInParent().toFloat().transformedBy (lens.getTransform());
    EXPECT_NEAR (left.getX(), xs - 7.0f, 0.01f);
    EXPECT_NEAR (left.getRight(), xs + 1.0f, 0.01f);
    const auto right = lens.rightHandle.getBoundsInParent().toFloat().transformedBy (lens.getTransform());
    EXPECT_NEAR (right.getRight(), xe + 7.0f, 1.0f);
    EXPECT_EQ (lens.leftHandle.getHeight(), 39);

    // Only the upper half of the middle handle takes the mouse.
    auto& centre = lens.centreHandle;
    EXPECT_TRUE (centre.hitTest (5, centre.getHeight() / 2 - 1));
    EXPECT_FALSE (centre.hitTest (5, centre.getHeight() / 2));
}

TEST (OverviewWaveformComponent, TimesMapAcrossTheStripAndPressesMoveThePlayhead)
{
    StripRig rig;
    auto& strip = *rig.strip;
    // No song: the playhead waits at 9.25 and presses do nothing.
    EXPECT_EQ (strip.playhead.lastX, 9.25);
    rig.transport.SetPlayheadTime (false, 3.0);
    strip.mouseDown (eventAt (strip, { 500.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (rig.transport.playheadTime.get(), 3.0);

    rig.loadSong (100.0);
    EXPECT_DOUBLE_EQ (strip.timeToX (0.0), 10.0);
    EXPECT_DOUBLE_EQ (strip.timeToX (100.0), 1010.0);
    EXPECT_DOUBLE_EQ (strip.xToTime (510), 50.0);

    rig.transport.playState = PlayState::paused;
    rig.bars.setSnapping (SnappingValue::None, nullptr);
    strip.mouseDown (eventAt (strip, { 260.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_DOUBLE_EQ (rig.transport.playheadTime.get(), 25.0);
    EXPECT_NEAR (strip.playhead.lastX, 250.0 + 10.0 - 0.75, 1e-4);
    strip.mouseDown (eventAt (strip, { 4.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (rig.transport.playheadTime.get(), 0.0);

    // A strip of 20 pixels or less maps nothing and ignores presses.
    strip.setSize (20, 40);
    rig.transport.SetPlayheadTime (false, 7.0);
    strip.mouseDown (eventAt (strip, { 15.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (rig.transport.playheadTime.get(), 7.0);
}

TEST (OverviewWaveformComponent, MenuOptionsPersistAndRelayOut)
{
    StripRig rig;
    rig.uiState.setProperty (SettingsKeys::OVR_LargeText, 0, nullptr);
    auto strip = std::make_unique<OverviewWaveformComponent> (rig.host, rig.viewArea, rig.transport, rig.sections, rig.bars, rig.thumbnails,
                                                              *rig.workArea->getWaveformView());
    EXPECT_TRUE (strip->showWaveform);
    EXPECT_FALSE (strip->largeText);

    const auto menu = strip->buildMenu();
    juce::PopupMenu::MenuItemIterator it (menu);
    juce::StringArray items;
    while (it.next())
        items.add (it.getItem().text + (it.getItem().isTicked ? "*" : ""));
    EXPECT_EQ (items.joinIntoString ("|"), "Show Waveform*|Show Sections*||Large Section Text");

    strip->handleMenuResult (OverviewWaveformComponent::showWaveformItem);
    EXPECT_FALSE (strip->showWaveform);
    EXPECT_FALSE ((bool) rig.uiState.getProperty (SettingsKeys::OVR_ShowWaveform));
    strip->handleMenuResult (OverviewWaveformComponent::largeTextItem);
    EXPECT_TRUE ((bool) rig.uiState.getProperty (SettingsKeys::OVR_LargeText));
    strip->handleMenuResult (0);
    EXPECT_TRUE (strip->largeText);
}

TEST (OverviewWaveformComponent, FollowsTheSectionsAndRenders)
{
    StripRig rig;
    auto& strip = *rig.strip;
    testenv::writeSnapshot (strip, testenv::snapshotFile ("overview-empty.png"));
    rig.loadSong (100.0);
    juce::ValueTree list (IDs::SectionTimings);
    list.appendChild (section (0.0f, 20.0f, "Intro", "ff4e79a7"), nullptr);
    list.appendChild (section (20.0f, 55.0f, "Verse", "fff28e2b"), nullptr);
    list.appendChild (section (55.0f, 100.0f, "Chorus", "ffe15759"), nullptr);
    strip.sectionsChanged (list, nullptr);
    ASSERT_EQ (strip.objects.size(), 3);
    strip.layOutMarkers();
    EXPECT_NEAR (strip.objects[1]->bounds.getX(), 210.0f, 0.01f);
    EXPECT_NEAR (strip.objects[1]->bounds.getWidth(), 350.0f, 0.01f);

    // A changed name asks for a new layout.
    strip.objects[1]->state.setProperty (IDs::markerText, "Verse 1", nullptr);
    EXPECT_TRUE (strip.layoutDirty);

    rig.transport.loopRegion = juce::Range<float> (20.0f, 55.0f);
    rig.transport.SetLooping (true);
    rig.viewArea.SetVisibleRange ({ 30.0, 60.0 }, nullptr);
    rig.transport.SetPlayheadTime (false, 42.0);
    testenv::writeSnapshot (strip, testenv::snapshotFile ("overview.png"));

    EXPECT_EQ (OverViewSectionMarker::labelFontSize (5.0f, 1.0f, false), 9);
    EXPECT_EQ (OverViewSectionMarker::labelFontSize (36.0f, 1.0f, false), 18);
    EXPECT_EQ (OverViewSectionMarker::labelFontSize (36.0f, 1.0f, true), 28);
    EXPECT_EQ (OverViewSectionMarker::labelFontSize (12.5f, 1.0f, true), 13);
}

// A name too wide for its block wraps with its lines packed closer than the
// font's height, so two or three lines fit the short strip.
TEST (OverViewSectionMarker, WrappedNamesUseTheTighterLinePitch)
{
    StripRig rig;
    auto& strip = *rig.strip;
    rig.loadSong (100.0);
    strip.showWaveform = false;
    strip.largeText = false;
    juce::ValueTree list (IDs::SectionTimings);
    // Only x-height letters, so that each line is a band of ink with a gap below it.
    list.appendChild (section (0.0f, 3.0f, "xxxxxx xxxxxx", "ff000000"), nullptr);
    list.appendChild (section (3.0f, 6.0f, "xxxx xxxx xxxx", "ff000000"), nullptr);
    list.appendChild (section (6.0f, 100.0f, "xxxx", "ff000000"), nullptr);
    strip.sectionsChanged (list, nullptr);
    const auto image = strip.createComponentSnapshot (strip.getLocalBounds(), true, 1.0f);
    testenv::writeSnapshot (strip, testenv::snapshotFile ("overview-wrapped.png"));

    const float font = strip.getMarkerFont (OverViewSectionMarker::labelFontSize (36.0f, 1.0f, false)).getHeight();
    // The rows of white ink in the columns of a block, as (top, height) bands.
    auto bands = [&] (int left, int right)
    {
        std::vector<std::pair<int, int>> found;
        bool inBand = false;
        for (int y = 3; y < 37; ++y)
        {
            bool ink = false;
            for (int x = left; x < right && ! ink; ++x)
                ink = image.getPixelAt (x, y).getBrightness() > 0.6f;
            if (ink && ! inBand)
                found.push_back ({ y, 0 });
            if (ink)
                ++found.back().second;
            inBand = ink;
        }
        return found;
    };

    // A name that fits stays on one line at the full size.
    const auto one = bands (80, 900);
    ASSERT_EQ (one.size(), 1u);

    // Two lines keep the full size (their letters as tall as the one-line name's),
    // a pitch of the font's height less the leading apart.
    const auto two = bands (13, 37);
    ASSERT_EQ (two.size(), 2u);
    EXPECT_NEAR (two[0].second, one[0].second, 1);
    EXPECT_NEAR (two[1].first - two[0].first, font + OverViewSectionMarker::labelLeading, 1.0);
    EXPECT_LE (two[0].first, one[0].first + 1) << "the first line starts at the top";

    // Three lines need a smaller font; they still fit inside the block, evenly spaced.
    const auto three = bands (43, 67);
    ASSERT_EQ (three.size(), 3u);
    EXPECT_NEAR (three[2].first - three[1].first, three[1].first - three[0].first, 1.0);
    EXPECT_LT (three[2].first + three[2].second, 36);

    // Large text (the default) centres the lines at the same tighter pitch.
    strip.largeText = true;
    strip.sectionsChanged (list, nullptr);
    testenv::writeSnapshot (strip, testenv::snapshotFile ("overview-wrapped-large.png"));

    // The same layout as glyphs: wrapped lines' baselines one pitch apart.
    juce::GlyphArrangement glyphs;
    const juce::Font f (16.0f);
    OverViewSectionMarker::layOutLabel (glyphs, "Pre Chorus", f, { 0.0f, 0.0f, 20.0f, 32.0f }, juce::Justification::centred, 3,
                                        0.3f, -5.0f);
    std::set<float> baselines;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        baselines.insert (glyphs.getGlyph (i).getBaselineY());
    ASSERT_EQ (baselines.size(), 2u);
    EXPECT_NEAR (*baselines.rbegin() - *baselines.begin(), 11.0f, 0.01f);
    // Centred: the two lines (16 + 11 high) sit in the middle of the 32 pixels.
    EXPECT_NEAR (glyphs.getGlyph (0).getBaselineY(), 2.5f + f.getAscent(), 0.01f);
}

TEST (WaveOverlay, PositionsCollapseWithoutLengthOrWidth)
{
    WorkAreaRig rig;
    auto& overlay = *rig.workArea->getOverlay();
    rig.viewArea.visibleRange = juce::Range<double> (5.0, 5.0);
    EXPECT_EQ (overlay.absoluteX (3.0), 0.0f);
    rig.loadSong (10.0);
    EXPECT_FLOAT_EQ (overlay.absoluteX (5.0), 350.0f);
    rig.transport.SetPlayheadTime (false, 5.0);
    EXPECT_FLOAT_EQ (overlay.playhead.area.getX(), 350.0f);
    // The lines run from just below the bar track to a pixel above the bottom.
    EXPECT_EQ (overlay.playhead.area.getY(), 36.0f);
    EXPECT_EQ (overlay.playhead.area.getBottom(), (float) overlay.getHeight() - 1.0f);
    bool clicks = true, childClicks = true;
    overlay.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);

    // Before the bar track is laid out the lines start at 35 x scale + 1.
    BarTrack unlaid (rig.host, rig.viewArea, rig.transport, rig.bars);
    waveOverlay lone (rig.viewArea, rig.transport, unlaid);
    lone.setSize (100, 200);
    EXPECT_EQ (lone.playhead.area.getY(), 36.0f);
}

TEST (PlayheadLine, RepaintsOnlyForANewX)
{
    struct Counting : juce::Component
    {
        void paint (juce::Graphics&) override {}
    } owner;
    owner.setSize (200, 50);
    PlayheadLine line { owner };
    line.area = { 0.0f, 2.0f, 2.0f, 40.0f };
    line.setX (10.4, 0.0f);
    EXPECT_EQ (line.area.getX(), 10.4f);
    EXPECT_EQ (line.repaintArea (0.0f), juce::Rectangle<int> (7, 1, 8, 42));
    line.setX (10.4, 0.0f);
    EXPECT_EQ (line.lastX, 10.4);
}

TEST (WaveformViewScrollbar, ThumbFollowsTheViewAndMovesItWithoutResizing)
{
    WorkAreaRig rig;
    rig.loadSong (100.0);
    auto& bar = *rig.workArea->getScrollbar();
    rig.viewArea.SetVisibleRange ({ 20.0, 30.0 }, nullptr);
    EXPECT_EQ (bar.getCurrentRange(), juce::Range<double> (20.0, 30.0));
    bar.scrollBarMoved (&bar, 50.0);
    EXPECT_EQ (rig.viewArea.visibleRange.get(), juce::Range<double> (50.0, 60.0));
    // A view longer than the song shows a full thumb.
    juce::Range<double> tooLong (0.0, 300.0);
    bar.visibleRangeChanged (tooLong);
    EXPECT_EQ (bar.getCurrentRange(), juce::Range<double> (0.0, 100.0));
}
