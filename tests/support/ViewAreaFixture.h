// A view area over a transport, with a listener that records which callbacks
// came: the fixture the view-area tests share.
#pragma once

#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "core/Identifiers.h"
#include "support/TestTransportHost.h"
#include "support/TestViewSettings.h"

#include <JuceHeader.h>

namespace viewarea
{
    using RangeD = juce::Range<double>;

    // Each callback appends a short name, so calls holds them in order of arrival, repeats
    // included. The values passed are dropped, except the visible length.
    struct Recorder : ViewAreaDataModel::Listener
    {
        juce::StringArray calls;
        // No real length is negative, so -1 means that no length has been reported yet.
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

    // Member order matters: transport and settings are declared before the model, which is built
    // from them.
    struct Fixture
    {
        Fixture (RangeD total, RangeD visible)
        {
            // The ranges go straight into the model, and the listener is added last, so calls
            // starts empty. The length is stored apart from its range and must agree with it:
            // visible from 2 to 6 needs 4.
            model.totalRange = total;
            model.visibleRange = visible;
            model.visibleLength = visible.getLength();
            model.listeners.add (&recorder);
        }

        TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, noLoopGrids(), noLoopGrids(), noLoopGrids() };
        TestViewSettings settings;
        ViewAreaDataModel model { juce::ValueTree (IDs::WaveView), transport, settings };
        Recorder recorder;
    };
}
