// Undoable halving or doubling of the song's tempo by dropping every other bar
// line or adding one between each two. Undo puts back the exact bar list and
// time-signature markers from before, so hand-placed bar lines survive.
#pragma once

#include "music/MarkerListSnapshot.h"

#include <JuceHeader.h>

class BeatsDataModel;

class HalveOrDoubleBpmAction : public juce::UndoableAction
{
public:
    HalveOrDoubleBpmAction (BeatsDataModel& model, bool halve);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

private:
    BeatsDataModel& model;
    const bool halve;
    juce::ValueTree barsSnapshot;            // copy of the "BeatTimings" tree
    MarkerListSnapshot markers;              // invalid when there is no time-signature model
    juce::var bpmSnapshot;
};
