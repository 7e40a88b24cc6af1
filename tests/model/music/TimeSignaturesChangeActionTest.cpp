/*
 * Runs the undoable time signature change in each of its modes and checks the bar times it
 * produces, the tempo, and that undo and redo restore the song. A test installs a song, makeAction
 * collects the old and new signature with a snapshot of the bars, and an undo manager performs the
 * result. The action must be built from the state it will change, directly before it is performed.
 * The last test covers moving bars, where undo has to keep older marker steps usable.
 */
#include "BarsFixture.h"

#include "music/TimeSignaturesChangeAction.h"

using namespace barsfixture;

class TimeSignatureChangeTest : public BarsTest
{
protected:
    // Bars every 2 s from 0 to 12 s, the song's end; 4/4 from bar 0, 4/4 again
    // from bar 1 and bar 5. A list installed after an edit ends one bar past the song.
    void activateSong()
    {
        activate (barTree ({ 0, 2, 4, 6, 8, 10, 12 }), 12.0,
                  { marker ("4/4", 0, 0), marker ("4/4", 2, 1), marker ("4/4", 10, 5) });
    }

    // Builds the action the way the editor does for the marker at a start time.
    TimeSignaturesChangeAction* makeAction (int mode, double start, int numerator, int denominator,
                                            double fixedBpm = 120.0, int numBars = 1, bool addedBar = false)
    {
        const auto oldTs = timeSignatures.getTimeSignatureAt (start);
        // Starting from the stored marker keeps its start time and bar number; only the signature
        // and the added-bar flag are replaced.
        auto newTs = TimeSignatureDataModel::parseMarker (timeSigs.getChild (timeSignatures.getIndexAt (start)));
        newTs.numerator = numerator;
        newTs.denominator = denominator;
        newTs.addedBar = addedBar;
        // The raw pointer is meant for UndoManager::perform, which takes ownership even if the
        // action fails. The bars are copied into the snapshot, so later edits to the model cannot
        // change what undo restores.
        auto* action = new TimeSignaturesChangeAction (&model, &timeSignatures, mode, oldTs, newTs, fixedBpm, numBars,
                                                       std::make_shared<const BeatTimings> (*model.bars()));
        // Set separately because the constructor does not take it; the action needs it before it
        // is performed.
        action->markerIndex = timeSignatures.getIndexAt (start);
        return action;
    }

    void performAndCheckUndo (TimeSignaturesChangeAction* action, const char* what)
    {
        expectUndoRedo ([&] (juce::UndoManager& um) {
            EXPECT_TRUE (um.perform (action));
            um.setCurrentTransactionName ("Change Time Signature");
        }, what);
    }
};

TEST_F (TimeSignatureChangeTest, EveryModeFitsTheBarsAndUndoes)
{
    struct Case
    {
        int mode; double start; int numerator; double fixedBpm; int numBars;
        std::vector<float> expected; float avgBpm; const char* what;
    };
    const Case cases[] = {
        { TimeSignaturesChangeAction::keepBars, 2.0, 3, 0, 0, { 0, 2, 4, 6, 8, 10, 12 }, 90.0f, "keep bars: tempo recomputed" },
        { TimeSignaturesChangeAction::keepBeats, 2.0, 3, 0, 0, { 0, 2, 3.5f, 5, 6.5f, 8, 9.5f, 12, 14.5f }, 0, "keep beats: every third beat" },
        { TimeSignaturesChangeAction::keepBeats, 0.0, 3, 0, 0, { 0.5f, 2, 3.5f, 5, 6.5f, 8, 9.5f, 12, 14.5f }, 0, "keep beats from the pickup bar" },
        { TimeSignaturesChangeAction::fixedTempo, 2.0, 4, 60.0, 0, { 0, 2, 6, 10, 12, 14 }, 0, "fixed tempo" },
        { TimeSignaturesChangeAction::fixedTempo, 10.0, 4, 60.0, 0, { 0, 2, 4, 6, 8, 10, 14 }, 0, "the last signature runs to the song's end" },
        { TimeSignaturesChangeAction::equalBars, 2.0, 4, 0, 3, { 0, 2, 4.6667f, 7.3333f, 10, 12, 14 }, 0, "equal bars" },
    };
    for (const auto& c : cases)
    {
        // Each case changes both trees, so they are emptied before the song is installed again.
        beatsTree.removeAllChildren (nullptr);
        timeSigs.removeAllChildren (nullptr);
        activateSong();
        if (c.start == 0.0)
            timeSigs.removeChild (1, nullptr);   // the first signature then runs to 10 s
        performAndCheckUndo (makeAction (c.mode, c.start, c.numerator, 4, c.fixedBpm, c.numBars), c.what);
        expectTimes (times(), c.expected, c.what);
        EXPECT_EQ (timeSignatures.getTimeSignatureAt (c.start).numerator, c.numerator) << c.what;
        if (c.avgBpm > 0)
        {
            EXPECT_NEAR (model.avgBpm.get(), c.avgBpm, 0.01f) << c.what;
            EXPECT_FLOAT_EQ (model.bpm.get(), model.avgBpm.get());
        }
    }
}

