// The view area over a transport whose loop follows the beat grid.
#include "core/Identifiers.h"
#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "music/BeatsDataModel.h"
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
    Fixture f ({ 0, 100 }, { 10, 20 });
    BeatsDataModel bars;
    bars.audioLength = 100.0;
    f.transport.barsModel = &bars;
    f.transport.SetLoopRegion ({ 12.0f, 15.0f }, nullptr);
    f.transport.SetLooping (true);
    f.model.GetAutoScrollRange (30.0);
    EXPECT_EQ (f.model.visibleRange.get(), RangeD (10, 20));

    f.transport.SetLooping (false);
    f.model.GetAutoScrollRange (30.0);
    EXPECT_EQ (f.model.visibleRange.get(), RangeD (29, 39));
}
