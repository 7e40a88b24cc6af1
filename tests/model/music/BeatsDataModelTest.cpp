/*
 * Checks how stored or given bar times become bar lines, tempo, beats and snap positions, and how
 * those survive a save, damaged input and destruction. Bars enter in three ways: loaded from a
 * tree, installed as a ready list, or attached with a whole song; the results are read back
 * through the model's lookups. Tests that need a fresh state build their own pair of models,
 * signatures first, because the bar model is constructed on a reference to them. The audio length
 * matters throughout: lists are extended or trimmed to it, and are left alone while it is 0.
 */
#include "BarsFixture.h"

#include <cmath>
#include <limits>

using namespace barsfixture;

namespace
{
    // Lets expected times be written inline as a braced list while keeping them floats, the type
    // of a stored bar time.
    std::vector<float> v (std::initializer_list<float> l) { return l; }
}

//==============================================================================
// Loading a stored bar list

TEST_F (BarsTest, LoadingAddsAPickupBarBeforeAFirstBarThatIsNotBarZero)
{
    struct Case { double t0, t1, pickup; };
    // The pickup line lies one first-bar length before the first stored line: 2 - (4 - 2) = 0 and
    // 1 - (4 - 1) = -2. The second case shows that the added line may fall before time 0.
    for (const auto c : { Case { 2.0, 4.0, 0.0 }, Case { 1.0, 4.0, -2.0 } })
    {
        TimeSignatureDataModel mSignatures;
        BeatsDataModel m { mSignatures };
        m.audioLength = 5.0;
        m.loadBarTimingsTree (barTree ({ c.t0, c.t1 }, 1), false);
        const auto& b = *m.bars();
        // Two stored lines plus the pickup make at least three. ASSERT rather than EXPECT, because
        // the lines below index into the list and would read past its end.
        ASSERT_GE (b.size(), 3u);
        EXPECT_FLOAT_EQ (b[0].time, (float) c.pickup);
        EXPECT_EQ (b[0].bar, 0);
        EXPECT_EQ (b[1].bar, 1);
        EXPECT_FLOAT_EQ (b[1].time, (float) c.t0);
        // The tree is checked as well as the list, since both have to agree that the pickup is now
        // bar 0.
        EXPECT_EQ ((int) m.beatTimingsTree.getChild (0).getProperty (IDs::bar), 0);
    }
}

TEST_F (BarsTest, LoadingKeepsOnlyFiniteStrictlyIncreasingTimes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { std::vector<double> in; std::vector<float> out; const char* what; };
    // An entry is compared with the last one kept, not with its neighbour in the input. In { -1,
    // 1, 3, 2, 5 } the 2 is dropped against 3, and 5 is then compared with 3 as well and stays.
    // NaN and infinity have to go without becoming that reference, or the valid times after them
    // would be lost.
    const Case cases[] = {
        { { 0, 2, 4, 3, 1 }, { 0, 2, 4 }, "trailing entries that go back" },
        { { 0, 2, 2, 4, 6 }, { 0, 2, 4, 6 }, "duplicate" },
        { { 0, 2, nan, 4, 6 }, { 0, 2, 4, 6 }, "NaN" },
        { { 0, inf, 2, 4 }, { 0, 2, 4 }, "infinity" },
        { { -1, 1, 3, 2, 5 }, { -1, 1, 3, 5 }, "negative pickup kept, unsorted entry dropped" },
        { { 0, -3, 2, 4 }, { 0, 2, 4 }, "negative time after the start" },
    };
    for (const auto& c : cases)
    {
        TimeSignatureDataModel mSignatures;
        // The audio length is left unset, so nothing is appended and the result holds only entries
        // that came from the input.
        BeatsDataModel m { mSignatures };
        juce::ValueTree t (IDs::BeatTimings);
        for (double time : c.in)
        {
            juce::ValueTree e (IDs::BarBeat);
            e.setProperty (IDs::time, time, nullptr);
            // The child count is read before the entry is appended, so it equals the entry's
            // index. The first entry is therefore bar 0 and no pickup is added.
            e.setProperty (IDs::bar, t.getNumChildren(), nullptr);
            e.setProperty (IDs::beat, 1, nullptr);
            t.appendChild (e, nullptr);
        }
        m.loadBarTimingsTree (t, false);
        expectTimes (timesOf (*m.bars()), c.out, c.what);
        // A ValueTree is a handle to shared data, so t shows any change that loading made to it.
        // Whatever children it has afterwards must be numbered by position, without gaps.
        for (int i = 0; i < t.getNumChildren(); ++i)
            EXPECT_EQ ((int) t.getChild (i).getProperty (IDs::bar), i) << c.what;
    }
}

