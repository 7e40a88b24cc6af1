/*
 * Covers time signatures from marker text to their place in the bar list: parsing, normalising
 * when a tree is bound, finding the one in force, and moving markers onto bar lines. Tests of
 * parsing, binding and lookup use a model of their own. Those that need bars or an audio length
 * use the fixture, whose activate() installs both along with the markers. Here marker() takes the
 * text first, then start time, bar number and the added-bar flag.
 */
#include "BarsFixture.h"

using namespace barsfixture;

namespace
{
    struct CountingListener : TimeSignatureDataModel::Listener
    {
        int calls = 0;
        // Starts as a non-null dummy that is never dereferenced, so a null manager passed by the
        // model can be told from no call at all.
        juce::UndoManager* lastUm = reinterpret_cast<juce::UndoManager*> (1);
        void timeSignaturesChanged (juce::ValueTree&, juce::UndoManager* um) override
        {
            ++calls;
            lastUm = um;
        }
    };

    juce::String textOf (const juce::ValueTree& m) { return m.getProperty (IDs::markerText).toString(); }
}

TEST (TimeSignatureParsing, MarkerTextTable)
{
    struct Case { const char* text; int n, d; };
    // Each side is parsed on its own, so one bad half does not spoil the other: "x/8" keeps its 8
    // and "5x/8y" reads the leading digits. Zero or negative numerators become 1, such
    // denominators become 4, and 100 is held at 64.
    const Case cases[] = {
        { "4", 4, 4 }, { "", 4, 4 }, { "7/8", 7, 8 }, { " 3/ 4", 3, 4 }, { "5x/8y", 5, 8 },
        { "x/8", 4, 8 }, { "/8", 4, 8 }, { "3/", 3, 4 },
        // Garbage that would divide by zero or count without end is held at the limits.
        { "0/0", 1, 4 }, { "-3/-4", 1, 4 }, { "99999999999/4", 4, 4 }, { "100/100", 64, 64 },
    };
    for (const auto& c : cases)
    {
        const auto ts = TimeSignatureDataModel::parseMarker (marker (c.text, 1.5, 3, true));
        EXPECT_EQ (ts.numerator, c.n) << c.text;
        EXPECT_EQ (ts.denominator, c.d) << c.text;
        EXPECT_DOUBLE_EQ (ts.startTime, 1.5);
        EXPECT_EQ (ts.barNumber, 3);
        EXPECT_TRUE (ts.addedBar);
    }
    // A marker without properties must parse too, with zero for the time and bar number.
    const auto bare = TimeSignatureDataModel::parseMarker (juce::ValueTree (IDs::Marker));
    EXPECT_EQ (bare.startTime, 0.0);
    EXPECT_EQ (bare.barNumber, 0);
    EXPECT_FALSE (bare.addedBar);

    // The fields are start time, numerator, denominator, bar number and added-bar flag. The marker
    // comes back without a parent, so the caller can insert it through an undo manager of its
    // choice.
    const auto made = TimeSignatureDataModel::createTimeSignatureMarker ({ 2.5, 6, 8, 4, true });
    EXPECT_TRUE (made.hasType (IDs::Marker));
    EXPECT_FALSE (made.getParent().isValid());
    EXPECT_EQ (textOf (made), "6/8");
    EXPECT_EQ ((int) made.getProperty (IDs::barNumber), 4);
}

TEST (TimeSignatureBinding, NormalisesTextsWithoutUndoAndNotifies)
{
    struct Case { const char* in; const char* out; };
    // Binding is stricter than parsing and writes the result back into the markers: numerators
    // stop at 16, so 20/4 becomes 16/4, and the denominator 5 becomes 4. parseMarker alone allows
    // values up to 64.
    const Case cases[] = { { "0/4", "1/4" }, { "20/4", "16/4" }, { "3/5", "3/4" }, { "4", "4/4" },
                           { "12/8", "12/8" }, { "", "4/4" }, { "2/16", "2/16" }, { "7/0", "7/4" } };
    juce::ValueTree sigs (IDs::TimeSigs);
    for (const auto& c : cases)
        sigs.appendChild (marker (c.in, sigs.getNumChildren(), 0), nullptr);

    TimeSignatureDataModel ts;
    CountingListener l;
    ts.addListener (&l);
    // Adding the same listener twice registers it once, hence the single call expected below.
    ts.addListener (&l);
    juce::UndoManager um;
    // The manager is only handed on to the listeners. The text corrections are not recorded in it,
    // so opening a song leaves nothing to undo.
    ts.restoreTree (sigs, &um);
    EXPECT_FALSE (um.canUndo());
    EXPECT_EQ (l.calls, 1);
    EXPECT_EQ (l.lastUm, &um);
    for (int i = 0; i < sigs.getNumChildren(); ++i)
        EXPECT_EQ (textOf (sigs.getChild (i)), cases[i].out) << cases[i].in;
    // ValueTree equality means the same underlying object, so this shows that the model works on
    // the given tree and not on a copy.
    EXPECT_TRUE (ts.getTree() == sigs);
    ts.removeListener (&l);
}

