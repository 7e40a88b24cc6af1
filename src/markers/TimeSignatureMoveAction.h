// One undoable move of a time-signature marker together with the bar lines it
// takes along.
#pragma once

#include <JuceHeader.h>

class BeatsDataModel;
class TimeSignatureDataModel;
class TimeSigMarkerTrack;

class TimeSignatureMoveAction : public juce::UndoableAction
{
public:
    TimeSignatureMoveAction (BeatsDataModel* beats, TimeSignatureDataModel* timeSignatures, TimeSigMarkerTrack* track,
                             float fromTime, float toTime, bool addedBar);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 1; }

private:
    void move (float from, float to, bool addedBar);

    BeatsDataModel* m_beats;
    TimeSignatureDataModel* m_timeSignatures;
    TimeSigMarkerTrack* m_track;
    float m_fromTime, m_toTime;
    bool m_addedBar;
    bool m_addedBarAfterMove = true;
};
