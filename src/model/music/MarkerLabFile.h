// The ".lab" text of a marker track: one "start end label" line a marker,
// times with five decimals, chord labels in the long ".lab" words.
#pragma once

#include <JuceHeader.h>
#include <string>

class MarkerLabFile
{
public:
    // One chord label in ".lab" words ("A:m7/G" -> "A:min7/G").
    static juce::String toChordLabel (const juce::String& label);
    // The lines of the "Marker" children of a parent; markers without length are left out.
    static juce::String makeText (const juce::ValueTree& markerParent, bool chordLabels);
    // Writes the markers of markerParent as ".lab" lines; an empty path asks
    // the user. Returns false when nothing was written (a failed write is reported).
    static bool save (std::string path, const juce::ValueTree& markerParent, bool chordLabels);
};
