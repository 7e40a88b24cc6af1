/*
 * Exercises the lyric model from import to export: LRC or plain text goes in, marker nodes with
 * start, end, text and colour come out in a ValueTree, and the tests read that tree back. Song
 * binds a fresh model to its own tree and undo history and attaches a Recorder, so a test can
 * compare the tree, the undo steps and the notifications after one call. Later tests drive the
 * current line with playhead times, export the lyrics again, and import from files that cannot be
 * read.
 */
#include "core/Identifiers.h"
#include "support/TestTransportHost.h"
#include "support/TestLyricHost.h"
#include "support/TestModelNeighbours.h"
#include "document/MarkerLabelSet.h"
#include "lyrics/LyricDataModel.h"
#include "music/SectionsDataModel.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Keeps what the model reports. The counters only grow, so tests either compare with an
    // earlier value or clear the vectors before the step they look at.
    struct Recorder : LyricDataModel::Listener
    {
        void lyricsReplaced (LyricDataModel&, juce::ValueTree&, juce::UndoManager* um) override
        {
            ++replaced;
            lastUndoManager = um;
        }
        // A ValueTree is a reference to shared data, so the stored entry still identifies the node
        // that changed and can be compared with a child of the lyric tree.
        void lyricTreeChanged (LyricDataModel&, juce::ValueTree& changed) override { changedTrees.push_back (changed); }
        void currentLineChanged (int index) override { lineChanges.push_back (index); }

        int replaced = 0;
        juce::UndoManager* lastUndoManager = nullptr;
        std::vector<juce::ValueTree> changedTrees;
        std::vector<int> lineChanges;
    };

    // A model bound to a song's lyric tree with its own undo history.
    struct Song
    {
        // The transport and sections are optional and must outlive the Song, so tests that pass
        // them declare them first.
        explicit Song (TransportModel* transport = nullptr, SectionsDataModel* sections = nullptr)
            : model { host, transport, nullptr, sections }
        {
            model.setLyricTree (lyric, &undo);
            model.addListener (&recorder);
        }
        ~Song() { model.removeListener (&recorder); }

        struct Line
        {
            float start, end;
            juce::String text;
        };
        // Reads the tree rather than asking the model, so the raw stored times are seen, including
        // an end that lies before its start. Times are narrowed to float to match the expected
        // values.
        std::vector<Line> lines() const
        {
            std::vector<Line> out;
            for (const auto& m : lyric)
                out.push_back ({ (float) (double) m[IDs::startTime], (float) (double) m[IDs::endTime],
                                 m[IDs::markerText].toString() });
            return out;
        }
        juce::StringArray texts() const
        {
            juce::StringArray out;
            for (const auto& m : lyric)
                out.add (m[IDs::markerText].toString());
            return out;
        }

        // The host is declared before the model because the model's constructor receives it.
        // Members are destroyed in reverse, so the tree, the undo manager and the host are still
        // there when the model goes.
        juce::UndoManager undo;
        juce::ValueTree lyric { IDs::Lyric };
        TestLyricHost host;
        LyricDataModel model;
        Recorder recorder;
    };
}

