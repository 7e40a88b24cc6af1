// Gives a test's marker track host the application's marker edit window.
#pragma once

#include "markers/MarkerEditWindows.h"
#include "support/TestMarkerTrackHost.h"

// Fills all four edit-window hooks; setting editDialog also makes showsEditDialogs() return true.
// Base is deduced, so bar-track and work-area hosts fit as well.
template <typename Base>
void useMarkerEditWindows (TestMarkerTrackHostOf<Base>& host)
{
    // None of the lambdas captures anything, so they stay valid after this function returns, even
    // if the host is copied.
    host.editControl = [] (MarkerTrack& track) { return MarkerEditWindows::makeEditControl (track); };
    host.editDialog = [] (MarkerTrack& track, MarkerEditControl* control, std::vector<GenericMarker*>& markers, int mode)
    {
        return MarkerEditWindows::openEditDialog (track, control, markers, mode);
    };
    host.refreshDialog = [] (juce::Component& window, std::vector<GenericMarker*>& markers, int mode)
    {
        MarkerEditWindows::refreshEditDialog (window, markers, mode);
    };
    host.finishDialog = [] (juce::Component& window) { MarkerEditWindows::finishEditDialog (window); };
}
