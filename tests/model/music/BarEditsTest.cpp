/*
 * Checks the edits of the bar model: ranges, tempo, shifting, halving, doubling and moving bar
 * lines, and snapping markers to the grid. A test binds a small song with activate(), applies an
 * edit and compares the resulting bar times. Edits that go through expectUndoRedo() must also undo
 * and redo exactly, in the stored tree as well as in the list in memory. Because activate()
 * appends to the trees, a test that binds a second song empties them first.
 */
#include "BarsFixture.h"

#include "core/UserPrompt.h"
#include "support/ScriptedPrompt.h"

#include <cmath>

using namespace barsfixture;

namespace
{
    // Equal neighbours fail, and so does a NaN, because the comparison is negated. Lists with
    // fewer than two entries pass.
    bool strictlyIncreasing (const std::vector<float>& t)
    {
        for (size_t i = 1; i < t.size(); ++i)
            if (! (t[i] > t[i - 1]))
                return false;
        return true;
    }
}

TEST_F (BarsTest, RangeEditsKeepOrReplaceTheBarLineAtTheStart)
{
    struct Case { double start; std::vector<float> expected; const char* what; };
    // From 2.3 to 6 s two bars are (6 - 2.3) / 2 = 1.85 s long, giving the line at 4.15. From 2.1
    // they are 1.95 s long, giving 4.05, and the old line at 2 goes because it is too close. The
    // line at 12 is added past the 10 s end.
    const Case cases[] = {
        { 2.3, { 0, 2, 2.3f, 4.15f, 6, 8, 10, 12 }, "0.3 s after a bar line keeps it" },
        { 2.1, { 0, 2.1f, 4.05f, 6, 8, 10, 12 }, "0.1 s after a bar line replaces it" },
    };
    for (const auto& c : cases)
    {
        // Removes the previous case's list; otherwise the lookup by name in
        // expectListMatchesTree() would find the old one first.
        beatsTree.removeAllChildren (nullptr);
        activate (barTree ({ 0, 2, 4, 6, 8, 10 }), 10.0, { marker ("4/4", 0, 0) });
        expectUndoRedo ([&] (juce::UndoManager& um) { model.setEqualBarsInRange (2, &um, true, c.start, 6.0); }, c.what);
        expectTimes (times(), c.expected, c.what);
        timeSigs.removeAllChildren (nullptr);
    }
}

TEST_F (BarsTest, RangeEditsBeforeTheAudioLengthIsKnownKeepTheBarsAfterTheRange)
{
    // A length of 0 means it isn't known yet. It must not be taken as the song's end, or the lines
    // at 6 and 8 would be cut off.
    activate (barTree ({ 0, 2, 4, 6, 8 }), 0.0);
    model.setEqualBarsInRange (2, nullptr, true, 2.0, 4.0);
    expectTimes (times(), { 0, 2, 3, 4, 6, 8 }, "tail kept");
}

TEST_F (BarsTest, ConstantTempoIsClampedToTheLimits)
{
    struct Case { float bpm; float barLength; };
    // Without a marker a bar has four beats and lasts 240 / bpm seconds. 300 is held at 250 (0.96
    // s), 10 is raised to 30 (8 s), and NaN also ends at the slow limit. 120 passes unchanged.
    for (const auto c : { Case { 300.0f, 0.96f }, Case { 10.0f, 8.0f }, Case { std::nanf (""), 8.0f }, Case { 120.0f, 2.0f } })
    {
        beatsTree.removeAllChildren (nullptr);
        // The 2.5 s bars differ from each expected length, so each case really changes the song,
        // as expectUndoRedo() requires.
        activate (barTree ({ 0, 2.5, 5, 7.5, 10 }), 10.0);
        expectUndoRedo ([&] (juce::UndoManager& um) { model.setConstantBpmInRange (&um, true, 0.0, 10.0, c.bpm); }, "constant tempo");
        const auto t = times();
        ASSERT_GE (t.size(), 2u);
        EXPECT_NEAR (t[1] - t[0], c.barLength, 1e-4) << c.bpm;
        EXPECT_GE (t.back(), 10.0f);   // the range ends at the song's end: one bar line past it
    }
}

