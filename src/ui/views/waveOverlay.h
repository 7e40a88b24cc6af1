// The transparent layer over the work area's track column: the selected
// range, the shading outside the loop, the loop edges, the last start time,
// the playhead and the bar track's drag reference line. It takes no clicks.
#pragma once

#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "views/BarTrack.h"
#include "views/PlayheadLine.h"

#include <JuceHeader.h>

class waveOverlay : public juce::Component,
                    public TransportModel::Listener,
                    public ViewAreaDataModel::Listener,
                    public BarTrack::Listener
{
public:
    static constexpr int playheadColourId = 0x2340012;      // theme "Playhead"
    static constexpr int dragReferenceColourId = 0x2340018; // theme "Drag Reference Line"

    struct DragReferenceLine
    {
        juce::Rectangle<float> area { 0.0f, 0.0f, 2.0f, 0.0f };
        bool shown = false;
        double lastX = 0.0;
    };

    // barTrack: the work area's, below which the lines start and whose drag reference they show.
    waveOverlay (ViewAreaDataModel& viewArea, TransportModel& transport, BarTrack& barTrack);
    ~waveOverlay() override;

    // Absolute x of a time: t x W / L (0 when W < 1 or L <= 0).
    float absoluteX (double t) const;

    void paint (juce::Graphics&) override;
    void resized() override;

    void dragReferenceChanged (int state, double time) override;
    void visibleRangeChanged (juce::Range<double>&) override;
    void zoomRefPointChanged (ZoomRefPoint) override { repaint(); }
    void playheadTimeChanged (double t) override;
    void lastPlayheadStartTimeChanged (double t) override;
    void loopingChanged (bool on) override;
    void loopInnerRegionChanged (juce::Range<float>&) override { repaint(); }
    void loopRegionChanged (juce::Range<float>&) override { repaint(); }
    void selectedRangeChanged (juce::Range<float>&) override { repaint(); }

    ViewAreaDataModel& viewArea;
    TransportModel& transport;
    PlayheadLine playhead { *this };
    DragReferenceLine dragReference;
    BarTrack& barTrack;
    double lastStartTime = 0.0;
    bool looping = false;

private:
    double visibleStart() const { return viewArea.visibleRange.get().getStart(); }
    double screenX (double t) const;
    void repaintColumn (double t);
    void repaintDragLine();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (waveOverlay)
};
