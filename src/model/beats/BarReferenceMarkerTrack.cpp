/*
 * Seeds the signature model with one marker and tears down the track component ahead of the
 * models.
 */
#include "beats/BarReferenceMarkerTrack.h"

#include "core/Identifiers.h"

BarReferenceMarkerTrack::BarReferenceMarkerTrack()
{
    juce::ValueTree marker (IDs::Marker);
    marker.setProperty (IDs::markerText, "4", nullptr);
    marker.setProperty (IDs::startTime, 0.0, nullptr);
    marker.setProperty (IDs::endTime, 0.0, nullptr);
    marker.setProperty (IDs::addedBar, false, nullptr);
    marker.setProperty (IDs::barNumber, 0, nullptr);
    timeSignatures.getTree().appendChild (marker, nullptr);
    // Sent after the append, so whoever handles the change finds the marker already in the tree.
    timeSignatures.sendTimeSignaturesChanged();
}

BarReferenceMarkerTrack::~BarReferenceMarkerTrack()
{
    // The component goes before the models it listens to.
    trackComponent.reset();
}
