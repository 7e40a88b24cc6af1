/*
 * Checks copying and pasting of markers on tiled tracks, where spans touch, and on free ones,
 * where gaps are allowed. A test builds a marker tree, fills the clipboard from chosen children or
 * a time range, sets up a Paste and compares the resulting tree as text spans. For a range paste
 * the limit has to be worked out first, since that call also sets the stretch flag the paste
 * reads.
 */
#include "core/Identifiers.h"
#include "waveform/MarkerClipboard.h"
#include "waveform/MarkerTiling.h"
#include "MarkerTestTrees.h"

#include <gtest/gtest.h>

using markertrees::parentOf;
using markertrees::spansOf;

namespace
{
    // Bars are numbered from 0 by position, as the size is read before the push.
    BeatTimings barLines (const std::vector<double>& times)
    {
        BeatTimings bars;
        for (double t : times)
            bars.push_back ({ (float) t, (int) bars.size(), 1, 0 });
        return bars;
    }

    // The trees returned are handles on the parent's own children, not copies, in the order of the
    // indices.
    std::vector<juce::ValueTree> childrenAt (const juce::ValueTree& parent, const std::vector<int>& indices)
    {
        std::vector<juce::ValueTree> out;
        for (int i : indices)
            out.push_back (parent.getChild (i));
        return out;
    }
}

TEST (MarkerClipboard, OverwritePasteOnATiledTrack)
{
    struct Case
    {
        const char* what;
        markertrees::Spans markers;
        std::vector<int> copied;
        float at;
        const char* expected;
    };
    // In the first case the copies need 4 s, so they fill 30.05 to 34.05; A grows by 0.05 s
    // instead of leaving a sliver of B. In the last, x takes 96-99, y would end at 102 and is cut
    // at 100, and z would start past the end and is dropped.
    const Case cases[] = {
        { "near a start: replaces from it", { { 0, 2, "x" }, { 2, 4, "y" }, { 4, 30, "A" }, { 30, 40, "B" }, { 40, 50, "C" } },
          { 0, 1 }, 30.05f, "0-2:x 2-4:y 4-30.05:A 30.05-32.05:x 32.05-34.05:y 34.05-40:B 40-50:C" },
        { "inside one marker: the rest comes back after", { { 0, 2, "x" }, { 2, 4, "y" }, { 4, 40, "A" } },
          { 0, 1 }, 25.0f, "0-2:x 2-4:y 4-25:A 25-27:x 27-29:y 29-40:A" },
        { "over several markers, past the last one's end", { { 0, 1, "x" }, { 1, 10, "y" }, { 10, 12, "A" }, { 12, 13, "B" }, { 13, 20, "C" } },
          { 0, 1 }, 10.5f, "0-1:x 1-10:y 10-10.5:A 10.5-11.5:x 11.5-20.5:y" },
        { "at the song end: never past it nor out of order", { { 0, 3, "x" }, { 3, 6, "y" }, { 6, 9, "z" }, { 9, 100, "A" } },
          { 0, 1, 2 }, 96.0f, "0-3:x 3-6:y 6-9:z 9-96:A 96-99:x 99-100:y" },
    };
    for (const auto& c : cases)
    {
        auto parent = parentOf (true, c.markers);
        MarkerClipboard clipboard;
        clipboard.copy (childrenAt (parent, c.copied));
        juce::UndoManager undo;
        // The XML also shows changes that the text spans leave out. One undo has to bring all of
        // it back, so a paste must stay within one transaction.
        const auto before = parent.toXmlString();
        MarkerClipboard::Paste how;
        how.time = c.at;
        how.tiled = true;
        how.songLength = 100.0;
        clipboard.paste (parent, how, &undo);
        EXPECT_EQ (spansOf (parent), c.expected) << c.what;
        undo.undo();
        EXPECT_EQ (parent.toXmlString(), before) << c.what;
    }
}

