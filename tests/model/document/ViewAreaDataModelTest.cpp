/*
 * Checks how the visible range moves inside the total range: by direct setting, by following the
 * playhead, by scroll commands and by loading a song. Most tests build a Fixture from a total and
 * a visible range, call one method, and compare the resulting range. A Recorder listening to the
 * model notes the names of the callbacks, which shows what was announced and how often. The last
 * two tests build their own model so that they can control its settings.
 */
#include "document/AppSettings.h"
#include "core/Identifiers.h"
#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "support/TestEnvironment.h"
#include "support/ViewAreaFixture.h"

#include <gtest/gtest.h>

namespace
{
    using RangeD = juce::Range<double>;
    using viewarea::Fixture;
    using viewarea::Recorder;
}

TEST (ViewAreaDataModel, SetVisibleStartClampsAndKeepsTheLength)
{
    struct Case { double start, expStart, expEnd; };
    // The length of 10 is kept by moving the start: 95 would end at 105, past the total of 100, so
    // the start goes back to 90.
    const Case cases[] = { { -5, 0, 10 }, { 95, 90, 100 }, { 40, 40, 50 } };
    for (const auto& c : cases)
    {
        Fixture f ({ 0, 100 }, { 20, 30 });
        f.model.SetVisibleStart (c.start);
        EXPECT_EQ (f.model.visibleRange.get(), RangeD (c.expStart, c.expEnd)) << c.start;
        EXPECT_DOUBLE_EQ (f.model.visibleLength, 10.0);
    }

    // The clamp shortens nothing, and SetVisibleStart never changes visibleLength.
    Fixture g ({ 0, 5 }, { 0, 5 });
    // The view is longer than the total here. The start is pulled back to 0, but the end stays at
    // 10, beyond the total's 5.
    g.model.visibleLength = 10.0;
    g.model.SetVisibleStart (2.0);
    EXPECT_EQ (g.model.visibleRange.get(), RangeD (0, 10));
    EXPECT_DOUBLE_EQ (g.model.visibleLength, 10.0);
}

TEST (ViewAreaDataModel, SetVisibleRangeReportsANewLengthOnce)
{
    Fixture f ({ 0, 100 }, { 0, 10 });
    f.model.SetVisibleRange ({ 50, 250 }, nullptr);
    // The requested 200 is longer than the total, so the range moves to 0 and keeps its length.
    // The length is announced before the range.
    EXPECT_EQ (f.model.visibleRange.get(), RangeD (0, 200));
    EXPECT_DOUBLE_EQ (f.recorder.lastLength, 200.0);
    EXPECT_EQ (f.recorder.calls, juce::StringArray ({ "length", "visible" }));

    // Cleared so that the next check sees only calls from the repeated, unchanged range.
    f.recorder.calls.clear();
    f.model.SetVisibleRange ({ 0, 200 }, nullptr);
    EXPECT_TRUE (f.recorder.calls.isEmpty());
}

TEST (ViewAreaDataModel, PageScrollingTable)
{
    struct Case { double playhead, expStart, expEnd; };
    // With 10 to 20 visible, the zone of 0.1 to 0.9 spans 11 to 19. Leaving it puts the playhead
    // on the zone's lower edge: 19.5 minus 1 gives a start of 18.5. For 99 that would be 98, which
    // is clamped to 90. At 10.0 the playhead is below the zone but still visible, and nothing
    // scrolls.
    const Case cases[] = {
        { 19.0, 10.0, 20.0 },   // inside the zone: no scroll
        { 10.0, 10.0, 20.0 },
        { 19.5, 18.5, 28.5 },
        { 9.9, 8.9, 18.9 },
        { 99.0, 90.0, 100.0 },
    };
    for (const auto& c : cases)
    {
        // Scrolling changes the visible range, so a case needs a new fixture to start from 10 to
        // 20 again.
        Fixture f ({ 0, 100 }, { 10, 20 });
        f.model.jumpScrollZone = RangeD (0.1, 0.9);
        f.model.autoScrollType = AutoScrollType::minimumScroll;
        f.model.GetAutoScrollRange (c.playhead);
        const auto v = f.model.visibleRange.get();
        EXPECT_NEAR (v.getStart(), c.expStart, 1e-9) << c.playhead;
        EXPECT_NEAR (v.getEnd(), c.expEnd, 1e-9) << c.playhead;
    }
}

TEST (ViewAreaDataModel, ContinuousScrollingKeepsThePlayheadAtTheConstant)
{
    Fixture f ({ 0, 100 }, { 0, 10 });
    f.model.autoScrollType = AutoScrollType::continuousScroll;
    f.model.GetAutoScrollRange (40.0);
    // The playhead sits in the middle of the view: 40 less half of the length 10 gives 35.
    EXPECT_EQ (f.model.visibleRange.get(), RangeD (35, 45));

    // A constant of 0 does not put the playhead at the left edge, which would give 60 to 70; the
    // view stays where it was.
    f.model.playheadConstant = 0.0f;
    f.model.GetAutoScrollRange (60.0);
    EXPECT_EQ (f.model.visibleRange.get(), RangeD (35, 45));
}

