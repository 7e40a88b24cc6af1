// Undoable change of one time-signature marker that also fits the bars up to
// the next time signature in one of four ways; undo puts the bar list back as
// it was when the action was built.
#pragma once

#include "core/BeatTimings.h"
#include "music/MarkerListSnapshot.h"
#include "core/TimeSignature.h"

#include <JuceHeader.h>

class BeatsDataModel;
class TimeSignatureDataModel;

class TimeSignaturesChangeAction : public juce::UndoableAction
{
public:
    enum Mode
    {
        keepBars = 0,
        keepBeats = 1,
        fixedTempo = 2,
        equalBars = 3
    };

    TimeSignaturesChangeAction (BeatsDataModel* barsModel, TimeSignatureDataModel* timeSignatures, int mode,
                                const TimeSignature& oldTimeSignature, const TimeSignature& newTimeSignature,
                                double fixedBpm, int numBars, BeatTimingsPtr savedBars);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

    BeatsDataModel* barsModel;
    TimeSignatureDataModel* timeSignatures;
    int32_t markerIndex = -1;
    int32_t mode;
    BeatTimingsPtr savedBars;
    TimeSignature oldTimeSignature;
    TimeSignature newTimeSignature;
    double fixedBpm;
    int32_t numBars;

private:
    void regroupBeats (double t, double v);

    // The markers as they were when the action was built, so undo gives back
    // every property the change and the syncing after it touched, on the very
    // trees older undo steps (such as adding this marker) refer to.
    MarkerListSnapshot markersSnapshot;
};
