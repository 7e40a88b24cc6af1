/*
 * Paints one section as a coloured block and sets its name inside it. paintBackground picks the
 * fill colour from the highlight state and the strip's options, gets a text height from
 * labelFontSize, and hands text, font and area to layOutLabel. That method chooses between one
 * squeezed line and several wrapped ones, trying line counts with wrapWords, and collects the
 * glyphs that paintBackground then draws. The bounds must be set before painting, since block,
 * font size and label area all derive from them.
 */
#include "views/OverViewSectionMarker.h"
#include "views/OverviewWaveformComponent.h"

#include <cmath>

OverViewSectionMarker::OverViewSectionMarker (const juce::ValueTree& tree, OverviewWaveformComponent& s)
    : GenericMarker (tree, &s), strip (s)
{
}

// Small text stops growing at 18 and large text at 28, and neither falls below 9: at factor 1 a
// block 24 high gives 18 or 24, and one 6 high gives 9.
int OverViewSectionMarker::labelFontSize (float blockHeight, float factor, bool largeText)
{
    const float v = blockHeight * factor;
    if (v < 9.0f)
        return 9;
    return (int) std::round (juce::jmin (v, largeText ? 28.0f : 18.0f));
}

void OverViewSectionMarker::paintBackground (juce::Graphics& g, int, int c, float)
{
    if (! visible)
        return;
    const bool waveform = strip.showWaveform;
    fontHeightFactor = 1.0f;
    level = waveform ? 0.7f : 1.0f;

    const auto colour = markerColor.get();
    juce::Colour fill;
    if (highlightState == 2)
    {
        // The dimmed colour keeps five sevenths of each channel, so 255 becomes 182, with the same
        // alpha as state 1 (0x4c, about 30%).
        auto dim = [] (juce::uint8 v) { return (juce::uint8) (int) ((float) v * 0.71428573f); };
        fill = juce::Colour (dim (colour.getRed()), dim (colour.getGreen()), dim (colour.getBlue()), (juce::uint8) 0x4c);
    }
    else if (highlightState == 1)
        fill = colour.withAlpha ((juce::uint8) 0x4c);
    else
        fill = colour.withAlpha ((juce::uint8) (waveform ? 0xb2 : 0xff));
    g.setColour (fill);
    g.fillRect (bounds);
    g.setColour (strip.findColour (selected ? c + 3 : c + 2));
    g.drawRect (bounds, 1.0f);

    // The fill may be translucent, so its opaque form decides whether the label comes out black or
    // white.
    g.setColour (fill.withAlpha (1.0f).contrasting (1.0f));
    const bool large = strip.largeText;
    g.setFont (strip.getMarkerFont (labelFontSize (bounds.getHeight(), fontHeightFactor, large)));
    // Both sizes are clamped at 0: a block 50 wide leaves 42 for the label, while one narrower
    // than 9 leaves nothing and gets no label.
    const juce::Rectangle<int> area ((int) (bounds.getX() + 2.0f) + 2, (int) (large ? bounds.getY() : bounds.getY() - 2.0f) + 2,
                                     juce::jmax ((int) juce::jmax (bounds.getWidth() - 4.0f, 0.0f) - 4, 0),
                                     juce::jmax ((int) juce::jmax (bounds.getHeight(), 0.0f) - 4, 0));
    if (area.isEmpty())
        return;
    juce::GlyphArrangement glyphs;
    layOutLabel (glyphs, markerText.get(), g.getCurrentFont(), area.toFloat(),
                 large ? juce::Justification::centred : juce::Justification::topLeft, 3, 0.3f, labelLeading);
    glyphs.draw (g);
}

namespace
{
    // Greedy wrapping: a word joins the line while the result fits the width. The first word of a
    // line is taken whatever its width, so a long word is never split. The caller strips empty
    // words first.
    juce::StringArray wrapWords (const juce::StringArray& words, const juce::Font& font, float width)
    {
        juce::StringArray lines;
        juce::String line;
        for (const auto& word : words)
        {
            const auto candidate = line.isEmpty() ? word : line + " " + word;
            if (line.isNotEmpty() && font.getStringWidthFloat (candidate) > width)
            {
                lines.add (line);
                line = word;
            }
            else
                line = candidate;
        }
        if (line.isNotEmpty())
            lines.add (line);
        return lines;
    }
}

