// Draws the bar and beat grid across a timeline component, thinned the same
// way as the bar track's numbers so every track shows the same bar lines.
#pragma once

#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "music/BeatsDataModel.h"

#include <JuceHeader.h>

class BarTrack;

class BarLineDrawer : public TransportModel::Listener,
                      public ViewAreaDataModel::Listener,
                      public BeatsDataModel::Listener
{
public:
    BarLineDrawer (juce::Component* owner, BarTrack* barTrack, ViewAreaDataModel* viewArea, TransportModel* transport,
                   BeatsDataModel* beats);
    ~BarLineDrawer() override;

    void drawBarLines (juce::Graphics& g);

    void visibleRangeChanged (juce::Range<double>&) override;
    void zoomRefPointChanged (ZoomRefPoint) override;
    void barTimingsChanged (BeatTimingsPtr, bool, bool) override;
    void bpmChanged (float) override {}
    void snappingChanged (SnappingValue value) override;
    void showGridChanged (bool show) override;

    // The grid colour ids: bar-times editing, fixed-BPM editing, normal.
    static constexpr int editBarTimesColourId = 0x231000b;
    static constexpr int editFixedBpmColourId = 0x231000c;
    static constexpr int barLineColourId = 0x2340019;

    juce::Component* owner;
    BarTrack* barTrack;
    ViewAreaDataModel* viewArea;
    TransportModel* transport;
    BeatsDataModel* beats;
    SnappingValue snapping = SnappingValue::Bar;
    SnappingValue fallbackSnapping = SnappingValue::Auto;
    bool showGrid = true;

private:
    void repaintOwner();

    JUCE_DECLARE_NON_COPYABLE (BarLineDrawer)
};
