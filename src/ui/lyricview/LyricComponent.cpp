/*
 * Draws the lyric lines as a wrapped column that scrolls to the current one, with section labels
 * in between. layoutLines works out positions in content coordinates, and paint adds the margin
 * and scrollOffset, so scrolling needs no new layout. The section callbacks just set
 * sectionsDirty; the next paint rebuilds the labels, lays out and centres again. Choosing a
 * current line sets a scroll target that the timer then approaches. Whoever changes the lines or
 * the font has to call layoutLines, since nothing here watches them.
 */
#include "lyricview/LyricComponent.h"

#include "core/DataModelStore.h"
#include "core/Identifiers.h"
#include "look/ThemeColourTable.h"
#include "lyrics/LyricDataModel.h"

#include <algorithm>
#include <cmath>

namespace
{
    bool isNoLyrics (const std::vector<LyricViewLine>& lines)
    {
        return lines.empty() || (lines.size() == 1 && lines[0].text == "...");
    }
}

LyricComponent::LyricComponent (DataModelStore& models)
    : sections (models.Get<SectionsDataModel> ("Sections")),
      lyrics (models.Get<LyricDataModel> ("Lyric"))
{
    // Both models are held by reference and must outlive the view; the destructor still uses
    // sections to unregister.
    scrollStartMs = juce::Time::currentTimeMillis();
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    sections.addListener (this);
    sectionsChanged (sections.getSectionTimings(), nullptr);
}

LyricComponent::~LyricComponent()
{
    sections.removeListener (this);
}

// The ascent's share of the font height: with ascent and descent in the ratio 3 to 1, a height of
// 36 gives 27. Metrics that add up to nothing give 0 instead of a division by zero.
float LyricComponent::getAscent() const
{
    const float ascent = font.getAscent(), descent = font.getDescent();
    return ascent + descent > 0.0f ? font.getHeight() * ascent / (ascent + descent) : 0.0f;
}

// The labels' tops stay 0 until layoutLines places them, so a layout must follow before they are
// drawn.
void LyricComponent::rebuildSectionLabels (const juce::ValueTree& sectionList)
{
    sectionLabels.clear();
    for (const auto& marker : sectionList)
        sectionLabels.push_back ({ marker[IDs::markerText].toString(),
                                   ThemeColourTable::parseHex (marker[IDs::markerColor].toString()),
                                   (float) (double) marker[IDs::startTime], 0 });
}

// Wraps the text at the given width and measures the union of its glyph boxes, cut to whole
// pixels. Text without a glyph of visible size gives 0.
int LyricComponent::blockHeightOf (const juce::String& text, const juce::Font& f, float width) const
{
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText (f, text, 0.0f, 0.0f, width, juce::Justification::centred);
    juce::Rectangle<float> block;
    bool any = false;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const auto b = glyphs.getGlyph (i).getBounds();
        if (b.getWidth() > 0.0f && b.getHeight() > 0.0f)
        {
            block = any ? block.getUnion (b) : b;
            any = true;
        }
    }
    return any ? (int) block.getHeight() : 0;
}

juce::Font LyricComponent::fontOfLine (const LyricViewLine& line) const
{
    return line.fontHeight > 0.0f ? font.withHeight (line.fontHeight) : font;
}

// Compares heights in the view's own font, so a line that is already drawn smaller still counts as
// too tall.
bool LyricComponent::anyLineTallerThan (int height) const
{
    return std::any_of (measured.begin(), measured.end(), [height] (const Measured& m) { return m.height > height; });
}