TEST_F (BarsTest, BadEditArgumentsChangeNothing)
{
    activate (barTree ({ 0, 2, 4, 6, 8 }), 8.0, { marker ("4/4", 0, 0) });
    const auto before = state();
    // Later compared as a pointer, so even a new list with equal contents would count as a change.
    const auto list = model.bars();
    juce::UndoManager um;
    um.beginNewTransaction();

    // Bar counts below one, an empty range, reversed ranges and a NaN start must be refused before
    // anything is recorded for undo.
    model.setEqualBarsInRange (-3, &um, true, 2.0, 6.0);
    model.setEqualBarsInRange (0, &um, true, 2.0, 6.0);
    model.setEqualBarsInRange (2, &um, true, 6.0, 6.0);
    model.setEqualBarsInRange (2, &um, true, 6.0, 2.0);
    model.setConstantBpmInRange (&um, true, 6.0, 2.0, 120.0f);
    model.setConstantBpmInRange (&um, true, std::nan (""), 2.0, 120.0f);
    const float one = 1.0f;
    model.replaceBarsInRange (&um, &one, &one + 1, true, 5.0, 1.0);
    // Refused places for a new line: before the start, at 0, past the 8 s end, and on top of an
    // existing line.
    model.insertBarLineAt (true, -1.0f);
    model.insertBarLineAt (true, 0.0f);
    model.insertBarLineAt (true, 9.0f);
    model.insertBarLineAt (true, 2.0f);
    // The five lines have the indices 0 to 4, so -1 and 5 lie just outside.
    model.removeBarLineAt (-1);
    model.removeBarLineAt (5);
    // A pair of -1 stands for no selection.
    int none[2] = { -1, -1 };
    model.repositionSelectedBeats (none, &um, true, 3.0f);

    EXPECT_EQ (model.bars(), list);
    EXPECT_EQ (state(), before);
    EXPECT_FALSE (um.canUndo());

    TimeSignatureDataModel signatures;
    // A model with no song attached still hands out a list, though an empty one, and edits on it
    // must do nothing.
    BeatsDataModel empty { signatures };
    empty.insertBarLineAt (true, 1.0f);
    empty.shiftBeats (1, nullptr);
    empty.setBpmWithPrompt (nullptr, 0, 5, false, 100.0f);
    EXPECT_TRUE (empty.bars()->empty());
}

TEST_F (BarsTest, InsertingAndRemovingBarLinesInMemory)
{
    activate (barTree ({ 0, 2, 4, 6 }), 6.0);
    const auto stored = state();
    RecordingListener rec;
    model.addListener (&rec);

    model.insertBarLineAt (false, 3.0f);
    expectTimes (times(), { 0, 2, 3, 4, 6 }, "inserted");
    // The first argument decides whether listeners are told: false stays silent, true announces
    // the change once.
    EXPECT_EQ (rec.barChanges, 0);
    model.insertBarLineAt (true, 5.0f);
    EXPECT_EQ (rec.barChanges, 1);
    for (size_t i = 0; i < model.bars()->size(); ++i)
        EXPECT_EQ ((*model.bars())[i].bar, (int) i);
    // The line inserted at 3 s gets its sample position from the fixture's rate: 3 * 44100 =
    // 132300.
    EXPECT_EQ ((*model.bars())[2].samplePos, 132300);

    model.removeBarLineAt (2);
    expectTimes (times(), { 0, 2, 4, 5, 6 }, "removed");
    for (size_t i = 0; i < model.bars()->size(); ++i)
        EXPECT_EQ ((*model.bars())[i].bar, (int) i);
    EXPECT_EQ (state(), stored);   // neither touches the tree
    // The recorder is local while the model belongs to the fixture, so it has to be removed before
    // it goes out of scope.
    model.removeListener (&rec);
}