TEST_F (BarsTest, LoadingIsBoundedInCount)
{
    juce::ValueTree t (IDs::BeatTimings);
    // The times rise evenly by half a second, so no entry can be dropped for its value and only
    // the limit on the count can shorten the list.
    for (int i = 0; i < BeatsDataModel::maxBarEntries + 500; ++i)
    {
        juce::ValueTree e (IDs::BarBeat);
        e.setProperty (IDs::time, i * 0.5, nullptr);
        e.setProperty (IDs::bar, i, nullptr);
        t.appendChild (e, nullptr);
    }
    model.loadBarTimingsTree (t, false);
    // Equality, not just an upper bound: the list is filled up to the limit, and only the surplus
    // is cut off.
    EXPECT_EQ ((int) model.bars()->size(), BeatsDataModel::maxBarEntries);

    // A bar far too short to extend by is not repeated up to the song's end.
    TimeSignatureDataModel mSignatures;
    BeatsDataModel m { mSignatures };
    // Repeating a bar of 0.0002 s up to 600 s would take three million bars, so the two stored
    // lines have to stay as they are.
    m.audioLength = 600.0;
    m.loadBarTimingsTree (barTree ({ 0.0, 0.0002 }), false);
    EXPECT_EQ (m.bars()->size(), 2u);
}

TEST_F (BarsTest, LoadingExtendsToTheAudioLengthAndSetBarTimingsFitsToIt)
{
    // Last bar line before the end: bars of the last length until one passes it.
    TimeSignatureDataModel aSignatures;
    BeatsDataModel a { aSignatures };
    a.audioLength = 9.0;
    a.loadBarTimingsTree (barTree ({ 0, 2, 4 }), false);
    // The last bar is 2 s long, so 6, 8 and 10 follow 4. The line at 10 is the first one past 9
    // and ends the extension.
    expectTimes (timesOf (*a.bars()), v ({ 0, 2, 4, 6, 8, 10 }), "extended");

    // Exactly at the end: nothing on loading, one bar by the fitting rule.
    TimeSignatureDataModel bSignatures;
    BeatsDataModel b { bSignatures };
    b.audioLength = 4.0;
    b.loadBarTimingsTree (barTree ({ 0, 2, 4 }), false);
    expectTimes (timesOf (*b.bars()), v ({ 0, 2, 4 }), "at the end, loaded");
    // Installing is stricter than loading here: a last line exactly at the end satisfies loading,
    // but the fitting rule wants one beyond it, so 4 + 2 = 6 is added.
    b.setBarTimings (listOf ({ 0, 2, 4 }), false, nullptr, true);
    expectTimes (timesOf (*b.bars()), v ({ 0, 2, 4, 6 }), "at the end, installed");

    // Past the end: one bar line after the end is kept.
    b.audioLength = 5.0;
    b.setBarTimings (listOf ({ 0, 2, 4, 6, 8, 10 }), false, nullptr, true);
    // With a length of 5, the line at 6 is the first one past the end and closes the last bar; 8
    // and 10 are removed.
    expectTimes (timesOf (*b.bars()), v ({ 0, 2, 4, 6 }), "trimmed");

    // Unknown length (0): the list is left as it is.
    TimeSignatureDataModel cSignatures;
    BeatsDataModel c { cSignatures };
    c.setBarTimings (listOf ({ -2, 1, 3, 5 }), false, nullptr, true);
    expectTimes (timesOf (*c.bars()), v ({ -2, 1, 3, 5 }), "no audio length");
}

TEST_F (BarsTest, SamplePositionsRoundHalfToEven)
{
    // At two samples a second the three times give exactly 0.5, 1.5 and 2.5. All of these values
    // are exact in binary, so they are real ties; rounding halves away from zero would give 1, 2
    // and 3 instead.
    model.setSampleRate (2.0f);
    model.setBarTimings (listOf ({ 0.25f, 0.75f, 1.25f }), false, nullptr, true);
    const auto& b = *model.bars();
    EXPECT_EQ (b[0].samplePos, 0);   // 0.5 -> 0
    EXPECT_EQ (b[1].samplePos, 2);   // 1.5 -> 2
    EXPECT_EQ (b[2].samplePos, 2);   // 2.5 -> 2
}

//==============================================================================
// Tempo

