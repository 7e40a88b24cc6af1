// One undoable move of a time-signature marker together with the bar lines it
// takes along. Its undo puts back the bar list and the marker exactly as they
// were: re-anchoring the marker instead would mark a bar line the analysis
// found as one the marker added, and a later deletion would take it away.
#pragma once

#include "core/BeatTimings.h"

#include <JuceHeader.h>

class BeatsDataModel;
class TimeSignatureDataModel;
class TimeSigMarkerTrack;

class TimeSignatureMoveAction : public juce::UndoableAction
{
public:
    TimeSignatureMoveAction (BeatsDataModel& beats, TimeSignatureDataModel& timeSignatures, TimeSigMarkerTrack& track,
                             float fromTime, float toTime, bool addedBar);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 1; }

private:

    BeatsDataModel& m_beats;
    TimeSignatureDataModel& m_timeSignatures;
    TimeSigMarkerTrack& m_track;
    float m_fromTime, m_toTime;
    bool m_addedBar;
    // The state before the last perform, for its undo.
    BeatTimingsPtr m_barsBefore;
    bool m_addedBarBefore = false;
};
