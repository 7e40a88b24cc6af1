/*
 * Drives the song sheet model by writing plain value trees, rebuilding, and reading the results
 * from its public fields: bars, chords, sections, text rows and zoom. Most tests call refresh()
 * themselves, which rebuilds at once, so they need no message loop. The last test leaves the
 * rebuild to the model and pumps the loop, because edits to the song trees reach the chart
 * asynchronously. The fixture owns the trees, the neighbours holding transpose and settings, and a
 * listener whose counters add up over a whole test.
 */
#include "music/SongSheetDataModel.h"
#include "support/TestModelNeighbours.h"
#include "core/Identifiers.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
    // One marker shape serves chords, time signatures, sections and text rows; which list it is
    // appended to decides its meaning. The colour is stored as a hex ARGB string, not a number.
    juce::ValueTree marker (double start, double end, const juce::String& text, const char* colour = "ff336699")
    {
        juce::ValueTree m (IDs::Marker);
        m.setProperty (IDs::startTime, start, nullptr);
        m.setProperty (IDs::endTime, end, nullptr);
        m.setProperty (IDs::markerText, text, nullptr);
        m.setProperty (IDs::markerColor, colour, nullptr);
        return m;
    }

    // The counts are running totals, so a test that wants the effect of one step must reset them
    // or compare with the previous total.
    struct Counter : SongSheetDataModel::Listener
    {
        int rebuilt = 0, collapses = 0, zooms = 0, childChanges = 0;
        void songSheetRebuilt (SongSheetDataModel&) override { ++rebuilt; }
        void sectionCollapseChanged (SongSheetDataModel&) override { ++collapses; }
        void zoomChanged (SongSheetDataModel&) override { ++zooms; }
        void songTreeChildChanged (SongSheetDataModel&, juce::ValueTree&, bool) override { ++childChanges; }
    };

    class SongSheetTest : public MessageLoopTest
    {
    protected:
        SongSheetTest()
        {
            // The child lists have to exist before setBars and addChord run, since both look them
            // up by type and getChildWithName gives an invalid tree when there is none. Time
            // signatures and text markers sit directly under their roots and need no such list.
            beats.appendChild (juce::ValueTree (IDs::BeatTimings), nullptr);
            tonal.appendChild (juce::ValueTree (IDs::Chords), nullptr);
            sectionsRoot.appendChild (juce::ValueTree (IDs::SectionTimings), nullptr);
            // settings is a reference into the neighbours, so this replaces their tree rather than
            // a local one. The zoom test reads the stored level back through it.
            settings = juce::ValueTree (IDs::SongSheet);
            // This also schedules a rebuild on the message loop. It stays pending while a test
            // does not pump the loop, which is why a single refresh() gives a rebuilt count of
            // exactly 1.
            sheet.setSongTrees (beats, tonal, timeSigs, sectionsRoot, text1, text2);
            sheet.addListener (&counter);
        }
        // The counter is declared after the sheet and so is destroyed first; unregistering here
        // keeps the sheet from holding a pointer to a dead listener.
        ~SongSheetTest() override { sheet.removeListener (&counter); }

        // Replaces the whole bar list, numbering the bars from 0: times { 0, 2, 4 } get bars 0, 1
        // and 2. The chart itself is stale until refresh() or the message loop rebuilds it.
        void setBars (std::initializer_list<double> times, double length)
        {
            auto list = beats.getChildWithName (IDs::BeatTimings);
            list.removeAllChildren (nullptr);
            int n = 0;
            for (auto t : times)
            {
                juce::ValueTree b (IDs::BarBeat);
                b.setProperty (IDs::time, t, nullptr);
                b.setProperty (IDs::bar, n++, nullptr);
                list.appendChild (b, nullptr);
            }
            // The length is a plain field written directly, without going through
            // audioSourceChanged, so a test calling refresh() must do so after setBars.
            sheet.songLength = length;
        }

        void addChord (double start, double end, const char* label)
        {
            tonal.getChildWithName (IDs::Chords).appendChild (marker (start, end, label), nullptr);
        }

        // Gives the times after the model has snapped or split the chords, not the stored marker
        // times. The index is unchecked, so the bar must exist after the last refresh.
        std::vector<double> chordTimes (size_t bar) const
        {
            std::vector<double> v;
            for (const auto& c : sheet.bars[bar].chords)
                v.push_back (c.time);
            return v;
        }

        juce::ValueTree beats { IDs::Beats }, tonal { IDs::Tonal }, timeSigs { IDs::TimeSigs },
                        sectionsRoot { IDs::Sections }, text1 { "Lyrics" }, text2 { "Notes" };
        // Must be declared before the two references bound to its fields and before the sheet,
        // which is constructed from it.
        TestSongSheetNeighbours neighbours;
        int& transpose = neighbours.transpose;
        juce::ValueTree& settings = neighbours.settings;
        SongSheetDataModel sheet { neighbours };
        Counter counter;
    };
}