TEST_F (BarsTest, TempoFromTheMedianBeatInterval)
{
    struct Case { const char* sig; std::initializer_list<double> bars; float bpm; };
    // Tempo counts quarter notes, whatever the signature's lower number. In 6/8 a bar of 3 s has
    // eighths of 0.5 s, so a quarter lasts 1 s and the tempo is 60, not 120. In the list with the
    // stray bar, 4 of the 16 intervals are 0.6 s; the median stays at 0.5 s, while a mean of 0.525
    // s would give about 114. The 0/0 case takes the whole 2 s bar as one quarter, hence 30.
    const Case cases[] = {
        { "4/4", { 0, 2, 4, 6 }, 120.0f },
        { "3/4", { 0, 1.5, 3, 4.5 }, 120.0f },
        { "6/8", { 0, 3, 6 }, 60.0f },
        { "2/4", { 0, 1 }, 120.0f },          // two beats only: one interval
        { "4/4", { 0, 2, 4, 6.4, 8.4 }, 120.0f },   // a stray bar does not move the median
        { "0/0", { 0, 2, 4 }, 30.0f },        // garbage signature: read as one quarter a bar, never a division by 0
    };
    for (const auto& c : cases)
    {
        TimeSignatureDataModel ts;
        BeatsDataModel m { ts };
        juce::ValueTree sigs (IDs::TimeSigs);
        sigs.appendChild (marker (c.sig, 0.0, 0), nullptr);
        ts.getTree() = sigs;   // bound as stored, without the binding's clamping
        m.loadBarTimingsTree (barTree (c.bars), false);
        EXPECT_NEAR (m.avgBpm.get(), c.bpm, 0.01f) << c.sig;
        // Loading sets the current tempo to the average as well, so the two cannot differ right
        // after it.
        EXPECT_FLOAT_EQ (m.bpm.get(), m.avgBpm.get()) << c.sig;
        EXPECT_TRUE (std::isfinite (m.getAvgBpm()));
    }
}

TEST_F (BarsTest, TempoOfDegenerateLists)
{
    TimeSignatureDataModel mSignatures;
    BeatsDataModel m { mSignatures };
    m.loadBarTimingsTree (barTree ({}), false);
    // With fewer than two lines there is no bar to measure, and the tempo is the fixed value 40.
    EXPECT_FLOAT_EQ (m.avgBpm.get(), 40.0f);
    m.loadBarTimingsTree (barTree ({ 1.0 }), false);
    EXPECT_FLOAT_EQ (m.avgBpm.get(), 40.0f);
    m.loadBarTimingsTree (barTree ({ -4.0, -2.0, 0.0 }), false);
    // These lines do form bars, but none reaches past time 0. The result is neither the 40 of the
    // shorter lists nor the 120 that bars of 2 s give in 4/4.
    EXPECT_FLOAT_EQ (m.avgBpm.get(), 60.0f);
}

TEST_F (BarsTest, BeatsFromBarsFollowTheTimeSignatures)
{
    // Bar 0 starts at -1 and lasts 2 s, so its beats fall at -1, -0.5, 0 and 0.5. Only the last
    // one is expected in the result, and it keeps its number 4 instead of being counted as beat 1.
    BarBeat e[] = { { -1.0f, 0, 1, 0 }, { 1.0f, 1, 1, 0 }, { 3.0f, 2, 1, 0 }, { 4.5f, 3, 1, 0 }, { 6.0f, 4, 1, 0 } };
    const BeatTimings list (std::begin (e), std::end (e));
    const std::vector<TimeSignature> sigs { { 0.0, 4, 4, 0, false }, { 3.0, 3, 4, 2, false } };
    std::vector<double> beats;
    std::vector<int> starts, numbers;
    BeatsDataModel::expandBarsToBeats (list, sigs.cbegin(), sigs.cend(), beats, starts, &numbers);
    // The last bar line closes the final bar and contributes a single beat, the 6.0 with number 1.
    const std::vector<double> expectedBeats { 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 5.5, 6.0 };
    const std::vector<int> expectedNumbers { 4, 1, 2, 3, 4, 1, 2, 3, 1, 2, 3, 1 };
    ASSERT_EQ (beats.size(), expectedBeats.size());
    for (size_t i = 0; i < beats.size(); ++i)
        EXPECT_NEAR (beats[i], expectedBeats[i], 1e-6) << i;
    EXPECT_EQ (numbers, expectedNumbers);
    // One entry for each signature, holding the bar at which it begins and not a position in the
    // beat list: the 3/4 part starts at bar 2, while its first beat is beats[5].
    EXPECT_EQ (starts, (std::vector<int> { 0, 2 }));
}

//==============================================================================
// Lookups

