/*
 * Runs a move of bar lines through the beats model and can take it back, because the constructor
 * keeps the bar list and the markers as they are before the first perform.
 */
#include "music/RepositionSelectedBeatsAction.h"

#include "music/BeatsDataModel.h"

RepositionSelectedBeatsAction::RepositionSelectedBeatsAction (BeatsDataModel& m, const int sel[2], float time)
    : barsSnapshot (m.bars()),
      model (m),
      timeSignatures (m.getTimeSignatureModel()),
      selection { sel[0], sel[1] },
      resultSelection { sel[0], sel[1] },
      targetTime (time)
{
    // Without a time signature model the snapshot stays as constructed, and undo leaves the
    // markers alone.
    if (timeSignatures != nullptr)
        markers = MarkerListSnapshot (timeSignatures->getTree());
}

bool RepositionSelectedBeatsAction::perform()
{
    resultSelection[0] = selection[0];
    resultSelection[1] = selection[1];
    model.repositionNow (resultSelection, false, targetTime);
    model.announceNewBars();
    return true;
}

bool RepositionSelectedBeatsAction::undo()
{
    if (barsSnapshot == nullptr || barsSnapshot->empty())
        return false;
    // The markers go back before the bar list, so the bars are installed over the signatures they
    // belonged to.
    if (timeSignatures != nullptr && markers.isValid())
    {
        markers.restore();
        timeSignatures->invalidateCache();
    }
    // The snapshot was an installed list: put it back as it was, not refitted.
    model.replaceBarTimings (barsSnapshot, true, nullptr, true);
    return true;
}

int RepositionSelectedBeatsAction::getSizeInUnits()
{
    // The undo manager weighs its history with this: 100 bars count as 2450 units.
    return (int) (barsSnapshot != nullptr ? barsSnapshot->size() : 0) * 24 + 50;
}
