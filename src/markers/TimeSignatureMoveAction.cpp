/*
 * Moves a time-signature marker and, for undo, runs the same move with the times swapped. The
 * marker is looked up by its time on each run, and a time that finds none changes nothing.
 * Property changes pass no undo manager, as this action is itself the undo step.
 */
#include "markers/TimeSignatureMoveAction.h"

#include "document/core/Identifiers.h"
#include "markers/TimeSigMarkerTrack.h"
#include "models/TimeSignatureDataModel.h"

TimeSignatureMoveAction::TimeSignatureMoveAction (BeatsDataModel* beats, TimeSignatureDataModel* timeSignatures,
                                                  TimeSigMarkerTrack* track, float fromTime, float toTime, bool addedBar)
    : m_beats (beats), m_timeSignatures (timeSignatures), m_track (track), m_fromTime (fromTime), m_toTime (toTime),
      m_addedBar (addedBar)
{
}

void TimeSignatureMoveAction::move (float from, float to, bool addedBar)
{
    const int i = m_timeSignatures->getIndexAt (from);
    auto tree = m_timeSignatures->getTree().getChild (i);
    if (! tree.isValid())
        return;
    tree.setProperty (IDs::addedBar, addedBar, nullptr);
    tree.setProperty (IDs::startTime, to, nullptr);
    m_track->markerMoved (tree, nullptr, from, to);
    // Read back after markerMoved, so undo starts from the flag the tree then holds.
    m_addedBarAfterMove = (bool) tree.getProperty (IDs::addedBar, false);
}

bool TimeSignatureMoveAction::perform()
{
    move (m_fromTime, m_toTime, m_addedBar);
    return true;
}

bool TimeSignatureMoveAction::undo()
{
    move (m_toTime, m_fromTime, m_addedBarAfterMove);
    return true;
}