TEST_F (BarsTest, ChangeBpmAsksOnlyForTheWholeSong)
{
    ScriptedPrompt prompt;
    ScopedUserPrompt scope (prompt);
    activate (barTree ({ 0, 2, 4, 6, 8 }), 8.0, { marker ("4/4", 0, 0) });
    const auto before = state();

    // The user declines, so the question is asked but the song stays as it was.
    prompt.okCancelAnswers = { false };
    model.setBpmWithPrompt (nullptr, 0, 4, true, 60.0f);
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_EQ (prompt.asked[0].title, "Change BPM");
    EXPECT_EQ (prompt.asked[0].message,
               "Changing the BPM will change the position of all bar lines to be equally spaced.\n\nAre you sure this is what you want to do?");
    EXPECT_EQ (state(), before);

    prompt.okCancelAnswers = { true };
    expectUndoRedo ([&] (juce::UndoManager& um) { model.setBpmWithPrompt (&um, 0, 4, true, 60.0f); }, "whole song");
    EXPECT_EQ (prompt.asked.size(), 2u);   // asked for the edit, not for its undo or redo
    EXPECT_FLOAT_EQ (model.bpm.get(), 60.0f);
    // At 60 BPM a 4/4 bar lasts 4 s. A line falls exactly on the 8 s end, and one more follows at
    // 12.
    expectTimes (times(), { 0, 4, 8, 12 }, "whole song at 60");

    prompt.asked.clear();
    beatsTree.removeAllChildren (nullptr);
    timeSigs.removeAllChildren (nullptr);
    activate (barTree ({ 0, 2, 4, 6, 8 }), 8.0, { marker ("4/4", 0, 0) });
    // Indices 1 to 2 cover part of the five lines, so no question is needed even though asking is
    // allowed.
    model.setBpmWithPrompt (nullptr, 1, 2, true, 60.0f);   // part of the song
    model.setBpmWithPrompt (nullptr, 0, 4, false, 60.0f);  // asking switched off
    EXPECT_TRUE (prompt.asked.empty());
}

TEST_F (BarsTest, ShiftingBeats)
{
    // A 4/4 bar of 2 s has beats of 0.5 s. One beat to the left moves the last line to 7.5, short
    // of the 8.5 s end, so a line at 9.5 is added.
    activate (barTree ({ 0, 2, 4, 6, 8 }), 8.5, { marker ("4/4", 0, 0) });
    expectUndoRedo ([&] (juce::UndoManager& um) { model.shiftBeats (-1, &um); }, "left");
    expectTimes (times(), { -0.5f, 1.5f, 3.5f, 5.5f, 7.5f, 9.5f }, "left keeps every bar line");

    beatsTree.removeAllChildren (nullptr);
    timeSigs.removeAllChildren (nullptr);
    activate (barTree ({ 0, 2, 4, 6, 8, 10 }), 9.0, { marker ("4/4", 0, 0) });
    expectUndoRedo ([&] (juce::UndoManager& um) { model.shiftBeats (1, &um); }, "right");
    expectTimes (times(), { 0.5f, 2.5f, 4.5f, 6.5f, 8.5f, 10.5f }, "right drops bar lines past the end, then refits");
}

TEST_F (BarsTest, HalvingAndDoublingUndoToTheExactPreviousList)
{
    // A hand-placed bar line at 4.3 must survive halve + undo.
    activate (barTree ({ 0, 2, 4.3, 6, 8, 10, 12, 14, 16 }), 16.0, { marker ("4/4", 0, 0) });
    // Lies within the range that may be halved. The tempo afterwards follows from the bars: 4 s
    // each gives 240 / 4 = 60, not half of 95.
    beatsTree.setProperty (IDs::Bpm, 95.0f, nullptr);
    expectUndoRedo ([&] (juce::UndoManager& um) {
        model.halveBpm (&um);
        EXPECT_EQ (um.getCurrentTransactionName(), "Halve Bpm");
    }, "halve");
    // The lines at 2, 6, 10 and 14 stay, and -2 and 18 are added so the song is covered. The line
    // at 4.3 is gone, so undo can't work it out from the halved list and has to restore the stored
    // one.
    expectTimes (times(), { -2, 2, 6, 10, 14, 18 }, "halved");

    // Both edits share one transaction, so a single undo must take back the doubling and the
    // halving together.
    juce::UndoManager um;
    um.beginNewTransaction();
    model.halveBpm (&um);   // Bpm is 60 now
    model.doubleBpm (&um);
    EXPECT_EQ (um.getCurrentTransactionName(), "Double Bpm");
    um.undo();
    expectTimes (times(), { -2, 2, 6, 10, 14, 18 }, "both undone in one step");
    expectListMatchesTree();
}