TEST (LyricDataModel, LrcLinesAndTagsAreReadAsWritten)
{
    struct Case
    {
        const char* lrc;
        std::vector<std::pair<float, const char*>> lines;
    };
    // A "..." filler at 0 s is put in front when the first timed line starts later. The digits of
    // a fraction set its scale: .5, .50 and .500 are all half a second, while .05 is a twentieth.
    // Lines keep the order of the text, not of their times, so B at 20 s stays before A at 10 s,
    // and a lone \r ends a line just as \r\n does. With a song of 100 s, 61:39 is 3699 s and just
    // within the limit of 3700 s.
    const Case cases[] = {
        { "[00:12.34]", { { 0.0f, "..." }, { 12.34f, "..." } } },                        // tag alone is a filler
        { "[00:00.00]Go\n[00:07.00]On", { { 0.0f, "Go" }, { 7.0f, "On" } } },           // no filler before 0 s
        { "[00:07.00]Late", { { 0.0f, "..." }, { 7.0f, "Late" } } },
        { "[00:10.00][00:20.00]Chorus", { { 0.0f, "..." }, { 10.0f, "[00:20.00]Chorus" } } },
        { "[00:01.5]a\n[00:01.50]b\n[00:01.500]c\n[00:01.05]d",                           // fraction by its digits
          { { 0.0f, "..." }, { 1.5f, "a" }, { 1.5f, "b" }, { 1.5f, "c" }, { 1.05f, "d" } } },
        { "[01:23]no time\n[a[b]c]\n[xx:yy]\n[02:00.00]   words  ", { { 0.0f, "..." }, { 120.0f, "words" } } },
        { "[00:20.00]B\r[00:10.00]A\r\n[-1:00.00]neg", { { 0.0f, "..." }, { 20.0f, "B" }, { 10.0f, "A" } } },
        { "  \n\t\n", {} },
        // A time far beyond the song is an error line; an hour past its end is still a time.
        { "[18446744073709551616:14.75]\n[00:02.00]ok", { { 0.0f, "..." }, { 2.0f, "ok" } } },
        { "[99999:00.00]far\n[00:01.00]a\n[61:39.00]late", { { 0.0f, "..." }, { 1.0f, "a" }, { 3699.0f, "late" } } },
    };
    for (const auto& c : cases)
    {
        // Each case gets a new song, so no line or tag of an earlier case can show up in it.
        Song song;
        song.model.ImportLrcLyrics (c.lrc, 100.0f);
        const auto lines = song.lines();
        // The loop below indexes both lists with one counter, so a differing size has to end the
        // test here.
        ASSERT_EQ (lines.size(), c.lines.size()) << c.lrc;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            EXPECT_FLOAT_EQ (lines[i].start, c.lines[i].first) << c.lrc << " line " << i;
            EXPECT_EQ (lines[i].text, c.lines[i].second) << c.lrc << " line " << i;
        }
    }
}

// Only times that are nowhere near the song are refused: with the song's
// length unknown, lines of up to a day are taken.
TEST (LyricDataModel, TimesFarBeyondTheSongAreRefused)
{
    // The limit is the song length plus 3600 s, and the limit itself is allowed: 61:40.00 is 3700
    // s for a 100 s song, and one hundredth more is refused. Without a length the limit is a day:
    // 1439:59 is 86399 s, 1440:01 is 86401 s.
    const struct
    {
        float songLength;
        const char* lrc;
        bool taken;
    } cases[] {
        { 100.0f, "[61:40.00]at an hour past the end", true },
        { 100.0f, "[61:40.01]just over", false },
        { 100.0f, "[18446744073709551616:14.75]", false },
        { 0.0f, "[1439:59.00]a day without a song", true },
        { 0.0f, "[1440:01.00]over a day", false },
    };
    for (const auto& c : cases)
    {
        Song song;
        // This line starts at 0 s and so gets no filler, which leaves one line. A case that is
        // taken gives two, the filler and its own line, so the count shows which lyric is in the
        // tree.
        song.model.ImportLrcLyrics ("[00:00.00]kept", 10.0f);
        EXPECT_EQ (song.model.ImportLrcLyrics (c.lrc, c.songLength), c.taken) << c.lrc;
        if (c.taken)
            EXPECT_EQ (song.texts().size(), 2) << c.lrc;
        else
            EXPECT_EQ (song.texts(), juce::StringArray ({ "kept" })) << c.lrc;
    }
}

TEST (LyricDataModel, LrcHeaderValuesAreStoredUntrimmedAndNeverMoveLines)
{
    Song song;
    // The blank in "[ar: Someone]" belongs to the value. The offset is only stored as text: the
    // line at 5 s stays there and is not moved by 500 ms. It has index 1 because the filler comes
    // first.
    EXPECT_TRUE (song.model.ImportLrcLyrics ("[ti:Title]\n[ar: Someone]\n[al:Album]\n[au:Writer]\n[length:03:20]\n"
                                             "[offset:+500]\n[by:Maker]\n[xx:other]\n[00:05.00]First",
                                             60.0f));
    EXPECT_EQ (song.model.title.get(), "Title");
    EXPECT_EQ (song.model.artist.get(), " Someone");
    EXPECT_EQ (song.model.album.get(), "Album");
    EXPECT_EQ (song.model.lyricAuthor.get(), "Writer");
    EXPECT_EQ (song.model.length.get(), "03:20");
    EXPECT_EQ (song.model.offset.get(), "+500");
    EXPECT_FLOAT_EQ (song.lines()[1].start, 5.0f);
    EXPECT_FALSE (song.lyric.hasProperty ("by"));
}

