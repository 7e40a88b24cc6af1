// The view area over a transport whose loop follows the beat grid.
#include "core/Identifiers.h"
#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "music/BeatsDataModel.h"
#include "support/TestTransportHost.h"
#include "support/TestViewSettings.h"
#include "support/ViewAreaFixture.h"

#include <gtest/gtest.h>

namespace
{
    using RangeD = juce::Range<double>;
    using viewarea::Fixture;
    using viewarea::Recorder;
}

TEST (ViewAreaDataModel, VisibleLoopHoldsTheViewWhileLooping)
{
    TimeSignatureDataModel signatures;
    BeatsDataModel bars { signatures };
    bars.audioLength = 100.0;
    TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, bars, noLoopGrids(), noLoopGrids() };
    TestViewSettings settings;
    ViewAreaDataModel view { juce::ValueTree (IDs::WaveView), transport, settings };
    view.totalRange = RangeD (0, 100);
    view.SetVisibleRange ({ 10, 20 }, nullptr);
    transport.SetLoopRegion ({ 12.0f, 15.0f }, nullptr);
    transport.SetLooping (true);
    // The loop from 12 to 15 lies wholly inside the visible 10 to 20. A play position of 30 is far
    // outside both, yet it must leave the view alone while looping is on.
    view.GetAutoScrollRange (30.0);
    EXPECT_EQ (view.visibleRange.get(), RangeD (10, 20));

    transport.SetLooping (false);
    // The same position now moves the view: it keeps its length of 10 and starts 1 before the
    // position, so 30 gives 29 to 39.
    view.GetAutoScrollRange (30.0);
    EXPECT_EQ (view.visibleRange.get(), RangeD (29, 39));
}