TEST (MarkerClipboard, InsertPasteOnAFreeTrack)
{
    auto parent = parentOf (false, { { 1, 2, "a" }, { 3, 4, "b" }, { 20, 21, "c" } });
    MarkerClipboard clipboard;
    clipboard.copy (childrenAt (parent, { 0, 1 }));
    MarkerClipboard::Paste how;
    how.time = 10.0f;
    how.songLength = 100.0;
    EXPECT_EQ (clipboard.paste (parent, how, nullptr).size(), 2u);
    // Both copies move by the same 9 s, which keeps the gap between them: 1 goes to 10 and 3 to
    // 12.
    EXPECT_EQ (spansOf (parent), "1-2:a 3-4:b 10-11:a 12-13:b 20-21:c");

    // An end limit stops the paste at the first marker that reaches it; so does the song's end.
    how.time = 30.0f;
    // The copy of a ends right at 31, while b would start at 32.
    how.endLimit = 31.0f;
    EXPECT_EQ (clipboard.paste (parent, how, nullptr).size(), 1u);
    how.time = 98.5f;
    // A limit of -1 is no limit; now the song's end at 100 keeps out b, which would start at
    // 100.5.
    how.endLimit = -1.0f;
    EXPECT_EQ (clipboard.paste (parent, how, nullptr).size(), 1u);
    EXPECT_EQ (spansOf (parent), "1-2:a 3-4:b 10-11:a 12-13:b 20-21:c 30-31:a 98.5-99.5:a");

    // Copying nothing empties the clipboard: pasting then does nothing.
    clipboard.copy ({});
    EXPECT_TRUE (clipboard.isEmpty());
    const auto before = parent.toXmlString();
    how.time = 50.0f;
    EXPECT_TRUE (clipboard.paste (parent, how, nullptr).empty());
    EXPECT_EQ (parent.toXmlString(), before);
}

TEST (MarkerClipboard, RangeCopyClipsTiledMarkersAndDropsSlivers)
{
    MarkerClipboard clipboard;
    // Of the range 10-20, a ends too early, b is cut to start at 10, and c overlaps by only 0.005
    // s and is left out.
    clipboard.copyRange (parentOf (true, { { 0, 8, "a" }, { 8, 19.995f, "b" }, { 19.995f, 30, "c" } }), true, false, 10.0f, 20.0f);
    ASSERT_EQ (clipboard.getTree().getNumChildren(), 1);
    EXPECT_FLOAT_EQ ((float) (double) clipboard.getTree().getChild (0)[IDs::startTime], 10.0f);

    clipboard.copyRange (parentOf (false, { { 5, 6, "a" }, { 12, 25, "b" }, { 30, 31, "c" } }), false, false, 10.0f, 20.0f);
    ASSERT_EQ (clipboard.getTree().getNumChildren(), 1);
    EXPECT_FLOAT_EQ ((float) (double) clipboard.getTree().getChild (0)[IDs::endTime], 25.0f);   // not clipped
}

TEST (MarkerClipboard, RangePasteKeepsTheSpanInBars)
{
    // Bars of 2.5 s up to 10 s, then bars of 2 s.
    std::vector<double> barTimes { 0, 2.5, 5, 7.5, 10 };
    for (double t = 12; t <= 100; t += 2)
        barTimes.push_back (t);
    const auto bars = barLines (barTimes);
    auto parent = parentOf (true, { { 0, 1.25f, "a" }, { 1.25f, 5, "b" }, { 5, 12, "c" }, { 12, 30, "d" } });
    MarkerClipboard clipboard;
    clipboard.copyRange (parent, true, true, 0.0f, 5.0f);   // two bars

    MarkerClipboard::Paste how;
    how.time = 14.0f;
    // The copied range holds two bars, so the limit lies two bars after 14, although 5 s would
    // reach 19. The last argument is written by the call.
    how.endLimit = clipboard.rangePasteLimit (&bars, true, how.time, -1.0f, how.stretch);
    EXPECT_FLOAT_EQ (how.endLimit, 18.0f);   // two bars of 2 s
    EXPECT_TRUE (how.stretch);
    how.useAnchor = true;
    how.tiled = true;
    how.songLength = 100.0;
    how.bars = &bars;
    // The first marker filled half of a 2.5 s bar and now fills half of a 2 s bar, 14-15. The old
    // d is split around the paste and resumes at 18.
    clipboard.paste (parent, how, nullptr);
    // Same fractions of the two target bars: half a bar, then the rest.
    EXPECT_EQ (spansOf (parent), "0-1.25:a 1.25-5:b 5-12:c 12-14:d 14-15:a 15-18:b 18-30:d");

    // Without bars the range keeps its length in seconds; a free track pastes without a span.
    bool stretch = false;
    // The 5 s range would end at 25, and a nearer limit of 22 wins in the next call.
    EXPECT_FLOAT_EQ (clipboard.rangePasteLimit (nullptr, true, 20.0f, -1.0f, stretch), 25.0f);
    EXPECT_FLOAT_EQ (clipboard.rangePasteLimit (nullptr, true, 20.0f, 22.0f, stretch), 22.0f);
    EXPECT_FLOAT_EQ (clipboard.rangePasteLimit (nullptr, false, 20.0f, 22.0f, stretch), 22.0f);
    EXPECT_FALSE (stretch);
}
