// The lyric line view: where section labels go between the lines, where the
// current line scrolls to, and the colours the lines are drawn in.
#include "lyricview/LyricComponent.h"
#include "ui/lyricview/LyricViewsRig.h"

namespace
{
    struct LyricComponentTest : LyricViewsRig
    {
        // The view filled with the model's lines, as the karaoke window fills it.
        void fill (LyricComponent& view)
        {
            view.lines.clear();
            for (const auto& line : lyrics.tree)
                view.lines.push_back ({ line[IDs::markerText].toString(), 0, 0, 0xff336699 });
            // Must come after the lines are filled in, since it works out the baselineY and
            // blockHeight that the tests read.
            view.layoutLines();
        }

        // Returns a copy, so that positions from before and after a layout can be compared.
        std::vector<int> baselines (const LyricComponent& view)
        {
            std::vector<int> out;
            for (const auto& l : view.lines)
                out.push_back (l.baselineY);
            return out;
        }
    };
}

TEST_F (LyricComponentTest, SectionLabelsGoBeforeTheLineTheyStartIn)
{
    // Lines at 0, 10, 20, 30; the song ends at 40.
    struct Case
    {
        const char* what;
        std::vector<float> starts;
        int line;            // the line the labels go before; 4 = below the last
    };
    const Case cases[] = {
        { "first half of a line: before it", { 12.0f }, 1 },
        { "second half of a line: after it", { 17.0f }, 2 },
        { "in no line: before the first", { -1.0f }, 0 },
        { "second half of the last line: below it", { 38.0f }, 4 },
        { "two before one line stack", { 12.0f, 14.0f }, 1 },
    };

    importNumberedLines (4);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The cases share the rig's section model, so sections left from the case before would add
        // labels to this one.
        sections.getSectionTimings().removeAllChildren (nullptr);
        LyricComponent view (models);
        view.setSize (400, 300);
        fill (view);
        // The layout without labels is the reference that the shifted positions are measured
        // against.
        const auto plain = baselines (view);
        ASSERT_TRUE (view.sectionLabels.empty());

        for (size_t i = 0; i < c.starts.size(); ++i)
            addSection ("S" + juce::String ((int) i), c.starts[i], c.starts[i] + 5.0f, juce::Colours::orange);
        // The labels have to exist before the layout runs, because layoutLines places them and
        // moves the lines to make room.
        view.rebuildSectionLabels (sections.getSectionTimings());
        view.layoutLines();
        ASSERT_EQ (view.sectionLabels.size(), c.starts.size());
        EXPECT_EQ (view.sectionLabels[0].name, "S0");
        EXPECT_EQ (juce::Colour (view.sectionLabels[0].colour), juce::Colours::orange);

        // Each label pushes the lines below it down by one and a half font heights. The product is
        // cut to an int before it is multiplied by the number of labels, which matters when two of
        // them stack.
        const int shift = (int) (1.5f * view.font.getHeight());
        // The distance from a baseline up to the top of a label standing in that line's place.
        const int lift = (int) (view.getAscent() + 2.0f - 0.5f * view.font.getHeight());
        // A label below the last line has nothing to push, so no line moves.
        const int moved = c.line < 4 ? (int) c.starts.size() * shift : 0;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (view.lines[(size_t) i].baselineY, plain[(size_t) i] + (i >= c.line ? moved : 0)) << "line " << i;

        if (c.line < 4)
        {
            // The first label takes the place the line had in the plain layout, and each further
            // one sits one shift lower.
            for (size_t k = 0; k < c.starts.size(); ++k)
                EXPECT_EQ (view.sectionLabels[k].top, plain[(size_t) c.line] + (int) k * shift - lift) << "label " << k;
            // The label sits above the line it belongs to and below the one before.
            const int top = view.sectionLabels.back().top;
            EXPECT_LT (top, view.lines[(size_t) c.line].baselineY);
            if (c.line > 0)
            {
                EXPECT_GT (top, view.lines[(size_t) c.line - 1].baselineY);
            }
        }
        else
        {
            const auto& last = view.lines.back();
            // The label goes where a further line would have its baseline: past the last block and
            // one line gap.
            EXPECT_EQ (view.sectionLabels[0].top, last.baselineY + last.blockHeight + view.lineGap - lift);
        }
    }
}

