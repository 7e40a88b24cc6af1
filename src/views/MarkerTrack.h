// Stand-in for the marker track base: a component holding one marker object
// per child of its marker parent, and the undo manager for marker edits.
#pragma once

#include "views/GenericMarker.h"

#include <JuceHeader.h>

class MarkerTrack : public juce::Component
{
public:
    MarkerTrack (const juce::ValueTree& markerParent, juce::UndoManager* undoManager);
    ~MarkerTrack() override;

    int getNumMarkers() const noexcept { return objects.size(); }
    GenericMarker* getMarker (int index) const noexcept { return objects[index]; }
    juce::UndoManager* getUndoManager() const noexcept { return m_undoManager; }

protected:
    juce::ValueTree parent;
    juce::Array<GenericMarker*> objects;
    juce::UndoManager* m_undoManager = nullptr;
};
