/*
 * Builds the three handles of the lens and routes their mouse callbacks to the owner, so the lens
 * keeps no drag state of its own.
 */
#include "views/OverviewLens.h"

namespace
{
    // The returned callback holds a plain pointer, so the owner must outlive the handle that
    // stores it.
    BaseMarker::Callback forward (RegionMarkerBase* owner, void (RegionMarkerBase::*fn) (BaseMarker&, const juce::MouseEvent&))
    {
        return [owner, fn] (BaseMarker& handle, const juce::MouseEvent& e) { (owner->*fn) (handle, e); };
    }
}

OverviewLens::OverviewLens (juce::Colour colour, RegionMarkerBase* owner)
    : leftHandle (1, colour, forward (owner, &RegionMarkerBase::markerMouseDown), forward (owner, &RegionMarkerBase::markerMouseDrag),
                  forward (owner, &RegionMarkerBase::markerMouseUp)),
      rightHandle (0, colour, forward (owner, &RegionMarkerBase::markerMouseDown), forward (owner, &RegionMarkerBase::markerMouseDrag),
                   forward (owner, &RegionMarkerBase::markerMouseUp)),
      centreHandle (colour, forward (owner, &RegionMarkerBase::markerMouseDown), forward (owner, &RegionMarkerBase::markerMouseDrag),
                    forward (owner, &RegionMarkerBase::markerMouseUp))
{
    // The lens itself lets clicks through to the component beneath it, while its handles still
    // receive theirs.
    setInterceptsMouseClicks (false, true);
    addAndMakeVisible (leftHandle);
    addAndMakeVisible (rightHandle);
    addAndMakeVisible (centreHandle);
}