TEST_F (LyricComponentTest, TheCurrentLineGlidesToTheMiddleButTheTopNeverMovesDown)
{
    importNumberedLines (20);
    LyricComponent view (models);
    view.setSize (400, 300);
    fill (view);

    view.setCurrentLine (0);
    EXPECT_EQ (view.getScrollTarget(), 0);
    EXPECT_FALSE (view.isScrolling());
    view.setCurrentLine (1);
    EXPECT_EQ (view.getScrollTarget(), 0) << "the first lines are not centred";

    view.setCurrentLine (12);
    EXPECT_EQ (view.currentIndex, 12);
    EXPECT_LT (view.getScrollTarget(), 0);
    EXPECT_TRUE (view.isScrolling());
    ASSERT_TRUE (runUntil ([&] { return ! view.isScrolling(); }));
    EXPECT_EQ (view.scrollOffset, view.getScrollTarget());

    const auto& line = view.lines[12];
    // The baseline in view coordinates, less the ascent, is the top of the text block; half the
    // block height leads to its centre. That must be half of the 300 pixel view, give or take the
    // rounding to whole pixels.
    const float blockCentre = (float) (view.margin + view.scrollOffset + line.baselineY) - view.getAscent()
                            + (float) line.blockHeight / 2.0f;
    EXPECT_NEAR (blockCentre, 150.0f, 1.5f);

    // Already there: no new animation.
    view.setCurrentLine (12);
    EXPECT_FALSE (view.isScrolling());
}

TEST_F (LyricComponentTest, AHeightChangeRecentresAndAWidthChangeRelaysOut)
{
    importLines ({ "short", "a long line that has to wrap onto several rows in a narrow view", "after", "more", "end" });
    LyricComponent view (models);
    view.setSize (600, 300);
    fill (view);
    view.setCurrentLine (4);
    ASSERT_TRUE (runUntil ([&] { return ! view.isScrolling(); }));
    const auto wide = baselines (view);
    const int wideTarget = view.getScrollTarget();

    view.setSize (600, 200);
    // The width decides the wrapping, so a lower view leaves these lines where they were. Only the
    // centre moves, from 150 to 100, and the scroll target with it.
    EXPECT_EQ (baselines (view), wide);
    EXPECT_EQ (view.centreY, 100);
    EXPECT_NE (view.getScrollTarget(), wideTarget);

    view.setSize (150, 200);
    EXPECT_GT (view.lines[2].baselineY, wide[2]) << "the long line wraps into more rows";
    EXPECT_GT (view.lines[1].blockHeight, 2 * (int) view.font.getHeight());

    // Narrower than both margins: zero inner width, no fault.
    view.setSize (6, 50);
    view.layoutLines();
    writePng (view, "lyric-view-too-narrow.png");
}

TEST_F (LyricComponentTest, LineColoursKeepTheCurrentLineAndDarkenTheOthers)
{
    importNumberedLines (3);
    LyricComponent view (models);
    view.setSize (300, 200);
    fill (view);
    view.lines[0].colour = 0x80c86432;
    view.lines[1].colour = 0xffff8040;
    // Set directly and not through setCurrentLine, as only the colour choice is tested and no
    // scrolling is wanted.
    view.currentIndex = 1;

    EXPECT_EQ (view.colourOfLine (1), juce::Colour (0xffff8040));
    // The channels 200, 100 and 50 become 105, 52 and 26, which is 69, 34 and 1a in hex.
    EXPECT_EQ (view.colourOfLine (0), juce::Colour (0x8069341a)) << "rgb x 1/1.9 truncated, alpha kept";

    view.useLyricColours = false;
    EXPECT_EQ (view.colourOfLine (1), view.currentLineColour);
    EXPECT_EQ (view.colourOfLine (0), view.otherLinesColour);
}