TEST_F (SongSheetTest, LastRowEndsAtTheSongEnd)
{
    setBars ({ 0, 2, 4 }, 6);
    addChord (0, 6, "C:maj");
    sheet.refresh();
    ASSERT_EQ (sheet.bars.size(), 3u);
    // The last row carries the song length of 6 s instead of its own bar line at 4 s.
    EXPECT_DOUBLE_EQ (sheet.bars[2].time, 6.0);
    EXPECT_EQ (sheet.bars[2].kind, 3);
    EXPECT_EQ (sheet.bars[0].kind, 0);
    EXPECT_EQ (sheet.bars[1].bar, 1);
    EXPECT_EQ (sheet.bars[0].chords.size(), 1u);
    EXPECT_EQ (sheet.bars[1].chords.size(), 1u);
    EXPECT_TRUE (sheet.bars[2].chords.empty());
    EXPECT_TRUE (sheet.hasChords);
    // The literal does not fit a signed int, so the cast turns it into the same negative bit
    // pattern the model stores.
    EXPECT_EQ (sheet.bars[0].chords[0].colour, (int) 0xff336699);
    EXPECT_EQ (sheet.key, "C");          // no key stored
    EXPECT_FLOAT_EQ (sheet.avgBpm, 100.0f);
    EXPECT_EQ (counter.rebuilt, 1);
}

TEST_F (SongSheetTest, ChordsNearABarLineBelongToTheNextBar)
{
    setBars ({ 0, 2, 4, 6 }, 6);
    // The chord starts 0.03 s before the line at 2 s, so it is snapped to 2.0 and leaves bar 0
    // empty. It lasts until 5 s, past the line at 4 s, so bar 2 shows it again with that bar's
    // start as its time.
    addChord (1.97, 5, "G:maj");
    sheet.refresh();
    EXPECT_TRUE (sheet.bars[0].chords.empty());
    EXPECT_EQ (chordTimes (1), (std::vector<double> { 2.0 }));
    EXPECT_EQ (chordTimes (2), (std::vector<double> { 4.0 }));
}

TEST_F (SongSheetTest, SpanningChordsAcrossBars)
{
    setBars ({ 0, 2, 4 }, 4);
    // A:min crosses the line at 2 s and is repeated there, ahead of E:7 at 3 s in the same bar.
    addChord (0, 3, "A:min");
    addChord (3, 4, "E:7");
    sheet.refresh();
    EXPECT_EQ (chordTimes (0), (std::vector<double> { 0.0 }));
    EXPECT_EQ (chordTimes (1), (std::vector<double> { 2.0, 3.0 }));

    // With spanning off a chord appears only in the bar where it starts, so bar 1 loses the repeat
    // at 2.0. The flag takes effect at the next refresh.
    sheet.spanChordsAcrossBars = false;
    sheet.refresh();
    EXPECT_EQ (chordTimes (0), (std::vector<double> { 0.0 }));
    EXPECT_EQ (chordTimes (1), (std::vector<double> { 3.0 }));
}

TEST_F (SongSheetTest, ChordsAreShownTransposed)
{
    setBars ({ 0, 2, 4 }, 4);
    addChord (0, 2, "F#:min7/b3");
    tonal.getChildWithName (IDs::Chords).appendChild ([] { juce::ValueTree m (IDs::Marker); m.setProperty (IDs::startTime, 2.0, nullptr); m.setProperty (IDs::endTime, 4.0, nullptr); return m; }(), nullptr);
    transpose = 2;
    sheet.refresh();
    // Two semitones above F# is spelled with a flat, Ab. The rest of the label stays as it was,
    // because the bass b3 is a degree relative to the root.
    EXPECT_EQ (sheet.bars[0].chords[0].label, "Ab:min7/b3");
    EXPECT_EQ (sheet.bars[1].chords.back().label, "N");  // a marker without text is no chord
}

