// The view area over a transport whose loop follows the beat grid.
#include "document/core/Identifiers.h"
#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "models/BeatsDataModel.h"

#include <gtest/gtest.h>

namespace
{
    using RangeD = juce::Range<double>;

    // Each callback appends a fixed tag to calls, so a test can read which notifications came and
    // in what order; the length callback also keeps its argument.
    struct Recorder : ViewAreaDataModel::Listener
    {
        juce::StringArray calls;
        double lastLength = -1.0;
        void totalRangeChanged (RangeD&) override { calls.add ("total"); }
        void visibleRangeChanged (RangeD&) override { calls.add ("visible"); }
        void visibleLengthChanged (double l) override { calls.add ("length"); lastLength = l; }
        void autoScrollTypeChanged (AutoScrollType) override { calls.add ("autoScroll"); }
        void mouseWheelActionChanged (MouseWheelAction) override { calls.add ("wheel"); }
        void zoomRefPointChanged (ZoomRefPoint) override { calls.add ("zoomRef"); }
        void jumpScrollZoneChanged (RangeD&) override { calls.add ("zone"); }
        void playheadConstantChanged (float) override { calls.add ("constant"); }
    };

    // The recorder joins the listeners last, so a notification sent while the ranges are being set
    // does not reach it.
    struct Fixture
    {
        Fixture (RangeD total, RangeD visible)
        {
            model.transport = &transport;
            model.totalRange = total;
            model.visibleRange = visible;
            model.visibleLength = visible.getLength();
            model.listeners.add (&recorder);
        }

        // The model holds the transport's address. Members are destroyed in reverse order, so
        // declaring the transport first keeps it alive for as long as the model.
        TransportModel transport { juce::ValueTree (IDs::Transport) };
        ViewAreaDataModel model { juce::ValueTree (IDs::WaveView) };
        Recorder recorder;
    };
}

TEST (ViewAreaDataModel, VisibleLoopHoldsTheViewWhileLooping)
{
    Fixture f ({ 0, 100 }, { 10, 20 });
    BeatsDataModel bars;
    bars.audioLength = 100.0;
    f.transport.barsModel = &bars;
    f.transport.SetLoopRegion ({ 12.0f, 15.0f }, nullptr);
    f.transport.SetLooping (true);
    // The playhead at 30 is outside the view of 10 to 20, but the loop of 12 to 15 lies wholly
    // inside it, so the view stays.
    f.model.GetAutoScrollRange (30.0);
    EXPECT_EQ (f.model.visibleRange.get(), RangeD (10, 20));

    f.transport.SetLooping (false);
    // With looping off, the same call moves the view: it keeps its length of 10 and starts 1
    // before the playhead, at 29.
    f.model.GetAutoScrollRange (30.0);
    EXPECT_EQ (f.model.visibleRange.get(), RangeD (29, 39));
}