TEST (LyricDataModel, EveryLineEndsWhereTheNextStartsAndTheLastAtTheSongEnd)
{
    Song song;
    // The stored lines are the filler 0 to 2, a 2 to 5, b 5 to 3 and c 3 to 50, as each end is
    // copied from the next line's start even when that is earlier.
    song.model.ImportLrcLyrics ("[00:02.00]a\n[00:05.00]b\n[00:03.00]c", 50.0f);
    const auto lines = song.lines();
    ASSERT_EQ (lines.size(), 4u);
    EXPECT_FLOAT_EQ (lines[0].end, 2.0f);
    EXPECT_FLOAT_EQ (lines[1].end, 5.0f);
    EXPECT_FLOAT_EQ (lines[2].end, 3.0f);   // out of order: the line has zero length
    EXPECT_FLOAT_EQ (lines[3].end, 50.0f);
    // The tree keeps the end of 3 s for b, but getLineTimes does not let an end fall before its
    // start and gives 5 to 5. Indexes outside 0 to 3 give a pair of zeros.
    EXPECT_EQ (song.model.getLineTimes (2), std::make_pair (5.0f, 5.0f));
    EXPECT_EQ (song.model.getLineTimes (4), std::make_pair (0.0f, 0.0f));
    EXPECT_EQ (song.model.getLineTimes (-1), std::make_pair (0.0f, 0.0f));

    song.model.ImportLrcLyrics ("[00:00.00]only", 0.0f);
    EXPECT_EQ (song.model.getLineTimes (0), std::make_pair (0.0f, 0.0f));
}

TEST (LyricDataModel, AFourthBadLineAbandonsTheImportAndKeepsEverything)
{
    Song song;
    song.model.ImportLrcLyrics ("[ti:Old]\n[00:01.00]kept", 30.0f);
    // Taken after an import that worked, so it holds the filler and "kept", the state that each
    // refused import below has to leave behind.
    const auto before = song.texts();

    // Three bad lines are skipped.
    EXPECT_TRUE (song.model.ImportLrcLyrics ("words\n[00:01.00\n[]\n[00:02.00]ok", 30.0f));
    // The plain words, the tag without a closing bracket and the empty tag are the three bad
    // lines. The old lyric is replaced by the one good line and its filler.
    EXPECT_EQ (song.texts(), juce::StringArray ({ "...", "ok" }));

    // The import above succeeded and replaced the lyric, so the starting state has to be built
    // again.
    song.model.ImportLrcLyrics ("[ti:Old]\n[00:01.00]kept", 30.0f);
    // The fourth bad line comes last, after a good title and a good timed line. Both must be
    // dropped, so nothing may be written to the model before the whole text has been read.
    EXPECT_FALSE (song.model.ImportLrcLyrics ("[ti:New]\n[00:03.00]x\nbad\n[00:04.00\n[]\nbad again", 30.0f));
    EXPECT_EQ (song.texts(), before);
    EXPECT_EQ (song.model.title.get(), "Old");   // tags of a failed import are not applied

    // A text without one timed line is no lyric at all: the song keeps its own.
    for (const char* text : { "[ti:New]\nplain words", "[ar:Someone]", "[this is not a time tag\n]]]][[[" })
    {
        // None of these texts has four lines, so it is the lack of a timed line that refuses them,
        // not the count of bad ones.
        EXPECT_FALSE (song.model.ImportLrcLyrics (text, 30.0f)) << text;
        EXPECT_EQ (song.texts(), before) << text;
        EXPECT_EQ (song.model.title.get(), "Old") << text;
    }
}

TEST (LyricDataModel, AnImportIsOneUndoStepAndTellsTheListeners)
{
    Song song;
    song.model.ImportLrcLyrics ("[00:01.00]one\n[00:02.00]two", 10.0f);
    // A plain assignment would refer to the same tree and change along with it, so the comparison
    // needs a real copy.
    const auto first = song.lyric.createCopy();
    // Closes the first import's transaction, so that the undo below can take back the second
    // import alone.
    song.undo.beginNewTransaction();

    const int replacedBefore = song.recorder.replaced;
    song.model.ImportTextLyrics ("other\nwords", 10.0f);
    EXPECT_EQ (song.recorder.replaced, replacedBefore + 1);
    EXPECT_EQ (song.recorder.lastUndoManager, &song.undo);
    EXPECT_EQ (song.undo.getUndoDescription(), "Import Lyrics");

    ASSERT_TRUE (song.undo.undo());
    EXPECT_TRUE (song.lyric.isEquivalentTo (first));
    EXPECT_EQ (song.undo.getUndoDescription(), "Import Lyrics");   // the first import, not a part of the second

    // An empty text clears the lyrics in one step too.
    song.undo.beginNewTransaction();
    // The result is false although the lyrics are cleared. A false result therefore does not mean
    // that the tree is unchanged: text without a usable time keeps the old lines, empty text
    // removes them.
    EXPECT_FALSE (song.model.ImportLrcLyrics ({}, 10.0f));
    EXPECT_EQ (song.lyric.getNumChildren(), 0);
    song.undo.undo();
    EXPECT_TRUE (song.lyric.isEquivalentTo (first));
}

