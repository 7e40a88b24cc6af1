// Undoable move of the selected bar lines to a new time ("Change bar
// timings"); undo puts back the bar list and markers from before the move.
#pragma once

#include "core/BeatTimings.h"
#include "music/MarkerListSnapshot.h"

#include <JuceHeader.h>

class BeatsDataModel;
class TimeSignatureDataModel;

class RepositionSelectedBeatsAction : public juce::UndoableAction
{
public:
    // Keeps the model's current bar list (installed lists never change) and markers.
    RepositionSelectedBeatsAction (BeatsDataModel& model, const int selection[2], float targetTime);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

    BeatTimingsPtr barsSnapshot;
    BeatsDataModel& model;
    TimeSignatureDataModel* timeSignatures;
    int selection[2];          // as asked; every perform starts from it, so redo repeats the move
    int resultSelection[2];    // the selection after the move (lowered when bars went)
    float targetTime;

private:
    // The song's own marker trees, put back in place on undo so the model stays
    // bound to the song's tree and older undo steps still find their markers.
    MarkerListSnapshot markers;
};
