/*
 * Moves one time-signature marker and can take the move back. perform finds the marker by its old
 * time, keeps the bar list and the marker's addedBar flag, then writes the new values and hands
 * over to the track's markerMoved. undo finds the marker by its new time and restores what was
 * kept.
 */
#include "markers/TimeSignatureMoveAction.h"

#include "core/Identifiers.h"
#include "markers/TimeSigMarkerTrack.h"
#include "music/BeatsDataModel.h"
#include "music/TimeSignatureDataModel.h"

TimeSignatureMoveAction::TimeSignatureMoveAction (BeatsDataModel& beats, TimeSignatureDataModel& timeSignatures,
                                                  TimeSigMarkerTrack& track, float fromTime, float toTime, bool addedBar)
    : m_beats (beats), m_timeSignatures (timeSignatures), m_track (track), m_fromTime (fromTime), m_toTime (toTime),
      m_addedBar (addedBar)
{
}

bool TimeSignatureMoveAction::perform()
{
    auto tree = m_timeSignatures.getTree().getChild (m_timeSignatures.getIndexAt (m_fromTime));
    // No marker there: moving "nothing" would tie an empty tree to a bar line.
    if (! tree.isValid())
        return false;
    m_barsBefore = m_beats.bars();
    m_addedBarBefore = (bool) tree.getProperty (IDs::addedBar, false);
    // The null undo manager keeps these writes from being recorded as steps of their own, since
    // this action is the step.
    tree.setProperty (IDs::addedBar, m_addedBar, nullptr);
    tree.setProperty (IDs::startTime, m_toTime, nullptr);
    m_track.markerMoved (tree, nullptr, m_fromTime, m_toTime);
    return true;
}

bool TimeSignatureMoveAction::undo()
{
    auto tree = m_timeSignatures.getTree().getChild (m_timeSignatures.getIndexAt (m_toTime));
    if (! tree.isValid() || m_barsBefore == nullptr)
        return false;
    tree.setProperty (IDs::addedBar, m_addedBarBefore, nullptr);
    tree.setProperty (IDs::startTime, m_fromTime, nullptr);
    m_beats.replaceBarTimings (m_barsBefore, false, nullptr, true);
    m_timeSignatures.sendTimeSignaturesChanged();
    return true;
}