TEST_F (BarsTest, HalveAndDoubleRefusals)
{
    struct Case { float bpm; bool halve; bool accepted; };
    // The limits themselves are accepted: halving from 40 and doubling up to 200. A NaN tempo is
    // refused both ways.
    const Case cases[] = { { 39.9f, true, false }, { 40.0f, true, true }, { std::nanf (""), true, false },
                           { 200.1f, false, false }, { 200.0f, false, true }, { std::nanf (""), false, false } };
    for (const auto& c : cases)
    {
        beatsTree.removeAllChildren (nullptr);
        activate (barTree ({ 0, 2, 4, 6, 8 }), 8.0);
        // Written directly, so the stored tempo need not match the 2 s bars, which would give 120.
        beatsTree.setProperty (IDs::Bpm, c.bpm, nullptr);
        const auto list = model.bars();
        juce::UndoManager um;
        um.beginNewTransaction();
        if (c.halve)
            model.halveBpm (&um);
        else
            model.doubleBpm (&um);
        EXPECT_EQ (model.bars() != list, c.accepted) << c.bpm << (c.halve ? " halve" : " double");
        EXPECT_EQ (um.canUndo(), c.accepted);
    }

    // Very short lists with an unknown length: doubling leaves a single line whether there were
    // two or three.
    for (auto bars : { barTree ({ 0, 2 }), barTree ({ 0, 2, 4 }) })
    {
        beatsTree.removeAllChildren (nullptr);
        activate (bars, 0.0);
        model.doubleBpm (nullptr);
        EXPECT_EQ (model.bars()->size(), 1u);
    }
    beatsTree.removeAllChildren (nullptr);
    activate (barTree ({ 0, 2 }), 0.0);
    model.halveBpm (nullptr);
    EXPECT_EQ (model.bars()->size(), 2u);
}

TEST_F (BarsTest, DoublingAddsABarLineBetweenEachTwo)
{
    activate (barTree ({ 0, 4, 8, 12 }), 12.0, { marker ("4/4", 0, 0) });
    expectUndoRedo ([&] (juce::UndoManager& um) { model.doubleBpm (&um); }, "double");
    // The midpoints 2, 6 and 10 are added, the line at 0 goes, and 14 follows past the 12 s end.
    expectTimes (times(), { 2, 4, 6, 8, 10, 12, 14 }, "doubled");
}

TEST_F (BarsTest, RepositioningSelectedBarLines)
{
    activate (barTree ({ 0, 2, 4, 6, 8 }), 8.0, { marker ("4/4", 0, 0), marker ("3/4", 4, 2) });
    // A selection is a pair of first and last index, both included, so equal values select one
    // line.
    int single[2] = { 2, 2 };
    expectUndoRedo ([&] (juce::UndoManager& um) {
        model.repositionSelectedBeats (single, &um, true, 5.95f);
        EXPECT_EQ (um.getCurrentTransactionName(), "Change bar timings");
    }, "single");
    expectTimes (times(), { 0, 2, 5.9f, 6, 8 }, "stops 0.1 s short of the neighbour");
    EXPECT_DOUBLE_EQ ((double) timeSigs.getChild (1).getProperty (IDs::startTime), 5.9f);   // marker follows its bar

    // The lower limit comes from the line at 2 s: a request for 1.0 is held at 2 + 0.1.
    model.repositionSelectedBeats (single, nullptr, true, 1.0f);
    expectTimes (times(), { 0, 2, 2.1f, 6, 8 }, "no closer than 0.1 s to the bar before");
}

