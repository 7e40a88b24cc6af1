/*
 * Takes copies of the bar list, time-signature markers and tempo on construction, so undo restores
 * them instead of computing the opposite step; construct it before the model changes.
 */
#include "music/HalveOrDoubleBpmAction.h"

#include "core/Identifiers.h"
#include "music/BeatsDataModel.h"

HalveOrDoubleBpmAction::HalveOrDoubleBpmAction (BeatsDataModel& m, bool h)
    : model (m), halve (h)
{
    barsSnapshot = model.beatTimingsTree.createCopy();
    if (auto* ts = model.getTimeSignatureModel())
        markers = MarkerListSnapshot (ts->getTree());
    bpmSnapshot = model.beatsTree.getProperty (IDs::Bpm);
}

bool HalveOrDoubleBpmAction::perform()
{
    if (halve)
        model.halveNow();
    else
        model.doubleNow();
    return true;
}

bool HalveOrDoubleBpmAction::undo()
{
    if (auto* ts = model.getTimeSignatureModel())
    {
        markers.restore();
        ts->invalidateCache();
    }
    // Hands over a copy, so later edits to the model cannot reach the snapshot and undo can run
    // again.
    model.loadBarTimingsTree (barsSnapshot.createCopy(), true);
    // Void means the property was absent, so it is removed.
    if (bpmSnapshot.isVoid())
        model.beatsTree.removeProperty (IDs::Bpm, nullptr);
    else
        model.beatsTree.setProperty (IDs::Bpm, bpmSnapshot, nullptr);
    return true;
}

int HalveOrDoubleBpmAction::getSizeInUnits()
{
    return barsSnapshot.getNumChildren() * 24 + 50;
}
