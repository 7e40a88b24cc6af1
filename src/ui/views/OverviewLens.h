// The lens over the overview strip: the left and right edge handles and the
// middle handle, whose presses, drags and releases go to the region marker.
#pragma once

#include "views/RegionCenterMarker.h"
#include "views/RegionMarkerBase.h"
#include "views/RegionPointMarker.h"

class OverviewLens : public juce::Component
{
public:
    OverviewLens (juce::Colour colour, RegionMarkerBase* owner);

    RegionPointMarker leftHandle, rightHandle;
    RegionCenterMarker centreHandle;
};