TEST_F (BarsTest, BarAndBeatAtATime)
{
    activate (barTree ({ 0, 2, 4, 5.5, 7 }), 7.0, { marker ("4/4", 0, 0), marker ("3/4", 4, 2) });
    struct Case { double t; int bar, beat; float bpm; };
    // A beat begins exactly at its own time: 0.49 is still beat 1 and 0.5 is beat 2. Times before
    // the first line are held at bar 0, beat 1. At 9.0, four beats of 0.5 s have passed since the
    // last line, but the answer stops at beat 3, the last one of a 3/4 bar, instead of wrapping
    // round.
    const Case cases[] = {
        { -1.0, 0, 1, 120.0f }, { 0.0, 0, 1, 120.0f }, { 0.49, 0, 1, 120.0f }, { 0.5, 0, 2, 120.0f },
        { 1.99, 0, 4, 120.0f }, { 2.0, 1, 1, 120.0f }, { 3.9999, 1, 4, 120.0f }, { 4.0, 2, 1, 120.0f },
        { 5.4, 2, 3, 120.0f }, { 5.5, 3, 1, 120.0f },
        { 7.0, 4, 1, 120.0f }, { 9.0, 4, 3, 120.0f },   // after the last line: the bar before gives the length
    };
    for (const auto& c : cases)
    {
        // Starting values that no lookup should return, so an output that is never written shows
        // up as a mismatch.
        int bar = -9, beat = -9;
        float bpm = -1.0f;
        model.getBarBeatAt (c.t, bar, beat, bpm);
        EXPECT_EQ (bar, c.bar) << c.t;
        EXPECT_EQ (beat, c.beat) << c.t;
        EXPECT_NEAR (bpm, c.bpm, 0.01f) << c.t;
    }
    int bar, beat;
    float bpm;
    TimeSignatureDataModel emptySignatures;
    BeatsDataModel empty { emptySignatures };
    // The outputs have no value before this call, so the model has to set all three even when it
    // has no bars.
    empty.getBarBeatAt (3.0, bar, beat, bpm);
    EXPECT_EQ (bar, 0);
    EXPECT_EQ (beat, 1);
    EXPECT_EQ (bpm, 0.0f);
}

TEST_F (BarsTest, NearestAndPreviousBarLines)
{
    // Copies the list, because the pointer returned by listOf is gone after this statement and
    // iterators need something that stays alive.
    const auto list = *listOf ({ 0, 2, 4, 6 });
    struct Case { double t; float nearest, previous; };
    // A tie goes to the later line, so 1.0 is nearest to 2. The previous line has to be clearly
    // earlier: at 2.0, and still at 2.000001, the answer is 0 and not 2, so a position resting on
    // a line, give or take rounding, steps back a whole bar.
    const Case cases[] = {
        { -1.0, 0, 0 }, { 0.0, 0, 0 }, { 0.9, 0, 0 }, { 1.0, 2, 0 }, { 2.0, 2, 0 }, { 2.000001, 2, 0 },
        { 2.5, 2, 2 }, { 3.1, 4, 2 }, { 4.0, 4, 2 }, { 6.0, 6, 4 }, { 8.0, 6, 6 },
    };
    for (const auto& c : cases)
    {
        // The nearest search returns an iterator, which may be dereferenced here only because the
        // list is not empty; the previous search returns the time itself.
        EXPECT_FLOAT_EQ (BeatsDataModel::findNearestBarLine (list.begin(), list.end(), c.t)->time, c.nearest) << c.t;
        EXPECT_FLOAT_EQ (BeatsDataModel::findPreviousBarLine (list.begin(), list.end(), c.t), c.previous) << c.t;
    }
    const BeatTimings none;
    // An empty list yields the end iterator, which callers must test for before using the result.
    EXPECT_TRUE (BeatsDataModel::findNearestBarLine (none.begin(), none.end(), 1.0) == none.end());
    EXPECT_EQ (BeatsDataModel::findPreviousBarLine (none.begin(), none.end(), 1.0), 0.0f);
}

TEST_F (BarsTest, TimeSignatureBarTimeAndFirstBeat)
{
    activate (barTree ({ 0, 2, 4, 5.5, 7 }), 7.0, { marker ("4/4", 0, 0), marker ("3/4", 4, 2) });
    EXPECT_EQ (model.getTimeSignatureAt (1.0).numerator, 4);
    EXPECT_EQ (model.getTimeSignatureAt (4.1).numerator, 3);
    EXPECT_EQ (model.getTimeSignatureAt (100.0).numerator, 3);   // clamped into the last bar
    EXPECT_EQ (model.getTimeSignatureAt (-5.0).numerator, 4);
    EXPECT_FLOAT_EQ (model.getBarTime (0), 0.0f);
    EXPECT_FLOAT_EQ (model.getBarTime (3), 5.5f);
    // A bar number past the list gives -1 when there are bars, while the model without bars below
    // answers 0 for the same kind of question.
    EXPECT_FLOAT_EQ (model.getBarTime (99), -1.0f);
    EXPECT_FLOAT_EQ (model.getFirstBeatLength(), 0.5f);

    TimeSignatureDataModel loneSignatures;
    BeatsDataModel lone { loneSignatures };
    // Without any marker the signature falls back to four beats a bar.
    EXPECT_EQ (lone.getTimeSignatureAt (1.0).numerator, 4);
    EXPECT_EQ (lone.getBarTime (3), 0.0f);
    EXPECT_EQ (lone.getFirstBeatLength(), 0.0f);
}