TEST (LyricDataModel, WithoutASongImportsWorkWithoutUndo)
{
    TestLyricHost host;
    // setLyricTree is not called here, so the import goes into the tree the model starts with.
    LyricDataModel model { host, nullptr, nullptr, nullptr };
    Recorder recorder;
    model.addListener (&recorder);
    EXPECT_TRUE (model.ImportLrcLyrics ("[00:01.00]line", 10.0f));
    EXPECT_EQ (model.tree.getNumChildren(), 2);
    EXPECT_EQ (recorder.lastUndoManager, nullptr);
    // The recorder is declared after the model and is destroyed first, so it has to be detached
    // before the scope ends.
    model.removeListener (&recorder);
}

TEST (LyricDataModel, ImportedLinesTakeTheLyricLabelColours)
{
    // The filler takes the colour of the label with its own text, "...", and "line" has no label
    // of that name and falls back to "<default>".
    juce::ValueTree labels (IDs::LyricLabelSet);
    labels.appendChild (juce::ValueTree (IDs::Label, { { IDs::name, "..." }, { IDs::color, "FF112233" } }), nullptr);
    labels.appendChild (juce::ValueTree (IDs::Label, { { IDs::name, "<default>" }, { IDs::color, "FF445566" } }), nullptr);
    auto set = std::make_shared<MarkerLabelSet> (labels);

    Song song;
    // The colour is stored in each marker during the import, so the label set must be in place
    // before it.
    song.host.labelSet = set;
    song.model.ImportLrcLyrics ("[00:01.00]line", 10.0f);
    // Both sides are compared in upper case, since the case of the hex digits does not matter
    // here.
    EXPECT_EQ (song.lyric.getChild (0)[IDs::markerColor].toString().toUpperCase(), "FF112233");
    EXPECT_EQ (song.lyric.getChild (1)[IDs::markerColor].toString().toUpperCase(), "FF445566");
}

TEST (LyricDataModel, PlainTextIsSpreadOverTheSong)
{
    Song song;
    juce::StringArray text;
    for (int i = 0; i < 19; ++i)
        text.add ("line " + juce::String (i));
    // The times fit a margin of 5 s at each end: (200 - 10) / 19 gives 10 s a line, so the lines
    // start at 5, 15 and so on up to 185, and the last one ends at 195. Fillers cover both
    // margins, which makes 21 lines.
    song.model.ImportTextLyrics (text.joinIntoString ("\n"), 200.0f);
    const auto lines = song.lines();
    ASSERT_EQ (lines.size(), 21u);
    EXPECT_EQ (lines[0].text, "...");
    EXPECT_FLOAT_EQ (lines[0].end, 5.0f);
    EXPECT_FLOAT_EQ (lines[1].start, 5.0f);
    EXPECT_FLOAT_EQ (lines[2].start, 15.0f);
    EXPECT_NEAR (lines[19].start, 185.0f, 1e-3f);
    EXPECT_NEAR (lines[19].end, 195.0f, 1e-3f);
    EXPECT_EQ (lines[20].text, "...");
    EXPECT_FLOAT_EQ (lines[20].end, 200.0f);

    // Blank lines drop out, surrounding spaces stay, a leading filler is not doubled, length 0 means 180 s.
    song.model.ImportTextLyrics ("...\r\n A \r\n\r\n   \rB", 0.0f);
    EXPECT_EQ (song.texts(), juce::StringArray ({ "...", " A ", "B", "..." }));
    // The text's own "..." counts as one of three lines and starts at 0 s, so A begins after one
    // share of (180 - 10) / 3, about 56.67 s.
    EXPECT_NEAR (song.lines()[1].start, 170.0f / 3.0f, 1e-3f);
    EXPECT_FLOAT_EQ (song.lines().back().end, 180.0f);

    song.model.ImportTextLyrics ("x\n...", 100.0f);
    EXPECT_EQ (song.texts(), juce::StringArray ({ "...", "x", "..." }));   // no filler after a final filler

    // Text of nothing but blanks counts as empty and clears the lyrics.
    song.model.ImportTextLyrics ("  \n", 100.0f);
    EXPECT_EQ (song.lyric.getNumChildren(), 0);
}