// Places all lines first, then inserts the labels and pushes the lines below them down. Baselines
// are computed afresh on each run, so the pushes of an earlier layout do not add up.
void LyricComponent::layoutLines()
{
    if (lines.empty())
        return;
    const float innerWidth = (float) juce::jmax (getWidth() - 2 * margin, 0);
    const int innerHeight = juce::jmax (getHeight() - 2 * margin, 0);
    const float ascent = getAscent();
    lastLayoutHeight = getHeight();

    // Wrapped heights hold for one width and one font. While both stay the same, a line is
    // measured again just when the text at its index differs.
    if (measuredWidth != innerWidth || ! (measuredFont == font))
        measured.clear();
    measuredWidth = innerWidth;
    measuredFont = font;
    measured.resize (lines.size());

    auto ascentOf = [] (const juce::Font& f)
    {
        const float a = f.getAscent(), d = f.getDescent();
        return a + d > 0.0f ? f.getHeight() * a / (a + d) : 0.0f;
    };

    float y = ascent + 2.0f;
    float previousAscent = ascent;
    for (size_t n = 0; n < lines.size(); ++n)
    {
        auto& line = lines[n];
        auto& known = measured[n];
        // Replacing the whole entry also resets fittedFor to -1, so a changed text is fitted anew.
        if (known.text != line.text || known.text.isEmpty())
            known = { line.text, blockHeightOf (line.text, font, innerWidth) };

        // A line taller than the view is drawn smaller, so that a singer sees
        // all of it when it is the current one.
        line.fontHeight = 0.0f;
        line.blockHeight = known.height;
        if (known.height > innerHeight && innerHeight > 0)
        {
            if (known.fittedFor != innerHeight)
            {
                // A smaller font makes rows lower and also fewer, so the height falls roughly with
                // the square of the size: a block of 800 in a view of 200 starts at half the font
                // height. Word wrap makes this inexact, hence the steps of 8 percent, which end
                // after 12 tries or at a height of 4 even if the block is still too tall.
                float h = font.getHeight() * std::sqrt ((float) innerHeight / (float) known.height);
                int block = blockHeightOf (line.text, font.withHeight (h), innerWidth);
                for (int tries = 0; block > innerHeight && tries < 12 && h > 4.0f; ++tries)
                {
                    h *= 0.92f;
                    block = blockHeightOf (line.text, font.withHeight (h), innerWidth);
                }
                known.fittedFontHeight = h;
                known.fittedHeight = block;
                known.fittedFor = innerHeight;
            }
            line.fontHeight = known.fittedFontHeight;
            line.blockHeight = known.fittedHeight;
        }

        const float lineAscent = line.fontHeight > 0.0f ? ascentOf (fontOfLine (line)) : ascent;
        // y was advanced as if this line had the previous ascent. Correcting by the difference
        // keeps the gap above it even: going from ascent 27 to 18 moves the baseline up by 9.
        if (lineAscent != previousAscent)
            y += lineAscent - previousAscent;
        previousAscent = lineAscent;
        line.baselineY = (int) y;
        y = (float) (line.blockHeight + lineGap + line.baselineY);
    }

    if (sectionLabels.empty())
    {
        rebuildSectionLabels (sections.getSectionTimings());
        sectionsDirty = false;
        if (sectionLabels.empty())
            return;
    }

    const int shift = (int) (1.5f * font.getHeight());
    const int lift = (int) (ascent + 2.0f - 0.5f * font.getHeight());
    const int numLines = (int) lines.size();
    for (auto& label : sectionLabels)
    {
        int k = 0;
        for (int i = 0; i < numLines; ++i)
        {
            const auto [start, end] = lyrics.getLineTimes (i);
            if (start <= label.startTime && label.startTime < end)
            {
                k = i;
                break;
            }
        }
        const auto [start, end] = lyrics.getLineTimes (k);
        // A label past the middle of its line goes above the next one: in a line from 10 to 14 s,
        // a label at 11 s stays above it and one at 13 s moves on.
        if (label.startTime > (start + end) / 2.0f)
            ++k;

        if (k >= numLines)
        {
            const auto& last = lines.back();
            label.top = last.baselineY + last.blockHeight + lineGap - lift;
        }
        else
        {
            // With font height 36 and ascent 27, lift is 11 and shift 54: a first baseline of 29
            // puts the label's top at 18 and moves the line to 83. The top must be taken before
            // the shift. A second label for the same line then lands 54 below the first.
            label.top = lines[(size_t) k].baselineY - lift;
            for (int i = k; i < numLines; ++i)
                lines[(size_t) i].baselineY += shift;
        }
    }
}

// An index outside the lines is accepted: the scroll target stays as it was and no line is drawn
// as current.
void LyricComponent::setCurrentLine (int index)
{
    currentIndex = index;
    centreCurrentLine();
    repaint();
}

void LyricComponent::centreCurrentLine()
{
    if (lines.empty() || ! juce::isPositiveAndBelow (currentIndex, (int) lines.size()))
        return;
    const auto& line = lines[(size_t) currentIndex];
    const auto lineFont = fontOfLine (line);
    const float a = lineFont.getAscent(), d = lineFont.getDescent();
    const float lineAscent = a + d > 0.0f ? lineFont.getHeight() * a / (a + d) : 0.0f;
    // Block centre minus view centre: baseline 500, ascent 27, margin 5, block height 36 and
    // centreY 200 give 296. The lower limit of 0 keeps the first lines from being pulled down to
    // the middle.
    const int target = juce::jmax (0, (int) ((float) line.baselineY - lineAscent + (float) margin
                                             + (float) (line.blockHeight / 2)) - centreY);
    if (scrollOffset == -target)
    {
        stopTimer();
        scrollTo = -target;
    }
    else
    {
        // Starting from the offset reached so far lets a new target take over in mid-scroll
        // without a jump.
        scrollFrom = scrollOffset;
        scrollTo = -target;
        scrollStartMs = juce::Time::currentTimeMillis();
        scrollDuration = 0.2f;
        startTimer (16);
    }
}

void LyricComponent::timerCallback()
{
    // Progress follows the clock, not the number of ticks, so late ticks do not lengthen the
    // scroll. After 100 of 200 ms, a move from 0 to -296 stands at -148.
    const double x = juce::jmin ((double) (juce::Time::currentTimeMillis() - scrollStartMs) / 1000.0 / scrollDuration, 1.0);
    scrollOffset = (int) (x * (scrollTo - scrollFrom) + scrollFrom);
    if (x >= 1.0)
    {
        stopTimer();
        scrollOffset = scrollTo;
    }
    repaint();
}

