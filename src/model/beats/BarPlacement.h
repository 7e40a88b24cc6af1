// Bar lines placed on a list of beats at a given meter and phase, written into
// a bars model with the meter as the numerator of its first time signature.
#pragma once

#include <JuceHeader.h>
#include <vector>

class BeatsDataModel;

class BarPlacement
{
public:
    // Bar lines on beats phase, phase + meter, …; the time signature in force
    // at 0 gets the meter (its denominator stays). An empty beat list leaves
    // the bars as they are.
    static void placeBars (const std::vector<double>& beats, int meter, int phase, BeatsDataModel& bars,
                           juce::UndoManager* um);
};
