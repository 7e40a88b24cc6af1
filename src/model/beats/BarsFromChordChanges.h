// Groups beats into bars: the meter whose in-bar positions of chord changes
// vary most wins, and its most frequent change position becomes the downbeat.
#pragma once

#include <JuceHeader.h>
#include <vector>

class DataModelStore;

struct BarsFromChordChanges
{
    int meter = 4;
    int phase = 0;             // index of the first beat that starts a bar
    std::vector<int> barBeats; // beat indices of the bar lines

    // Chooses meter and phase. meters must not be empty; chords is a "Chords"
    // tree of "Marker" children (or none).
    static BarsFromChordChanges choose (const std::vector<double>& beatTimes, const std::vector<int>& meters,
                                        const juce::ValueTree* chords);

    // Beat index of each chord's start (-1 when there are no beats).
    static std::vector<int> chordBeatIndices (const std::vector<double>& beatTimes, const juce::ValueTree& chords);
};

// Chooses the bars and writes them: the meter into the time signature in force
// at 0 of "TimeSignatures", the bar lines into "Bars" through undoManager.
// Message thread only.
void estimateBarsFromChordChanges (const std::vector<double>& beatTimes, const std::vector<int>& meters,
                                   const juce::ValueTree* chords, const DataModelStore& store,
                                   juce::UndoManager* undoManager);
