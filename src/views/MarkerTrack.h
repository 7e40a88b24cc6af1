// Stand-in for the marker track base: a component holding one marker object
// per child of its marker parent, and the undo manager for marker edits.
#pragma once

#include "document/MarkerLabelSet.h"
#include "views/GenericMarker.h"

#include <JuceHeader.h>

class MarkerTrack : public juce::Component,
                    public MarkerLabelSet::ColourableTrack
{
public:
    MarkerTrack (const juce::ValueTree& markerParent, juce::UndoManager* undoManager);
    ~MarkerTrack() override;

    int getNumMarkers() const noexcept override { return objects.size(); }
    GenericMarker* getMarker (int index) const noexcept { return objects[index]; }
    juce::UndoManager* getUndoManager() const noexcept override { return m_undoManager; }

    juce::String getMarkerText (int index) const override { return objects[index]->markerText.get(); }
    // CachedValue::setValue leaves a marker alone when its colour is already
    // stored, so an unchanged track records nothing.
    void setMarkerColour (int index, juce::Colour colour, juce::UndoManager* undo) override
    {
        objects[index]->markerColor.setValue (colour, undo);
    }
    void repaintMarkers() override { repaint(); }

protected:
    juce::ValueTree parent;
    juce::Array<GenericMarker*> objects;
    juce::UndoManager* m_undoManager = nullptr;
};
