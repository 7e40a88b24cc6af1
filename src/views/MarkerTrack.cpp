/*
 * Builds one marker object per child present at construction; the track owns these raw pointers
 * and must delete them.
 */
#include "views/MarkerTrack.h"

MarkerTrack::MarkerTrack (const juce::ValueTree& markerParent, juce::UndoManager* undoManager)
    : parent (markerParent), m_undoManager (undoManager)
{
    for (const auto& child : parent)
        objects.add (new GenericMarker (child));
}

MarkerTrack::~MarkerTrack()
{
    for (int i = objects.size(); --i >= 0;)
        delete objects.removeAndReturn (i);
}