TEST_F (SongSheetTest, TimeSignaturesAndBeatCells)
{
    setBars ({ 0, 2, 4, 6, 8, 10, 12 }, 12);
    // The bars starting at 0, 2, 4 and 6 s fall under 3/4; the one at 8 s, where both markers
    // meet, takes the later 6/8.
    timeSigs.appendChild (marker (0, 8, "3/4"), nullptr);
    timeSigs.appendChild (marker (8, 12, "6/8"), nullptr);
    sheet.refresh();
    for (size_t b = 0; b < 4; ++b)
    {
        EXPECT_EQ (sheet.bars[b].numerator, 3);
        EXPECT_EQ (sheet.bars[b].beatCells, 3);
    }
    EXPECT_EQ (sheet.bars[4].numerator, 6);
    EXPECT_EQ (sheet.bars[4].denominator, 8);
    EXPECT_EQ (sheet.bars[4].beatCells, 2);

    struct Case { const char* text; int numerator, denominator, cells; };
    // Cells equal the numerator for halves and quarters, but are fewer for eighths and sixteenths:
    // 9/8 gives 4 and 12/16 gives 2. The sheet also reads odd texts differently from
    // TimeSignatureDataModel::parseMarker: "3/" is 4/4 here and 3/4 there, "0/4" is 4/4 here and
    // not raised to one beat.
    const Case cases[] = {
        { "12/16", 12, 16, 2 }, { "9/8", 9, 8, 4 }, { "7/2", 7, 2, 7 }, { "17/8", 17, 8, 4 }, { "5/8", 5, 8, 2 },
        { "4", 4, 4, 4 }, { "3/", 4, 4, 4 },
        // Not two numbers: common time rather than a zero-beat bar.
        { "x/4", 4, 4, 4 }, { "0/4", 4, 4, 4 }, { "3/0", 4, 4, 4 }, { "300/4", 4, 4, 4 },
    };
    timeSigs.removeAllChildren (nullptr);
    timeSigs.appendChild (marker (0, 12, ""), nullptr);
    for (const auto& c : cases)
    {
        timeSigs.getChild (0).setProperty (IDs::markerText, c.text, nullptr);
        sheet.refresh();
        EXPECT_EQ (sheet.bars[3].numerator, c.numerator) << c.text;
        EXPECT_EQ (sheet.bars[3].denominator, c.denominator) << c.text;
        EXPECT_EQ (sheet.bars[3].beatCells, c.cells) << c.text;
    }
}

TEST_F (SongSheetTest, BarIndexAt)
{
    // Nothing has been rebuilt yet, so there is no row to return.
    EXPECT_EQ (sheet.barIndexAt (1.0), -1);
    setBars ({ 0, 2, 4 }, 4);
    sheet.refresh();
    // A time slightly before a line already counts as the next bar: 1.97 gives 1 and 3.96 gives 2.
    // Times past the end stay on the last row, as 10.0 does.
    const std::pair<double, int> cases[] = { { 1.97, 1 }, { 2.06, 1 }, { 3.0, 1 }, { 10.0, 2 }, { 0.0, 0 }, { 0.04, 0 }, { 3.96, 2 } };
    for (const auto& [t, index] : cases)
        EXPECT_EQ (sheet.barIndexAt (t), index) << t;
}

TEST_F (SongSheetTest, SectionsMarkTheirLastBars)
{
    setBars ({ 0, 2, 4, 6, 8 }, 10);
    auto list = sectionsRoot.getChildWithName (IDs::SectionTimings);
    list.appendChild (marker (0, 4, "Intro"), nullptr);
    // The leading # is accepted and gives the same ARGB value as the bare hex form.
    list.appendChild (marker (4, 10, "Verse", "#ff00ff00"), nullptr);
    list.getChild (1).setProperty (IDs::collapsed, true, nullptr);
    sheet.refresh();
    ASSERT_EQ (sheet.sections.size(), 2u);
    EXPECT_EQ (sheet.sections[0].label, "Intro");
    EXPECT_EQ (sheet.sections[0].startBar, 0);
    // endBar is the row where the section stops: Intro ends at 4 s, the start of bar 2, so its own
    // last bar is 1 and that one gets kind 2. Verse ends with the song and stops at the last row,
    // 4.
    EXPECT_EQ (sheet.sections[0].endBar, 2);
    EXPECT_EQ (sheet.sections[1].endBar, 4);
    EXPECT_TRUE (sheet.sections[1].collapsed);
    EXPECT_EQ (sheet.sections[1].colour, (int) 0xff00ff00);
    EXPECT_EQ (sheet.bars[1].kind, 2);
    EXPECT_EQ (sheet.bars[3].kind, 3);
    EXPECT_EQ (sheet.bars[4].kind, 3);

    // Sub-sections stand in when there are no main sections.
    sectionsRoot.removeAllChildren (nullptr);
    // The SectionTimings child has been removed altogether, not merely emptied, before the
    // sub-sections take its place.
    juce::ValueTree subs (IDs::SubSectionTimings);
    subs.appendChild (marker (0, 10, "Whole"), nullptr);
    sectionsRoot.appendChild (subs, nullptr);
    sheet.refresh();
    ASSERT_EQ (sheet.sections.size(), 1u);
    EXPECT_EQ (sheet.sections[0].label, "Whole");
}

