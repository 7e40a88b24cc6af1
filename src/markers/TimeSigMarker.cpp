/*
 * Sets up a time-signature marker as an unrounded box sized to its text, and decides once, at
 * construction, whether it can be dragged.
 */
#include "markers/TimeSigMarker.h"

#include "document/core/Identifiers.h"
#include "views/MarkerTrack.h"

TimeSigMarker::TimeSigMarker (const juce::ValueTree& tree, MarkerTrackBase* owner) : GenericMarker (tree, owner)
{
    sizeToText = true;
    roundedShape = false;
    lineThickness = 1.0f;
    // The opening signature has no bar line of its own to move.
    draggable = (int) tree.getProperty (IDs::barNumber, 0) != 0;
}

juce::String TimeSigMarker::getDisplayText()
{
    // Only the displayed text is completed, not markerText: "3" shows as "3/4", "6/8" stays as it
    // is.
    auto text = markerText.get();
    return text.containsChar ('/') ? text : text + "/4";
}

std::unique_ptr<GenericMarker> TimeSigMarker::make (const juce::ValueTree& tree, MarkerTrack* track)
{
    return std::make_unique<TimeSigMarker> (tree, track);
}