TEST (LyricDataModel, LrcExportRoundsToHundredthsAndReadsBack)
{
    Song song;
    song.model.title = "Song";
    song.model.artist = "Band\nName";
    song.model.length = "03:00";
    song.model.offset = "100";
    // Each pair is a start time and the LRC line it must give. 59.996 s rounds up to 60.00 and has
    // to carry into the minutes, giving 01:00.00 and not 00:60.00. Minutes run on past 99 instead
    // of turning into hours: 7380 s is 123 minutes.
    const std::pair<float, const char*> times[] = { { 0.0f, "[00:00.00] ..." },       { 5.07f, "[00:05.07] a" },
                                                    { 221.5f, "[03:41.50] b" },       { 59.996f, "[01:00.00] c" },
                                                    { 7380.0f, "[123:00.00] d" },     { 83.45f, "[01:23.45] two\r\nrows" } };
    juce::StringArray expected { "[ti:Song]", "[ar:Band Name]", "[re:Tune Forge]" };
    for (const auto& [t, text] : times)
    {
        // The part after the first blank becomes the marker text, so one string serves as both
        // input and expected output.
        const auto words = juce::String (text).fromFirstOccurrenceOf (" ", false, false);
        song.lyric.appendChild (juce::ValueTree (IDs::Marker, { { IDs::startTime, t }, { IDs::markerText, words } }), nullptr);
        expected.add (juce::String (text).replace ("\r\n", "  "));
    }
    const auto lrc = song.model.ExportLrc();
    // The length and offset set above are not written. A line break inside a value would split the
    // LRC line, so it becomes a blank, and \r\n becomes two.
    EXPECT_EQ (lrc, expected.joinIntoString ("\n") + "\n");

    Song copy;
    // The first line starts at 0 s, so reading back adds no filler and the six lines keep their
    // indexes.
    EXPECT_TRUE (copy.model.ImportLrcLyrics (lrc, 8000.0f));
    const auto lines = copy.lines();
    ASSERT_EQ (lines.size(), 6u);
    EXPECT_FLOAT_EQ (lines[3].start, 60.0f);
    EXPECT_FLOAT_EQ (lines[5].start, 83.45f);
    EXPECT_EQ (lines[5].text, "two  rows");
    EXPECT_EQ (copy.model.artist.get(), "Band Name");
}

TEST (LyricDataModel, TextExportPutsSectionHeadingsBesideTheirLines)
{
    TestSectionsModel sections;
    Song song { nullptr, &sections };
    song.model.ImportLrcLyrics ("[00:00.00]l0\n[00:10.00]l1\n[00:20.00]l2\n[00:30.00]l3\n[00:40.00]l4", 50.0f);
    EXPECT_EQ (song.model.ExportText (false), "l0\nl1\nl2\nl3\nl4");

    juce::ValueTree list (IDs::SectionTimings);
    // Verse at 36 s lies past 35 s, the middle of l3, and Outro at 41 s lies before 45 s, the
    // middle of l4. Both headings therefore land between l3 and l4, and a heading gets a blank
    // line ahead of it unless it opens the text.
    for (const auto& [name, start] : { std::pair { "Intro", 2.0 }, std::pair { "Verse", 36.0 }, std::pair { "Outro", 41.0 } })
        list.appendChild (juce::ValueTree (IDs::Marker, { { IDs::markerText, name }, { IDs::startTime, start } }), nullptr);
    sections.setSectionTimings (list, nullptr);

    // Intro lies in the first half of l0: before it. Verse is in the second half of l3: after it.
    EXPECT_EQ (song.model.ExportText (true), "[Intro]\nl0\nl1\nl2\nl3\n\n[Verse]\n\n[Outro]\nl4");
}