TEST_F (BarsTest, AttachingASongReadsDefaultsThenAnnouncesTheRecomputedTempo)
{
    RecordingListener rec;
    model.addListener (&rec);
    model.addListener (&rec);   // a second add is ignored
    // Attaching happens after the listener is added, so its announcements are recorded too.
    activate (barTree ({ 0, 2, 4, 6 }), 6.0);
    EXPECT_FLOAT_EQ (model.avgBpm.get(), 120.0f);
    // Guards the call to back(), which is undefined on an empty vector. Only the last tempo is
    // compared, since values read before the recomputation may be announced first.
    ASSERT_FALSE (rec.avgBpms.empty());
    EXPECT_FLOAT_EQ (rec.avgBpms.back(), 120.0f);
    // Exactly one entry, although the listener was added twice; a second registration would have
    // recorded the value two times.
    EXPECT_EQ (rec.snappings, (std::vector<SnappingValue> { SnappingValue::Auto }));
    EXPECT_EQ (rec.grids, (std::vector<bool> { true }));
    EXPECT_GE (rec.barChanges, 1);
    EXPECT_EQ (rec.lastBars, model.bars());
    // The model belongs to the fixture and outlives rec, so the listener has to be removed before
    // it goes out of scope.
    model.removeListener (&rec);
}

TEST_F (BarsTest, InstalledListsAreNeverChangedUnderAHolder)
{
    activate (barTree ({ 0, 2, 4, 6 }), 6.0);
    // Keeps the installed list alive, as any reader does that still works with it while a new one
    // arrives.
    const auto held = model.bars();
    const auto before = timesOf (*held);
    model.setBarTimings (listOf ({ 0, 1, 2, 3, 4, 5, 6 }), false, nullptr, true);
    EXPECT_EQ (timesOf (*held), before);
    // Installing must swap in another list object. Editing the old one in place would change the
    // times under whoever holds it.
    EXPECT_NE (model.bars(), held);
}

TEST_F (BarsTest, XmlSaveAndReloadKeepsBarsAndTimeSignatures)
{
    // The first stored bar is number 1, so a pickup is added at 1 - 2 = -1 and the line at 5.0
    // becomes bar 3, the number its marker carries. The marker text "4" is deliberately
    // incomplete.
    activate (barTree ({ 1.0, 3.0, 5.0, 6.5 }, 1), 7.0, { marker ("4", 0, 0), marker ("3/4", 5.0, 3) });
    // The XML is made from the tree and not from the installed list, so the bars must be written
    // back first.
    model.writeBarTimingsToTree();
    const auto xml = song.createXml();
    ASSERT_NE (xml, nullptr);
    // Goes through real text, after which the properties come back as strings; the times therefore
    // have to survive being printed and parsed.
    const auto reloaded = juce::ValueTree::fromXml (xml->toString());

    TimeSignatureDataModel ts2;
    BeatsDataModel m2 { ts2 };
    auto sigs = reloaded.getChildWithName (IDs::TimeSigs);
    // Signatures are restored before the bars are attached, so the tempo is worked out with the
    // right number of beats in a bar.
    ts2.restoreTree (sigs, nullptr);
    m2.attachToSong (reloaded.getChildWithName (IDs::Beats));

    EXPECT_EQ (timesOf (*m2.bars()), times());
    EXPECT_FLOAT_EQ (m2.avgBpm.get(), model.avgBpm.get());
    const auto a = timeSignatures.getAllTimeSignatures();
    const auto b = ts2.getAllTimeSignatures();
    ASSERT_EQ (a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ (a[i].numerator, b[i].numerator);
        EXPECT_DOUBLE_EQ (a[i].startTime, b[i].startTime);
        EXPECT_EQ (a[i].barNumber, b[i].barNumber);
    }
    // The short text "4" has been completed to "4/4", and it is the completed form that was saved.
    EXPECT_EQ (reloaded.getChildWithName (IDs::TimeSigs).getChild (0).getProperty (IDs::markerText).toString(), "4/4");
}

//==============================================================================
// Snapping