TEST_F (LyricComponentTest, NoLyricsIsDrawnAsSuchAndTwoFillersAreLines)
{
    LyricComponent view (models);
    view.setSize (300, 120);
    // Searches a snapshot for a pixel of exactly this colour. Smoothed glyph edges are blends and
    // do not match, so a hit needs a fully covered pixel; the colours below are pure green and red
    // to keep them apart from everything else drawn.
    const auto hasText = [&] (juce::Colour colour)
    {
        const auto image = view.createComponentSnapshot (view.getLocalBounds());
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) == colour)
                    return true;
        return false;
    };
    view.otherLinesColour = juce::Colour (0xff00ff00);
    view.currentLineColour = juce::Colour (0xffff0000);
    view.useLyricColours = false;

    EXPECT_TRUE (hasText (view.otherLinesColour)) << "no lines";
    writePng (view, "lyric-view-no-lyrics.png");

    view.lines = { { "...", 0, 0, 0 } };
    view.layoutLines();
    EXPECT_TRUE (hasText (view.otherLinesColour)) << "one filler";
    EXPECT_FALSE (hasText (view.currentLineColour));

    view.lines = { { "...", 0, 0, 0 }, { "...", 0, 0, 0 } };
    view.layoutLines();
    // The current line's colour can show up only if the fillers are drawn as lines, since the text
    // for no lyrics uses otherLinesColour.
    view.setCurrentLine (0);
    EXPECT_TRUE (hasText (view.currentLineColour)) << "two fillers are lines";
}

TEST_F (LyricComponentTest, ALineTallerThanTheViewIsDrawnSmallerUntilThereIsRoom)
{
    const juce::String longLine = "a line long enough to wrap onto many rows of a small view, and then onto a few more rows still";
    importLines ({ "short", longLine, "end" });
    LyricComponent view (models);
    view.setSize (200, 160);
    fill (view);
    // The height left between the top and bottom margins, which a single line's block may not
    // exceed.
    const int inner = view.getHeight() - 2 * view.margin;
    EXPECT_LE (view.lines[1].blockHeight, inner);
    EXPECT_LT (view.fontOfLine (view.lines[1]).getHeight(), view.font.getHeight());
    EXPECT_EQ (view.fontOfLine (view.lines[0]).getHeight(), view.font.getHeight());
    EXPECT_GT (view.lines[2].baselineY, view.lines[1].baselineY + view.lines[1].blockHeight);
    writePng (view, "lyric-view-fitted-line.png");

    // A taller view gives the line its own font back.
    view.setSize (200, 1200);
    // setSize alone has to bring this about, so a change of height must fit the lines again even
    // when the width stays the same.
    EXPECT_EQ (view.fontOfLine (view.lines[1]).getHeight(), view.font.getHeight());
}

TEST_F (LyricComponentTest, LabelsLaidOutAtPaintingKeepTheCurrentLineCentred)
{
    importNumberedLines (6);
    LyricComponent view (models);
    view.setSize (400, 200);
    fill (view);
    view.setCurrentLine (4);
    ASSERT_TRUE (runUntil ([&] { return ! view.isScrolling(); }));
    const int before = view.getScrollTarget();

    // A section before the current line pushes it down; the next paint finds it.
    addSection ("Verse", 1.0f, 5.0f, juce::Colours::orange);
    // Adding a section only marks the labels as out of date. writePng is therefore more than a
    // picture here: its paint rebuilds them and lays the lines out again.
    ASSERT_TRUE (view.sectionsDirty);
    writePng (view, "lyric-view-section-added.png");
    EXPECT_LT (view.getScrollTarget(), before) << "the view scrolls on with the pushed line";
}
