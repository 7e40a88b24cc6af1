// How the "Marker" children of a track's parent are kept in line, without a
// view: on a tiled track (chords, sections) markers lie end to end from the
// first to the last, so adding splits the marker underneath, removing hands
// the gap to a neighbour and moving a boundary moves both sides; on a free
// track they only keep their time order. The marker track calls these and
// lays itself out afterwards.
#pragma once

#include <JuceHeader.h>
#include <vector>

class MarkerTiling
{
public:
    // Two starts closer than this are the same time.
    static constexpr double sameTimeTolerance = 1e-5;

    // The "Marker" children of a parent, in child order.
    static std::vector<juce::ValueTree> markersOf (const juce::ValueTree& parent);

    static float startOf (const juce::ValueTree& marker);
    // The end, never before the start.
    static float endOf (const juce::ValueTree& marker);

    // Sets a marker's start and end (in order); a time already stored is not
    // written again, so an unchanged marker records nothing. False when
    // nothing changed.
    static bool setTimes (juce::ValueTree& marker, juce::UndoManager* undo, float a, float b);

    // The index (among markersOf) of the marker a time belongs to: the same
    // start within sameTimeTolerance, else on a tiled track the one before
    // the time, on a free one the latest starting at or before it; -1 for none.
    static int indexAtTime (const juce::ValueTree& parent, double time, bool tiled);

    // Adds newMarker at its start time. On a tiled track it splits the marker
    // under it: that one ends where the new one starts and the new one takes
    // the rest; one starting at the same time is pushed back behind the new
    // one's end, keeping at least minLength of its own. A free track is put
    // in time order first.
    static void insert (juce::ValueTree& parent, juce::ValueTree& newMarker, bool tiled, double minLength, juce::UndoManager* undo);

    // Removes a marker; on a tiled track the one before it (or, for the
    // first, the one after it) grows over its span.
    static void remove (juce::ValueTree& parent, const juce::ValueTree& marker, bool tiled, juce::UndoManager* undo);

    // Each marker after the first starts where the one before ends, keeping its length.
    static void ripple (juce::ValueTree& parent, juce::UndoManager* undo);

    // Each marker ends where the next one starts.
    static void closeGaps (juce::ValueTree& parent, juce::UndoManager* undo);

    // Moves the boundary between two neighbours to a time, leaving each at
    // least minLength long (the shorter one is protected first); without a
    // right neighbour the left one ends at the time or the song's end,
    // whichever is later. Returns where the boundary went (the time itself
    // without a right neighbour).
    static float moveBoundary (juce::ValueTree* left, juce::ValueTree* right, float time, double minLength, double songLength,
                               juce::UndoManager* undo);
};