TEST_F (BarsTest, SnappingTable)
{
    // 4/4 bars of 2 s, then 3/4 and 6/8 bars of 1.5 s and 3 s.
    activate (barTree ({ 0, 2, 4, 5.5, 8.5, 10 }), 10.0,
              { marker ("4/4", 0, 0), marker ("3/4", 4, 2), marker ("6/8", 5.5, 3) });
    struct Case { double t; SnappingValue s; float expected; const char* what; };
    // A half note is half the bar's beats as a whole number: 2 in 4/4, 1 in 3/4 and 3 in 6/8. In
    // the 6/8 bar from 5.5 to 8.5 that makes steps of 1.5 s, so 6.4 goes to 7.0. Bar-if-close
    // reaches an eighth of the bar, 0.25 s here: 0.2 and 1.8 are within it, 0.3 is not.
    const Case cases[] = {
        { 0.7, SnappingValue::None, 0.7f, "none" },
        { 0.7, SnappingValue::Bar, 0.0f, "bar, nearer start" },
        { 1.0, SnappingValue::Bar, 2.0f, "bar, halfway goes later" },
        { 1.3, SnappingValue::Auto, 1.0f, "auto is half bars" },
        { 1.6, SnappingValue::Auto, 2.0f, "auto is half bars, next" },
        { 0.9, SnappingValue::HalfNote, 1.0f, "half note in 4/4" },
        { 4.6, SnappingValue::HalfNote, 4.5f, "half note in 3/4 is one beat" },
        { 6.4, SnappingValue::HalfNote, 7.0f, "half note in 6/8 is three beats" },
        { 0.7, SnappingValue::Beat, 0.5f, "beat" },
        { 0.7, SnappingValue::AlwaysBeat, 0.5f, "always beat" },
        { 0.15, SnappingValue::Eighth, 0.25f, "eighth: 0.3 beats after the line" },
        { 0.1, SnappingValue::Sixteenth, 0.125f, "sixteenth" },
        { 0.4, SnappingValue::QuarterTriplet, 1.0f / 3.0f, "quarter triplet" },
        { 0.3, SnappingValue::BarIfClose, 0.3f, "bar if close, too far" },
        { 0.2, SnappingValue::BarIfClose, 0.0f, "bar if close, within an eighth of the bar" },
        { 1.8, SnappingValue::BarIfClose, 2.0f, "bar if close, next line" },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (model.snapTime (c.t, c.s, 0.0), c.expected, 1e-5) << c.what;

    // The last argument widens the reach. At 0.0 even 0.3 was too far from the line; at 1.0 a time
    // of 0.6 is still pulled to it.
    EXPECT_FLOAT_EQ (model.snapTime (0.6, SnappingValue::BarIfClose, 1.0), 0.0f);

    // FromSetting follows the setting; with Auto that is half bars.
    EXPECT_FLOAT_EQ (model.snapTime (1.3, SnappingValue::FromSetting), 1.0f);
    model.setSnapping (SnappingValue::Beat, nullptr);
    EXPECT_FLOAT_EQ (model.snapTime (1.3, SnappingValue::FromSetting), 1.5f);

    // The step counts from the bar line, starting at 0: 2.9 snaps to 3.0, which is 1 s or two
    // beats of 0.5 s into bar 1.
    const auto f = model.snapToBeatFraction (2.9, 1.0);
    EXPECT_FLOAT_EQ (f.time, 3.0f);
    EXPECT_EQ (f.bar, 1);
    EXPECT_EQ (f.step, 2);
}

TEST_F (BarsTest, SnappingEdgeCases)
{
    TimeSignatureDataModel emptySignatures;
    BeatsDataModel empty { emptySignatures };
    // With no bars the two bar modes return the time unchanged, whereas snapping to beats gives 0
    // and the interval is a small positive 0.05.
    EXPECT_FLOAT_EQ (empty.snapTime (1.3, SnappingValue::Bar), 1.3f);
    EXPECT_FLOAT_EQ (empty.snapTime (1.3, SnappingValue::BarIfClose), 1.3f);
    EXPECT_FLOAT_EQ (empty.snapTime (1.3, SnappingValue::Beat), 0.0f);
    EXPECT_FLOAT_EQ (empty.getSnapInterval (1.3, SnappingValue::Beat), 0.05f);

    // A half bar of a one-beat bar has no length: the time stays.
    activate (barTree ({ 0, 1, 2, 3 }), 3.0, { marker ("1/4", 0, 0) });
    EXPECT_FLOAT_EQ (model.snapTime (0.3, SnappingValue::HalfNote), 0.3f);
    EXPECT_FLOAT_EQ (model.snapTime (0.3, SnappingValue::Beat), 0.0f);
    // After the last bar line: the last line.
    EXPECT_FLOAT_EQ (model.snapTime (3.4, SnappingValue::Beat), 3.0f);
}

TEST_F (BarsTest, SnapDivisionsAndIntervals)
{
    activate (barTree ({ 0, 2, 4, 5.5 }), 5.5, { marker ("4/4", 0, 0), marker ("3/4", 4, 2) });
    model.setSnapping (SnappingValue::Auto, nullptr);
    EXPECT_EQ (model.getSnapDivisionsPerBar (4, SnappingValue::Sixteenth), 16);   // Auto takes the caller's value
    struct Case { SnappingValue s; int divisions; };
    // Counts for a bar of three beats: an eighth gives 3 * 2 = 6 and a 128th 3 * 32 = 96. Values
    // that do not divide the bar evenly come out higher: 1.5 half notes count as 2, and 4.5
    // quarter triplets as 6, two full groups of three.
    const Case cases[] = {
        { SnappingValue::None, 1 }, { SnappingValue::Bar, 1 }, { SnappingValue::HalfNote, 2 }, { SnappingValue::Beat, 3 },
        { SnappingValue::BarIfClose, 1 }, { SnappingValue::Eighth, 6 }, { SnappingValue::HundredTwentyEighth, 96 },
        { SnappingValue::HalfTriplet, 3 }, { SnappingValue::QuarterTriplet, 6 }, { SnappingValue::EighthTriplet, 9 },
        { SnappingValue::SixtyFourthTriplet, 72 },
    };
    for (const auto& c : cases)
    {
        model.setSnapping (c.s, nullptr);
        // The second argument stays at Beat throughout, yet the results follow the setting; the
        // argument counts only under Auto.
        EXPECT_EQ (model.getSnapDivisionsPerBar (3, SnappingValue::Beat), c.divisions) << (int) c.s;
    }
    model.setSnapping (SnappingValue::Beat, nullptr);
    EXPECT_FLOAT_EQ (model.getSnapInterval (1.0, SnappingValue::Beat), 0.5f);
    EXPECT_FLOAT_EQ (model.getSnapInterval (4.2, SnappingValue::Beat), 0.5f);   // 3/4 bar of 1.5 s
    // A time far past the end uses the last bar, which is also 1.5 s in 3/4.
    EXPECT_FLOAT_EQ (model.getSnapInterval (99.0, SnappingValue::Beat), 0.5f);
}

TEST_F (BarsTest, SettingSnappingAndGridWritesOnlyChanges)
{
    // Attached before the listener is added, so the values announced on attaching do not end up in
    // the record compared below.
    model.attachToSong (beatsTree);
    RecordingListener rec;
    model.addListener (&rec);
    EXPECT_FALSE (beatsTree.hasProperty (IDs::Snapping));
    model.setSnapping (SnappingValue::Auto, nullptr);   // missing: written even though it equals the default
    EXPECT_TRUE (beatsTree.hasProperty (IDs::Snapping));

    juce::UndoManager um;
    um.beginNewTransaction();
    model.setSnapping (SnappingValue::Auto, &um);
    // Setting the value it already has must not write at all, or the user would get an undo step
    // that changes nothing.
    EXPECT_FALSE (um.canUndo());
    model.setSnapping (SnappingValue::Bar, &um);
    EXPECT_EQ (model.getSnapping(), SnappingValue::Bar);
    um.undo();
    // Undo changes only the tree; the model has to follow the tree and tell its listeners, which
    // is where the third recorded value comes from.
    EXPECT_EQ (model.getSnapping(), SnappingValue::Auto);
    EXPECT_EQ (rec.snappings, (std::vector<SnappingValue> { SnappingValue::Auto, SnappingValue::Bar, SnappingValue::Auto }));

    model.setShowGrid (false);
    EXPECT_TRUE (beatsTree.hasProperty (IDs::ShowGrid));
    model.setShowGrid (true);
    EXPECT_TRUE (model.getShowGrid());
    EXPECT_EQ (rec.grids, (std::vector<bool> { false, true }));
    model.removeListener (&rec);
}

TEST_F (BarsTest, AGarbledSongFileLoadsIntoASaneModel)
{
    // Read in order, only 4, 6 and 8 can remain: 2 and -1 go back, the second 6 is a repeat, and
    // 1e40 does not fit into a float. The bar numbers are out of order, the length is not a number
    // and the stored tempos are unusable, so each has to be replaced by something derived.
    const char* xml = R"(<SongData>
  <Beats audioLength="nan" AvgBpm="0" Bpm="-5" Snapping="4" ShowGrid="1">
    <BeatTimings>
      <BarBeat time="4.0" bar="7" beat="1"/>
      <BarBeat time="2.0" bar="3" beat="1"/>
      <BarBeat time="6.0" bar="1" beat="0"/>
      <BarBeat time="6.0" bar="2" beat="1"/>
      <BarBeat time="nan" bar="2" beat="1"/>
      <BarBeat time="-1.0" bar="2" beat="1"/>
      <BarBeat time="8.0" beat="1"/>
      <BarBeat time="abc" bar="2" beat="1"/>
      <BarBeat time="1e40" bar="2" beat="1"/>
    </BeatTimings>
  </Beats>
  <TimeSigs>
    <Marker markerText="0/0" startTime="0.0" barNumber="0"/>
    <Marker markerText="abc" startTime="5.0" barNumber="x"/>
  </TimeSigs>
</SongData>)";
    const auto loaded = juce::ValueTree::fromXml (xml);
    ASSERT_TRUE (loaded.isValid());
    auto sigs = loaded.getChildWithName (IDs::TimeSigs);
    timeSignatures.restoreTree (sigs, nullptr);
    model.attachToSong (loaded.getChildWithName (IDs::Beats));

    const auto t = times();
    // Makes sure the loop below has something to compare and does not pass on an empty list.
    ASSERT_GE (t.size(), 2u);
    for (size_t i = 0; i < t.size(); ++i)
    {
        EXPECT_TRUE (std::isfinite (t[i]));
        if (i > 0)
        {
            EXPECT_GT (t[i], t[i - 1]);
        }
        EXPECT_EQ ((*model.bars())[i].bar, (int) i);
    }
    // A length that is not a number counts as unknown, so the bars are not extended towards it.
    EXPECT_EQ (model.getAudioLength(), 0.0);
    EXPECT_TRUE (std::isfinite (model.avgBpm.get()));
    EXPECT_GT (model.avgBpm.get(), 0.0f);
    EXPECT_FLOAT_EQ (model.bpm.get(), model.avgBpm.get());
    // Read through the same tree that was handed to the signature model, so the corrected text has
    // been written back: 0/0 is limited to 1/4, and text without any numbers becomes 4/4.
    EXPECT_EQ (sigs.getChild (0).getProperty (IDs::markerText).toString(), "1/4");
    EXPECT_EQ (sigs.getChild (1).getProperty (IDs::markerText).toString(), "4/4");

    // Times before, at, between and after the bar lines, so that each way of clamping is tried
    // with the repaired data.
    for (double time : { -10.0, 0.0, 3.0, 5.5, 100.0 })
    {
        int bar, beat;
        float bpm;
        model.getBarBeatAt (time, bar, beat, bpm);
        EXPECT_TRUE (std::isfinite (bpm)) << time;
        EXPECT_GE (beat, 1);
        EXPECT_TRUE (std::isfinite (model.snapTime (time, SnappingValue::SixtyFourthTriplet))) << time;
        EXPECT_TRUE (std::isfinite (model.getSnapInterval (time, SnappingValue::Beat))) << time;
    }
    for (double b : *model.getBeatTimes())
        EXPECT_TRUE (std::isfinite (b));
}

