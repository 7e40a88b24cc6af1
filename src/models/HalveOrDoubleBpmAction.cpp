/*
 * An undoable halving or doubling of the tempo. The constructor copies the bars, time signatures
 * and tempo before any change; perform only calls the model, and undo puts the three copies back.
 */
#include "models/HalveOrDoubleBpmAction.h"

#include "document/Identifiers.h"
#include "models/BeatsDataModel.h"

namespace
{
    // Puts the markers of a snapshot back into the model's own tree, so the
    // model stays bound to the song's tree.
    void restoreMarkers (TimeSignatureDataModel* ts, const juce::ValueTree& snapshot)
    {
        if (ts == nullptr || ! snapshot.isValid())
            return;
        auto& tree = ts->getTree();
        // Copying into the existing tree keeps its identity.
        tree.copyPropertiesAndChildrenFrom (snapshot.createCopy(), nullptr);
        ts->restoreTree (tree, nullptr);
    }
}

HalveOrDoubleBpmAction::HalveOrDoubleBpmAction (BeatsDataModel& m, bool h)
    : model (m), halve (h)
{
    barsSnapshot = model.beatTimingsTree.createCopy();
    if (auto* ts = model.getTimeSignatureModel())
        timeSignaturesSnapshot = ts->getTree().createCopy();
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
    restoreMarkers (model.getTimeSignatureModel(), timeSignaturesSnapshot);
    // A fresh copy is loaded so that later edits of the model can't reach the snapshot.
    model.loadBarTimingsTree (barsSnapshot.createCopy(), true);
    // A void snapshot means there was no tempo property, so undo removes it again.
    if (bpmSnapshot.isVoid())
        model.beatsTree.removeProperty (IDs::Bpm, nullptr);
    else
        model.beatsTree.setProperty (IDs::Bpm, bpmSnapshot, nullptr);
    return true;
}

int HalveOrDoubleBpmAction::getSizeInUnits()
{
    // 24 units per bar plus 50: 100 bars count as 2450.
    return barsSnapshot.getNumChildren() * 24 + 50;
}