TEST (ViewAreaDataModel, ScrollCommandsMoveATenthUnlessFollowingPlayback)
{
    Fixture f ({ 0, 100 }, { 10, 20 });
    f.model.ScrollLeft();
    EXPECT_EQ (f.model.visibleRange.get(), RangeD (9, 19));
    f.model.ScrollRight();
    EXPECT_EQ (f.model.visibleRange.get(), RangeD (10, 20));

    int device = 0;
    // The transport is given a device before it is set to play. The pointer is just the address of
    // an int, so nothing may use it as a device.
    f.transport.OnAudioDeviceChanged (reinterpret_cast<juce::AudioIODevice*> (&device));
    f.transport.SetPlayState (PlayState::playing);
    f.model.autoScrollType = AutoScrollType::continuousScroll;
    // While playback is followed continuously the command is ignored, where it would otherwise
    // move the view to 9 to 19.
    f.model.ScrollLeft();
    EXPECT_EQ (f.model.visibleRange.get(), RangeD (10, 20));
}

TEST (ViewAreaDataModel, LoadFromSongReadsSettingsAndAnnouncesEveryProperty)
{
    struct Case { const char* zoneEntry; RangeD expected; };
    // Both a missing entry and an empty zone of 0 to 0 fall back to 0.1 to 0.9.
    const Case cases[] = {
        { nullptr, { 0.1, 0.9 } },
        { "0.200000|0.800000", { 0.2, 0.8 } },
        { "0.000000|0.000000", { 0.1, 0.9 } },
    };
    for (const auto& c : cases)
    {
        const auto folder = testenv::makeTempFolder ("viewarea");
        auto options = AppSettings::getDefaultFileOptions();
        options.folderName = folder.getFullPathName();
        AppSettings settings (options);
        if (c.zoneEntry != nullptr)
            settings.getPropertiesFile()->setValue ("jumpScrollZone", c.zoneEntry);
        settings.uiStateTree.setProperty ("AutoScroll", "2", nullptr);

        TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, noLoopGrids(), noLoopGrids(), noLoopGrids() };
        ViewAreaDataModel model { juce::ValueTree (IDs::WaveView), transport, settings };
        Recorder recorder;
        model.listeners.add (&recorder);
        juce::ValueTree song (IDs::WaveView);
        song.setProperty (IDs::totalRange, "0.000000|120.000000", nullptr);
        model.LoadFromSong (song);

        EXPECT_EQ (model.jumpScrollZone.get(), c.expected);
        EXPECT_EQ (model.autoScrollType.get(), AutoScrollType::continuousScroll);
        EXPECT_EQ (model.zoomRefPoint.get(), ZoomRefPoint::mouse);
        EXPECT_EQ (model.totalRange.get(), RangeD (0, 120));
        // The song gives a total range but no visible one, and the length then comes out small but
        // above zero.
        EXPECT_DOUBLE_EQ (model.visibleLength, 0.0001);

        // Loading announces all seven names exactly once, including those for which the song holds
        // no value.
        for (auto* name : { "total", "visible", "autoScroll", "wheel", "zoomRef", "zone", "constant" })
            EXPECT_EQ (std::count (recorder.calls.begin(), recorder.calls.end(), juce::String (name)), 1) << name;
    }
}

// The auto-scroll type chosen later in the settings reaches the view at once.
TEST (ViewAreaDataModel, FollowsTheAutoScrollSetting)
{
    const auto folder = testenv::makeTempFolder ("viewarea");
    auto options = AppSettings::getDefaultFileOptions();
    options.folderName = folder.getFullPathName();
    AppSettings settings (options);
    Fixture f ({ 0, 100 }, { 0, 10 });
    TransportModel& transport = f.transport;
    ViewAreaDataModel model { juce::ValueTree (IDs::WaveView), transport, settings };
    Recorder recorder;
    model.listeners.add (&recorder);

    // Each type differs from the one before it, so each step is a real change and the count below
    // comes to three.
    for (auto [type, expected] : { std::pair { 2, AutoScrollType::continuousScroll }, std::pair { 0, AutoScrollType::noScroll },
                                   std::pair { 1, AutoScrollType::minimumScroll } })
    {
        settings.SetAutoScroll (type);
        EXPECT_EQ (model.autoScrollType.get(), expected) << type;
    }
    EXPECT_EQ (std::count (recorder.calls.begin(), recorder.calls.end(), juce::String ("autoScroll")), 3);
}