TEST_F (BarsTest, RepositioningASelectionThatEndsAtTheLastBar)
{
    activate (barTree ({ 0, 2, 4, 6, 8, 10 }), 10.0);
    // The selected lines keep their 2 s spacing and would land on 8.5, 10.5, 12.5 and 14.5. Those
    // after the first one past the 10 s end are dropped, and the selection's end moves from 5 to 3
    // to stay inside the shorter list.
    int sel[2] = { 2, 5 };
    expectUndoRedo ([&] (juce::UndoManager& um) { model.repositionSelectedBeats (sel, &um, true, 8.5f); }, "trim");
    expectTimes (times(), { 0, 2, 8.5f, 10.5f }, "trimmed to the audio length");
    EXPECT_EQ (sel[0], 2);
    EXPECT_EQ (sel[1], 3);

    beatsTree.removeAllChildren (nullptr);
    activate (barTree ({ 0, 2, 4, 6, 8 }), 8.0);
    // The reverse case: the moved lines end at 7, short of 8 s, so one is added at 9 and the
    // selection's end grows to 5.
    int sel2[2] = { 3, 4 };
    model.repositionSelectedBeats (sel2, nullptr, true, 5.0f);
    expectTimes (times(), { 0, 2, 4, 5, 7, 9 }, "extended to the audio length");
    EXPECT_EQ (sel2[1], 5);
}

TEST_F (BarsTest, RepositioningABlockNeverOvertakesTheNextBarLine)
{
    activate (barTree ({ 0, 2, 4, 6, 8 }), 8.0);
    // Moving the block to 5.5 would carry its second line to 7.5, past the line at 6. The block
    // stops with that line at 5.9, and its 2 s spacing puts the first at 3.9.
    int sel[2] = { 1, 2 };
    model.repositionSelectedBeats (sel, nullptr, true, 5.5f);
    EXPECT_TRUE (strictlyIncreasing (times()));
    expectTimes (times(), { 0, 3.9f, 5.9f, 6, 8 }, "held 0.1 s before the next bar line");
}

TEST_F (BarsTest, TidyingMarkersOntoTheGrid)
{
    activate (barTree ({ 0, 2, 4, 6 }), 6.0);
    juce::ValueTree markers (IDs::Markers);
    for (double t : { 0.0, 1.8, 1.9, 2.2, 3.7 })
        markers.appendChild (marker ("x", t, 0), nullptr);
    // Attached to the song so that state() includes the markers and the undo check covers them.
    song.appendChild (markers, nullptr);

    juce::UndoManager um;
    um.beginNewTransaction();
    const auto before = state();
    model.snapMarkersToGrid (markers, SnappingValue::Bar, &um, 0.05);
    // 1.8, 1.9 and 2.2 are all nearest to the bar at 2. The smallest gap of 0.05 s spreads them to
    // 2.0, 2.05 and 2.1 in their old order, while 3.7 goes to 4.
    const float expected[] = { 0.0f, 2.0f, 2.05f, 2.1f, 4.0f };
    for (int i = 0; i < markers.getNumChildren(); ++i)
        EXPECT_NEAR ((double) markers.getChild (i).getProperty (IDs::startTime), expected[i], 1e-6) << i;
    um.undo();
    EXPECT_EQ (state(), before);
}

TEST_F (BarsTest, WhereABarLineMayMove)
{
    TimeSignatureDataModel signatures;
    BeatsDataModel lone { signatures };
    // Without a song there are no lines, so even index 0 must be refused.
    EXPECT_FALSE (lone.canMoveBarTo (0, 1.0f));

    activate (barTree ({ 0, 2, 4, 6 }), 6.0);
    struct Case { int index; float time; bool ok; };
    const Case cases[] = {
        { 1, 5.0f, true }, { 1, 3.0f, false }, { 1, 7.0f, false },
        { 0, 0.5f, true }, { 0, -3.0f, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (model.canMoveBarTo (c.index, c.time), c.ok) << c.index << " " << c.time;
}