TEST (LyricDataModel, TheCurrentLineFollowsThePlayhead)
{
    TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, noLoopGrids(), noLoopGrids(), noLoopGrids() };
    Song song { &transport };
    song.model.ImportLrcLyrics ("[00:02.00]a\n[00:04.00]b\n[00:06.00]c", 8.0f);   // lines: filler, a, b, c

    // A start belongs to its own line, so 4.0 s selects b and not a. Past the last end at 8 s the
    // index falls back to 0, and the later steps go backwards as well as forwards.
    const std::pair<double, int> steps[] = { { 2.5, 1 }, { 4.0, 2 }, { 7.9, 3 }, { 9.0, 0 }, { 5.0, 2 }, { 0.5, 0 }, { 3.0, 1 } };
    for (const auto& [time, line] : steps)
    {
        song.model.playheadTimeChanged (time);
        EXPECT_EQ (song.model.getCurrentLineIndex(), line) << time;
    }
    song.model.playheadJumped (6.5, false);
    EXPECT_EQ (song.model.getCurrentLineIndex(), 3);

    // Moving a line's start re-selects for the last playhead time; a text edit only reports the change.
    song.lyric.getChild (2).setProperty (IDs::endTime, 7.0, nullptr);
    // b now runs from 4 to 7 s and overlaps c, which starts at 6 s. The playhead at 6.5 s lies in
    // both, and c stays selected.
    EXPECT_EQ (song.model.getCurrentLineIndex(), 3);
    song.recorder.lineChanges.clear();
    // With c starting at 7 s, only b still covers 6.5 s. Without the longer end set above, no line
    // would cover it.
    song.lyric.getChild (3).setProperty (IDs::startTime, 7.0, nullptr);
    EXPECT_EQ (song.model.getCurrentLineIndex(), 2);
    song.recorder.changedTrees.clear();
    song.lyric.getChild (2).setProperty (IDs::markerText, "B", nullptr);
    // The single entry comes from moving the start. The text edit after it must not add another.
    EXPECT_EQ (song.recorder.lineChanges, std::vector<int> { 2 });
    ASSERT_EQ (song.recorder.changedTrees.size(), 1u);
    // ValueTree equality asks whether both refer to the same node, not whether their contents
    // match.
    EXPECT_EQ (song.recorder.changedTrees[0], song.lyric.getChild (2));

    // Binding always announces line 0, also for a song without lyrics.
    song.recorder.lineChanges.clear();
    juce::ValueTree empty (IDs::Lyric);
    song.model.setLyricTree (empty, nullptr);
    EXPECT_EQ (song.recorder.lineChanges, std::vector<int> { 0 });
    song.model.playheadTimeChanged (3.0);
    EXPECT_EQ (song.model.getCurrentLineIndex(), 0);
}

TEST (LyricDataModel, AnLrcFileThatCannotBeReadLeavesTheLyrics)
{
    Song song;
    song.model.ImportLrcLyrics ("[00:00.00]kept", 10.0f);
    EXPECT_FALSE (song.model.ImportLrcFile (juce::File ("/nonexistent/song.lrc"), 10.0f));
    EXPECT_EQ (song.texts(), juce::StringArray ({ "kept" }));

    // A pipe would hold the window, a device or a huge file fill its memory.
    const auto dir = juce::File::createTempFile ("lrc-paths");
    // createTempFile only chooses an unused name, so the directory has to be made before anything
    // can be put in it.
    ASSERT_TRUE (dir.createDirectory());
    const auto pipe = dir.getChildFile ("pipe.lrc"), zero = dir.getChildFile ("zero.lrc"), huge = dir.getChildFile ("huge.lrc");
    // Nothing ever writes to this pipe, so a plain blocking open for reading would not return.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (::symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (huge.create().wasOk());
    // Extends the file to 1 TiB without writing any data. The cast comes before the shift because
    // 1 << 40 does not fit into an int.
    ASSERT_EQ (::truncate (huge.getFullPathName().toRawUTF8(), (off_t) 1 << 40), 0);
    for (const auto& f : { pipe, zero, huge })
    {
        EXPECT_FALSE (song.model.ImportLrcFile (f, 10.0f)) << f.getFileName();
        EXPECT_EQ (song.texts(), juce::StringArray ({ "kept" })) << f.getFileName();
    }
    dir.deleteRecursively();

    const auto file = juce::File::createTempFile (".lrc");
    // The closing \r\n must not count as a further line.
    file.replaceWithText ("[00:01.00]from file\r\n");
    EXPECT_TRUE (song.model.ImportLrcFile (file, 10.0f));
    EXPECT_EQ (song.texts(), juce::StringArray ({ "...", "from file" }));
    file.deleteFile();
}