TEST (TimeSignatureLookup, IndexInForceTable)
{
    TimeSignatureDataModel ts;
    // Without markers, times up to 0 give index 0 and later ones give -1, so the index alone does
    // not prove that a marker exists. The value lookups fall back to 4/4 at bar 1.
    EXPECT_EQ (ts.getIndexAt (0.0), 0);
    EXPECT_EQ (ts.getIndexAt (-1.0), 0);
    EXPECT_EQ (ts.getIndexAt (0.1), -1);
    const auto none = ts.getTimeSignatureAt (5.0);
    EXPECT_EQ (none.numerator, 4);
    EXPECT_EQ (none.denominator, 4);
    EXPECT_EQ (none.barNumber, 1);
    EXPECT_EQ (ts.getBeatsPerBarAt (5.0), 4);
    EXPECT_TRUE (ts.getAllTimeSignatures().empty());

    juce::ValueTree sigs (IDs::TimeSigs);
    sigs.appendChild (marker ("4/4", 1.0, 0), nullptr);
    sigs.appendChild (marker ("3/4", 4.0, 2), nullptr);
    sigs.appendChild (marker ("6/8", 8.0, 4), nullptr);
    ts.restoreTree (sigs, nullptr);

    struct Case { double t; int index; int beats; };
    // Times before the first marker use it all the same. A time 5 microseconds short of a marker
    // already belongs to it, which absorbs rounding in stored times.
    const Case cases[] = {
        { -5.0, 0, 4 }, { 1.0, 0, 4 }, { 3.9, 0, 4 }, { 4.0 - 0.000005, 1, 3 }, { 4.0, 1, 3 },
        { 4.000005, 1, 3 }, { 7.99, 1, 3 }, { 8.0, 2, 6 }, { 100.0, 2, 6 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (ts.getIndexAt (c.t), c.index) << c.t;
        // Beats per bar is the plain numerator, so 6/8 counts 6 here although the song sheet draws
        // 2 cells for it.
        EXPECT_EQ (ts.getBeatsPerBarAt (c.t), c.beats) << c.t;
    }
    EXPECT_DOUBLE_EQ (ts.getStartTimeAt (5.0), 4.0);

    const auto all = ts.getAllTimeSignatures();
    ASSERT_EQ (all.size(), 3u);
    EXPECT_EQ (all[2].denominator, 8);
}

TEST_F (BarsTest, EndOfTheTimeSignatureInForce)
{
    activate (barTree ({ 0, 2, 4, 6, 8 }), 8.5, { marker ("4/4", 0, 0), marker ("3/4", 4, 2) });
    // A signature ends where the next one starts; the last one runs to the audio length of 8.5 s,
    // past the final bar line at 8 s.
    EXPECT_DOUBLE_EQ (timeSignatures.getEndTimeAt (1.0), 4.0);
    EXPECT_DOUBLE_EQ (timeSignatures.getEndTimeAt (5.0), 8.5);
}

TEST_F (BarsTest, SettingATimeSignatureWithoutNoticeCallsNoListener)
{
    activate (barTree ({ 0, 2, 4, 6 }), 6.0, { marker ("4/4", 0, 0), marker ("3/4", 4, 2) });
    CountingListener l;
    timeSignatures.addListener (&l);
    // Passing false silences the listeners, but the marker is still rewritten and the next read
    // must see the new values.
    timeSignatures.setTimeSignature ({ 4.0, 5, 8, 2, false }, false);
    EXPECT_EQ (l.calls, 0);
    EXPECT_EQ (textOf (timeSigs.getChild (1)), "5/8");
    EXPECT_EQ (timeSignatures.getAllTimeSignatures()[1].numerator, 5);   // cache was dropped
    timeSignatures.setTimeSignature ({ 4.0, 3, 4, 2, false }, true);
    EXPECT_EQ (l.calls, 1);
    EXPECT_EQ (l.lastUm, nullptr);
    timeSignatures.removeListener (&l);
}

TEST_F (BarsTest, SyncingMarkersToBars)
{
    // Bars every 2 s up to 10 s; the song is 9 s long.
    activate (barTree ({ 0, 2, 4, 6, 8, 10 }), 9.0);

    struct Case { const char* what; bool byBarNumber; double start; int bar; bool kept; double newStart; int newBar; };
    // By time, 4.9 is nearer to 4 than to 6, and 5.0 is a tie that goes to the later line. A start
    // at or past 9 s removes the marker even though a line at 10 s exists. By bar number only the
    // index matters: 5 is the last valid one and lands on 10 s, beyond the audio, while 6 is
    // removed.
    const Case cases[] = {
        { "by time, nearest", false, 4.9, 1, true, 4.0, 2 },
        { "by time, halfway goes later", false, 5.0, 1, true, 6.0, 3 },
        { "by time, at the audio length", false, 9.0, 1, false, 0, 0 },
        { "by time, past the audio length", false, 9.5, 1, false, 0, 0 },
        { "by bar number", true, 1.0, 3, true, 6.0, 3 },
        { "by bar number, beyond the list", true, 1.0, 6, false, 0, 0 },
        { "by bar number, last entry", true, 1.0, 5, true, 10.0, 5 },
    };
    for (const auto& c : cases)
    {
        // The markers are rebuilt without undo, so the manager created below records nothing but
        // the sync.
        timeSigs.removeAllChildren (nullptr);
        timeSigs.appendChild (marker ("4/4", 0.3, 0), nullptr);
        timeSigs.appendChild (marker ("3/4", c.start, c.bar), nullptr);
        juce::UndoManager um;
        um.beginNewTransaction();
        const auto before = timeSigs.toXmlString();
        timeSignatures.syncMarkersToBars (c.byBarNumber, &um);

        // The first marker with bar 0 always goes to the first entry.
        EXPECT_DOUBLE_EQ ((double) timeSigs.getChild (0).getProperty (IDs::startTime), 0.0) << c.what;
        ASSERT_EQ (timeSigs.getNumChildren(), c.kept ? 2 : 1) << c.what;
        if (c.kept)
        {
            const auto m = timeSigs.getChild (1);
            EXPECT_DOUBLE_EQ ((double) m.getProperty (IDs::startTime), c.newStart) << c.what;
            // prevTime has to move together with startTime.
            EXPECT_DOUBLE_EQ ((double) m.getProperty (IDs::prevTime), c.newStart) << c.what;
            EXPECT_EQ ((int) m.getProperty (IDs::barNumber), c.newBar) << c.what;
        }
        // A single undo brings back moved and removed markers alike; comparing the XML covers
        // their properties and order.
        um.undo();
        EXPECT_EQ (timeSigs.toXmlString(), before) << c.what;
    }
}

TEST_F (BarsTest, SyncingBeforeTheAudioLengthIsKnownRemovesNothing)
{
    activate (barTree ({ 0, 2, 4, 6 }), 0.0, { marker ("4/4", 0, 0) });
    // With an audio length of 0 the removal rule does not apply, so the marker at 30 s is kept and
    // goes to the nearest line, the last one at 6 s.
    timeSigs.appendChild (marker ("3/4", 30.0, 2), nullptr);
    timeSignatures.syncMarkersToBars (false, nullptr);
    ASSERT_EQ (timeSigs.getNumChildren(), 2);
    EXPECT_DOUBLE_EQ ((double) timeSigs.getChild (1).getProperty (IDs::startTime), 6.0);

    // Nothing at all with an empty bar list.
    TimeSignatureDataModel ts;
    BeatsDataModel emptyBars { ts };
    juce::ValueTree sigs (IDs::TimeSigs);
    sigs.appendChild (marker ("3/4", 5.0, 7), nullptr);
    ts.restoreTree (sigs, nullptr);
    // Bar 7 would count as beyond the list and be removed if an empty list were treated like a
    // short one.
    ts.syncMarkersToBars (true, nullptr);
    EXPECT_EQ (sigs.getNumChildren(), 1);
    EXPECT_DOUBLE_EQ ((double) sigs.getChild (0).getProperty (IDs::startTime), 5.0);
}
