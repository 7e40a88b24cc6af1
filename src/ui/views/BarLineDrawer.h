// Draws the bar and beat grid across a timeline component, thinned the same
// way as the bar track's numbers so every track shows the same bar lines.
#pragma once

#include "document/ViewAreaDataModel.h"
#include "music/BeatsDataModel.h"

#include <JuceHeader.h>

class BarTrack;

class BarLineDrawer : public ViewAreaDataModel::Listener,
                      public BeatsDataModel::Listener
{
public:
    // barTrack: the work area's, whose thinning and edit modes every grid follows.
    BarLineDrawer (juce::Component& owner, const BarTrack& barTrack, ViewAreaDataModel& viewArea, BeatsDataModel& beats);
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

    SnappingValue snapping = SnappingValue::Bar;
    SnappingValue fallbackSnapping = SnappingValue::Auto;
    bool showGrid = true;

private:
    void repaintOwner();

    juce::Component& owner;
    const BarTrack& barTrack;
    ViewAreaDataModel& viewArea;
    BeatsDataModel& beats;

    JUCE_DECLARE_NON_COPYABLE (BarLineDrawer)
};
