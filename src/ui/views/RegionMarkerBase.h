// How the overview lens reports presses, drags and releases of its handles.
#pragma once

#include <JuceHeader.h>

class BaseMarker;

class RegionMarkerBase
{
public:
    virtual ~RegionMarkerBase() = default;
    virtual void markerMouseDown (BaseMarker& handle, const juce::MouseEvent& e) = 0;
    virtual void markerMouseUp (BaseMarker& handle, const juce::MouseEvent& e) = 0;
    virtual void markerMouseDrag (BaseMarker& handle, const juce::MouseEvent& e) = 0;
};
