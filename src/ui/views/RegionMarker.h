// The layer over the overview strip that darkens what lies outside the visible
// range, places the lens on it and turns the lens handles' drags into new
// visible ranges; auto-scroll stays off from a drag until the playhead is back
// inside the view.
#pragma once

#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "views/OverviewLens.h"
#include "views/RegionMarkerBase.h"

class RegionMarker : public juce::Component,
                     public RegionMarkerBase,
                     public ViewAreaDataModel::Listener,
                     public TransportModel::Listener
{
public:
    enum class Handle { left, right, centre };

    // What a drag of a handle asks for: the range at the press (a0, b0), the
    // total range, the lens width E, the x at the press and now (region
    // marker coordinates) and whether auto-scroll keeps the playhead in place.
    struct Drag
    {
        Handle handle = Handle::centre;
        juce::Range<double> startRange, totalRange;
        int lensWidth = 0;
        float mouseDownX = 0.0f, x = 0.0f;
        bool playheadConstant = false;
    };
    // The visible range (start, end) a drag asks for.
    static std::pair<double, double> draggedRange (const Drag& drag);
    // Lens x of a range: t x E / L + 8 each, (0, 0) when L is 0.
    static std::pair<float, float> lensX (juce::Range<double> range, juce::Range<double> total, int lensWidth);

    RegionMarker (ViewAreaDataModel& viewArea, TransportModel& transport, juce::Colour lensColour);
    ~RegionMarker() override;

    void setLensRange (juce::Range<double> range);

    void paint (juce::Graphics&) override;
    void resized() override;

    void playheadTimeChanged (double t) override;
    void playStateChanged (PlayState) override;
    void markerMouseDown (BaseMarker& handle, const juce::MouseEvent& e) override;
    void markerMouseDrag (BaseMarker& handle, const juce::MouseEvent& e) override;
    void markerMouseUp (BaseMarker& handle, const juce::MouseEvent& e) override;
    void totalRangeChanged (juce::Range<double>&) override;
    void visibleRangeChanged (juce::Range<double>& range) override;
    void autoScrollTypeChanged (AutoScrollType type) override;

    ViewAreaDataModel& viewArea;
    TransportModel& transport;
    OverviewLens lens;
    int lensWidth = 0;
    bool dragging = false;
    bool autoScrollSuspended = false;
    int savedAutoScrollType = 0;
    juce::Range<double> dragStartRange;
    float mouseDownX = 0.0f;

private:
    void restoreAutoScroll();
    bool playheadInView() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RegionMarker)
};
