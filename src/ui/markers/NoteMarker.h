// A note on the notes track: a speech bubble whose tail points at the note's
// time and whose size follows its (possibly multi-line) text.
#pragma once

#include "views/GenericMarker.h"

class MarkerTrack;

class NoteMarker : public GenericMarker
{
public:
    using GenericMarker::GenericMarker;

    MarkerHit hitTest (juce::Point<int> point) override;
    void paintBackground (juce::Graphics& g, int trackWidth, int colourIdBase, float visibleLeft) override;
    void updateBounds (juce::Rectangle<int> trackArea, bool positionsChanged, bool textChanged) override;
    float getLabelFontHeight() override;

    // Lines of a note's text ("\n" separated).
    static int countLines (const juce::String& text);

    JUCE_LEAK_DETECTOR (NoteMarker)
};

// The marker factory of the notes track.
std::unique_ptr<GenericMarker> makeNoteMarker (const juce::ValueTree& markerTree, MarkerTrack* track);
