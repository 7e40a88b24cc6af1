// Rewrites the chord labels of a chord track to a simpler level (major-minor,
// triads, sevenths or all), optionally without the bass, and merges
// neighbouring chords that have become equal.
#pragma once

#include <JuceHeader.h>

class MarkerTrack;

namespace Chords
{
    enum SimplifyChordsTo
    {
        majorMinor = 0,
        triads = 1,
        sevenths = 2,
        all = 3
    };
}

// One label at a level (clamped to 0..3). Level "all" with the bass kept gives the label back.
juce::String simplifyChordLabel (const juce::String& label, int level, bool showBass);

// True when an extension item ("b9", "#11") lies beyond the octave.
bool isExtensionBeyondOctave (const std::string& item);

// Uses the settings "SimplifyChords" and "SimplifyChordsShowBass". With
// allMarkers false and a selection, only the selected chords change.
void SimplifyChords (MarkerTrack* chordTrack, bool undoable, bool allMarkers);