TEST_F (TimeSignatureChangeTest, KeepBarsInsertsABarLineOnlyOffTheGrid)
{
    activateSong();
    // 5 microseconds off the line still counts as on it, so no bar is inserted and the list keeps
    // its 7 entries.
    auto* onLine = makeAction (TimeSignaturesChangeAction::keepBars, 2.0 + 0.000005, 3, 4);
    juce::UndoManager um;
    um.beginNewTransaction();
    um.perform (onLine);
    EXPECT_EQ (model.bars()->size(), 7u);

    // An added signature at 5 s, off the grid: a bar line goes in (in memory).
    beatsTree.removeAllChildren (nullptr);
    timeSigs.removeAllChildren (nullptr);
    activateSong();
    // Index 2 puts the marker between those at 2 and 10 s, keeping the list in time order.
    timeSigs.addChild (marker ("4/4", 5.0, 2, true), 2, nullptr);
    timeSignatures.sendTimeSignaturesChanged();
    // Counted before the change to show that the new line at 5 s appears in the model's bars but
    // not in the stored list.
    const auto stored = beatsTree.getChildWithName (IDs::BeatTimings).getNumChildren();
    auto* added = makeAction (TimeSignaturesChangeAction::keepBars, 5.0, 5, 8, 120.0, 1, true);
    juce::UndoManager um2;
    um2.beginNewTransaction();
    EXPECT_TRUE (um2.perform (added));
    expectTimes (times(), { 0, 2, 4, 5, 6, 8, 10, 12 }, "inserted at the marker");
    EXPECT_EQ (beatsTree.getChildWithName (IDs::BeatTimings).getNumChildren(), stored);

    // Undo of an added signature keeps the marker's new values; the bars come back.
    um2.undo();
    expectTimes (times(), { 0, 2, 4, 6, 8, 10, 12 }, "bars restored");
    EXPECT_EQ (timeSigs.getChild (2).getProperty (IDs::markerText).toString(), "5/8");
}

TEST_F (TimeSignatureChangeTest, RefusedWithTooFewBars)
{
    activate (barTree ({ 0, 2 }), 0.0, { marker ("4/4", 0, 0) });
    const auto before = state();
    auto* action = makeAction (TimeSignaturesChangeAction::fixedTempo, 0.0, 3, 4, 90.0);
    // The size reported to the undo manager grows with the snapshot: two saved bars give 98.
    EXPECT_EQ (action->getSizeInUnits(), 24 * 2 + 50);
    juce::UndoManager um;
    um.beginNewTransaction();
    // A refused action is dropped by the undo manager, so no empty step is left behind and the
    // song stays as it was.
    EXPECT_FALSE (um.perform (action));
    EXPECT_FALSE (um.canUndo());
    EXPECT_EQ (state(), before);

    // Never handed to an undo manager, so it can live on the stack. With no saved bars there is
    // nothing to restore and undo reports failure.
    TimeSignaturesChangeAction emptySaved (&model, &timeSignatures, 0, {}, {}, 120.0, 1, std::make_shared<const BeatTimings>());
    EXPECT_FALSE (emptySaved.undo());
}

TEST_F (TimeSignatureChangeTest, AddingATimeSignatureUndoesAsOneStep)
{
    activateSong();
    juce::UndoManager um;
    model.setDocumentUndoManager (&um);
    const auto before = state();

    // The editor's flow: insert the marker through the undo manager, then the change.
    um.beginNewTransaction();
    // Insertion and change share one transaction, since naming the transaction does not start a
    // new one. One undo therefore takes back both.
    timeSigs.addChild (TimeSignatureDataModel::createTimeSignatureMarker ({ 6.0, 4, 4, 3, false }), 2, &um);
    auto* action = makeAction (TimeSignaturesChangeAction::equalBars, 6.0, 3, 4, 120.0, 2);
    EXPECT_TRUE (um.perform (action));
    um.setCurrentTransactionName ("Add Time Signature");
    const auto after = state();
    // The new signature runs from 6 s to the next marker at 10 s, so two equal bars last 2 s each
    // and the lines stay in place; the list only gains the entry at 14 s.
    expectTimes (times(), { 0, 2, 4, 6, 8, 10, 12, 14 }, "two equal bars from 6 to 10 s");
    EXPECT_EQ (timeSigs.getNumChildren(), 4);

    um.undo();
    EXPECT_EQ (state(), before);
    EXPECT_EQ (timeSigs.getNumChildren(), 3);
    um.redo();
    EXPECT_EQ (state(), after);
    // The manager is local and dies before the fixture's model, so the model must let go of it
    // first.
    model.setDocumentUndoManager (nullptr);
}

TEST_F (BarsTest, UndoingAMoveKeepsOlderMarkerStepsWorking)
{
    activate (barTree ({ 0, 2, 4, 6, 8 }), 8.0, { marker ("4/4", 0, 0) });
    juce::UndoManager um;
    model.setDocumentUndoManager (&um);
    const auto before = state();

    um.beginNewTransaction();
    timeSigs.appendChild (marker ("3/4", 4.0, 2), &um);
    // A second transaction keeps adding the marker and moving the bar as separate undo steps.
    um.beginNewTransaction();
    // First and last selected bar are the same, so only the line at 4 s moves to 5 s, and the
    // marker on it goes along.
    int sel[2] = { 2, 2 };
    model.repositionSelectedBeats (sel, &um, true, 5.0f);
    EXPECT_DOUBLE_EQ ((double) timeSigs.getChild (1).getProperty (IDs::startTime), 5.0);

    um.undo();
    um.undo();   // removes the marker added first: it must still be the song's own tree
    EXPECT_EQ (timeSigs.getNumChildren(), 1);
    EXPECT_EQ (state(), before);
    // Compares identity, not content: an equal copy would fail here, and steps recorded on the
    // original tree would no longer reach the song.
    EXPECT_TRUE (timeSignatures.getTree() == timeSigs);
    model.setDocumentUndoManager (nullptr);
}