void OverViewSectionMarker::layOutLabel (juce::GlyphArrangement& glyphs, const juce::String& text, const juce::Font& font,
                                         juce::Rectangle<float> area, juce::Justification justification, int maximumLines,
                                         float minimumHorizontalScale, float leading)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || area.isEmpty())
        return;

    juce::StringArray lines;
    auto lineFont = font;
    // Line breaks in the text win over wrapping: the lines stay as written, those past
    // maximumLines are dropped, and the font keeps its height.
    if (trimmed.containsAnyOf ("\r\n"))
    {
        lines.addLines (trimmed);
        lines.removeRange (juce::jmax (maximumLines, 1), lines.size());
    }
    else if (maximumLines <= 1 || font.getStringWidthFloat (trimmed) * minimumHorizontalScale < area.getWidth())
    {
        // One line, squeezed or cut with an ellipsis when it must be: what drawFittedText does.
        glyphs.addFittedText (font, trimmed, area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification, 1,
                              minimumHorizontalScale);
        return;
    }
    else
    {
        juce::StringArray words;
        words.addTokens (trimmed, " \t", {});
        words.removeEmptyStrings();
        // The fewest lines that hold the words, each line at the largest font up to the given one
        // for which that many lines fit the height at the tighter pitch, the words shared out
        // evenly and each line squeezed no further than allowed; the last try takes the rest.
        for (int n = 2; n <= maximumLines; ++n)
        {
            // In an area 22 high with a leading of -5, two lines get (22 + 5) / 2 = 13.5 and three
            // get (22 + 10) / 3 = 10.67. jlimit expects the given font to be at least 8 high.
            const float h = juce::jlimit (8.0f, font.getHeight(), (area.getHeight() - leading * (float) (n - 1)) / (float) n);
            lineFont = font.withHeight (h);
            // Text 300 wide in an area 100 wide is wrapped at 150 for two lines; each is then
            // squeezed to about two thirds, instead of one full line and one overlong rest.
            const float share = lineFont.getStringWidthFloat (trimmed) / (float) n;
            lines = wrapWords (words, lineFont, juce::jmax (area.getWidth(), share));
            bool fits = lines.size() <= n;
            for (const auto& line : lines)
                fits = fits && lineFont.getStringWidthFloat (line) * minimumHorizontalScale < area.getWidth();
            if (fits || n == maximumLines)
            {
                // Words of uneven length can still wrap into more than n lines on the last try, so
                // the surplus is joined to the last permitted line.
                while (lines.size() > n)
                {
                    lines.set (n - 1, lines[n - 1] + " " + lines[n]);
                    lines.remove (n);
                }
                break;
            }
        }
    }

    // A single long word comes back as one line however often it is tried. It needs no room for a
    // second line, so it gets the given font back.
    if (lines.size() == 1)
        lineFont = font;
    const float h = lineFont.getHeight();
    const float pitch = h + leading;
    // Two lines of 13.5 at a pitch of 8.5 take 22, the very height they were sized for.
    const float blockHeight = h + pitch * (float) (lines.size() - 1);
    float top = area.getY();
    // If the block is taller than the area the offset is negative, and the text sticks out equally
    // above and below.
    if (justification.testFlags (juce::Justification::verticallyCentred))
        top += (area.getHeight() - blockHeight) * 0.5f;
    else if (justification.testFlags (juce::Justification::bottom))
        top += area.getHeight() - blockHeight;

    const auto lineJustification = justification.getOnlyHorizontalFlags() | juce::Justification::verticallyCentred;
    for (int i = 0; i < lines.size(); ++i)
        glyphs.addFittedText (lineFont, lines[i], area.getX(), top + pitch * (float) i, area.getWidth(), h, lineJustification, 1,
                              minimumHorizontalScale);
}