// The two models point at each other and are members of one owner, destroyed in
// whatever order the owner declares them.
TEST (BeatsAndTimeSignatures, EitherModelMayBeDestroyedFirst)
{
    for (const bool signaturesFirst : { true, false })
    {
        SCOPED_TRACE (signaturesFirst ? "time signatures destroyed first" : "bars destroyed first");
        // Held by pointers so that the test can choose which one is destroyed first; plain locals
        // would always go in reverse order of declaration.
        auto signatures = std::make_unique<TimeSignatureDataModel>();
        auto bars = std::make_unique<BeatsDataModel> (*signatures);
        // Constructing the bar model links both directions, without a separate call.
        EXPECT_EQ (signatures->getBarsModel(), bars.get());
        EXPECT_EQ (bars->getTimeSignatureModel(), signatures.get());
        bars->audioLength = 8.0;
        bars->loadBarTimingsTree (barTree ({ 0.0, 2.0, 4.0 }, 1), false);
        if (signaturesFirst)
        {
            signatures.reset();
            // The dying model has to clear the other's pointer to it, or the lookup below would
            // use freed memory.
            EXPECT_EQ (bars->getTimeSignatureModel(), nullptr);
            // It counts as bars over time signatures with no markers.
            TimeSignatureDataModel aloneSignatures;
            // A reference pair with the same bars and length but no markers, giving the answers
            // the orphaned model should match.
            BeatsDataModel alone { aloneSignatures };
            alone.audioLength = 8.0;
            alone.loadBarTimingsTree (barTree ({ 0.0, 2.0, 4.0 }, 1), false);
            int bar = 0, beat = 0, aloneBar = 0, aloneBeat = 0;
            float bpm = 0, aloneBpm = 0;
            bars->getBarBeatAt (3.0, bar, beat, bpm);
            alone.getBarBeatAt (3.0, aloneBar, aloneBeat, aloneBpm);
            EXPECT_EQ (bar, aloneBar);
            EXPECT_EQ (beat, aloneBeat);
        }
        else
        {
            bars.reset();
            EXPECT_EQ (signatures->getBarsModel(), nullptr);
        }
    }
}