// With line colours on, index must be a valid place in lines; it is not checked. Lines other than
// the current one keep their alpha and have each channel dimmed, 200 becoming 105.
juce::Colour LyricComponent::colourOfLine (int i) const
{
    if (useLyricColours)
    {
        const juce::Colour own (lines[(size_t) i].colour);
        if (i == currentIndex)
            return own;
        constexpr float dim = 0.5263158f;
        return juce::Colour ((juce::uint8) (own.getRed() * dim), (juce::uint8) (own.getGreen() * dim),
                             (juce::uint8) (own.getBlue() * dim), own.getAlpha());
    }
    return i == currentIndex ? currentLineColour : otherLinesColour;
}

void LyricComponent::paint (juce::Graphics& g)
{
    // Doing the layout here lets several section changes between two paints cost one layout.
    if (sectionsDirty)
    {
        rebuildSectionLabels (sections.getSectionTimings());
        layoutLines();
        sectionsDirty = false;
        // The labels pushed lines down: the current one is centred again.
        centreCurrentLine();
    }

    g.fillAll (backgroundColour);
    const int innerWidth = juce::jmax (getWidth() - 2 * margin, 0);
    const int innerHeight = juce::jmax (getHeight() - 2 * margin, 0);

    // Returns before the labels, so a song without lyrics shows no section names either.
    if (isNoLyrics (lines))
    {
        g.setFont (g.getCurrentFont().withHeight (22.0f));
        g.setColour (otherLinesColour);
        g.drawFittedText ("(no lyrics)", margin, margin, innerWidth, innerHeight, juce::Justification::centred, 1, 1.0f);
        return;
    }

    g.setFont (font);
    for (int i = 0; i < (int) lines.size(); ++i)
    {
        const auto& line = lines[(size_t) i];
        const int y = margin + scrollOffset + line.baselineY;
        // y is a baseline, not a top edge, so a full block height of slack is left on both sides
        // before a line is skipped.
        if (y + line.blockHeight < margin || y - line.blockHeight > margin + innerHeight)
            continue;
        g.setFont (fontOfLine (line));
        g.setColour (colourOfLine (i));
        g.drawMultiLineText (line.text, margin, y, innerWidth, juce::Justification::centred, 0.0f);
    }

    const int labelHeight = (int) (0.8f * font.getHeight());
    const auto labelFont = font.withHeight ((float) (int) (0.8f * font.getHeight()));
    g.setFont (labelFont);
    // The box is seven label heights wide unless the view is narrower: font height 36 gives a
    // label height of 28 and a box of 196.
    const int boxWidth = juce::jmin (innerWidth, 7 * labelHeight);
    const int boxX = 7 * labelHeight < innerWidth ? margin + (innerWidth - 7 * labelHeight) / 2 : margin;
    for (const auto& label : sectionLabels)
    {
        const int top = margin + scrollOffset + label.top;
        if (top + labelHeight < margin || top - labelHeight > margin + innerHeight)
            continue;
        const juce::Colour colour (label.colour);
        g.setColour (colour);
        g.fillRoundedRectangle ((float) boxX, (float) top, (float) boxWidth, (float) juce::jmax (labelHeight, 0),
                                labelFont.getHeight() / 2.0f);
        const auto over = juce::Colours::white.overlaidWith (colour);
        g.setColour (over.getPerceivedBrightness() >= 0.5f ? juce::Colours::black : juce::Colours::white);
        g.drawFittedText (label.name, boxX + 5, top, juce::jmax (boxWidth - 10, 0), juce::jmax (labelHeight, 0),
                          juce::Justification::centred, 1);
    }
}

void LyricComponent::resized()
{
    centreY = getHeight() / 2;
    // A height change lays out again only where a line is too tall for the
    // old or the new height.
    const int innerHeight = juce::jmax (getHeight() - 2 * margin, 0);
    const int lastInner = juce::jmax (lastLayoutHeight - 2 * margin, 0);
    // A line is drawn smaller when it exceeds the inner height, so the smaller of the two heights
    // decides: going from 400 to 300, a block of 350 needs a new layout and one of 250 does not.
    // lastInner has to be read first, as layoutLines overwrites lastLayoutHeight.
    if (getWidth() != lastLayoutWidth
        || (getHeight() != lastLayoutHeight && anyLineTallerThan (juce::jmin (innerHeight, lastInner))))
    {
        lastLayoutWidth = getWidth();
        layoutLines();
    }
    lastLayoutHeight = getHeight();
    setCurrentLine (currentIndex);
}

void LyricComponent::sectionsChanged (juce::ValueTree&, juce::UndoManager*)
{
    sectionsDirty = true;
    repaint();
}

void LyricComponent::sectionMarkerChanged (const juce::ValueTree&)
{
    sectionsDirty = true;
    repaint();
}