TEST_F (SongSheetTest, CollapseAndExpandAll)
{
    setBars ({ 0, 2, 4 }, 6);
    auto list = sectionsRoot.getChildWithName (IDs::SectionTimings);
    for (int i = 0; i < 3; ++i)
        list.appendChild (marker (i * 2, i * 2 + 2, "S"), nullptr);
    sectionsRoot.setProperty (IDs::RestoreCollapsed, 1, nullptr);
    sheet.refresh();

    sheet.collapseAllSections();
    // Listeners hear once for each section whose state changed, not once for the whole call.
    EXPECT_EQ (counter.collapses, 3);
    EXPECT_TRUE ((bool) list.getChild (2)[IDs::collapsed]);
    sheet.collapseAllSections();
    EXPECT_EQ (counter.collapses, 3);  // nothing changed
    sheet.expandAllSections();
    EXPECT_EQ (counter.collapses, 6);
    EXPECT_FALSE ((bool) list.getChild (0)[IDs::collapsed]);
    // Expanding everything also resets the stored RestoreCollapsed value, set to 1 above, to -1.
    EXPECT_EQ ((int) sectionsRoot[IDs::RestoreCollapsed], -1);

    sheet.setSectionCollapsed (7, true);  // no such row
    EXPECT_EQ (counter.collapses, 6);
}

TEST_F (SongSheetTest, ZoomIsClampedAndStored)
{
    sheet.setZoomLevel (250);
    EXPECT_EQ (sheet.zoomLevel, 200);
    EXPECT_EQ ((int) settings[IDs::ZoomLevel], 200);
    // 250 was already held at 200, so setting 200 changes nothing and sends no notice. The range
    // runs from 10 to 200.
    sheet.setZoomLevel (200);
    EXPECT_EQ (counter.zooms, 1);
    sheet.setZoomLevel (1);
    EXPECT_EQ (sheet.zoomLevel, 10);
    EXPECT_EQ (counter.zooms, 2);
}

TEST_F (SongSheetTest, TextRows)
{
    setBars ({ 0, 2 }, 4);
    text1.appendChild (marker (1.5, 2, "Hello"), nullptr);
    text2.appendChild (marker (3, 4, "Note", "ffff0000"), nullptr);
    sheet.refresh();
    ASSERT_EQ (sheet.textRows1.size(), 1u);
    EXPECT_EQ (sheet.textRows1[0].text, "Hello");
    EXPECT_DOUBLE_EQ (sheet.textRows1[0].time, 1.5);
    ASSERT_EQ (sheet.textRows2.size(), 1u);
    EXPECT_EQ (sheet.textRows2[0].colour, (int) 0xffff0000);

    // Without bars the text rows keep what they had.
    setBars ({}, 4);
    // The marker is taken out so that a rebuilt list would be empty; the one remaining row shows
    // that the old list was left alone.
    text1.removeAllChildren (nullptr);
    sheet.refresh();
    EXPECT_EQ (sheet.textRows1.size(), 1u);
    EXPECT_TRUE (sheet.bars.empty());
}

TEST_F (SongSheetTest, ABurstOfChangesGivesOneRebuild)
{
    // The pending rebuild has to run before the counters are cleared, or it would be counted as
    // part of the burst.
    runUntil ([this] { return counter.rebuilt > 0; });  // the one scheduled by setSongTrees
    counter.rebuilt = 0;
    counter.childChanges = 0;

    setBars ({ 0, 2, 4 }, 6);  // several child and property changes at once
    addChord (0, 6, "C:maj");
    tonal.setProperty (IDs::Key, "Eb", nullptr);
    // Three bars and one chord make four child changes, reported synchronously. The rebuild is
    // not: its count is still 0 until the loop runs.
    EXPECT_GE (counter.childChanges, 4);
    EXPECT_EQ (counter.rebuilt, 0);
    ASSERT_TRUE (runUntil ([this] { return counter.rebuilt > 0; }));
    // Keeps the loop running after the first rebuild so that a second one would have time to show
    // up.
    runFor (120);
    EXPECT_EQ (counter.rebuilt, 1);
    EXPECT_EQ (sheet.key, "Eb");
    EXPECT_EQ (sheet.bars.size(), 3u);

    // Bar flags and snapping do not change the chart.
    beats.getChildWithName (IDs::BeatTimings).getChild (1).setProperty (IDs::addedBar, true, nullptr);
    beats.setProperty (IDs::Snapping, 3, nullptr);
    runFor (120);
    EXPECT_EQ (counter.rebuilt, 1);

    // The last argument becomes the song length, so the last row moves from 6 to 9 s once the
    // scheduled rebuild has run.
    sheet.audioSourceChanged (nullptr, false, 0, 9.0);  // as the audio model reports a new source
    ASSERT_TRUE (runUntil ([this] { return counter.rebuilt > 1; }));
    EXPECT_DOUBLE_EQ (sheet.bars.back().time, 9.0);
}
