/*
 * Draws a label's text either on one fitted line or broken between characters, with the break
 * points worked out afresh at each paint from the current width and font.
 */
#include "views/WrappingLabel.h"

#include <cmath>

void WrappingLabel::setWrapText (bool wrap)
{
    const bool was = wrapText;
    wrapText = wrap;
    if (wrap && ! was)
        repaint();
}

juce::String WrappingLabel::wrapByCharacters (const juce::String& text, const juce::Font& font, int width)
{
    juce::String result, line;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto ch = *p;
        if (ch == '\n')
        {
            result << line << "\n";
            line.clear();
            continue;
        }
        const auto candidate = line + juce::String::charToString (ch);
        // Widths are rounded up before the test. With 10 pixel characters and a width of 35,
        // "abcdefg" gives "abc", "def" and "g", as "abcd" would need 40. The check for an empty
        // line lets a character wider than the label stand alone instead of putting a blank line
        // before it.
        if (line.isNotEmpty() && (int) std::ceil (font.getStringWidthFloat (candidate)) > width)
        {
            result << line << "\n";
            line = juce::String::charToString (ch);
        }
        else
            line = candidate;
    }
    return result + line;
}

void WrappingLabel::paint (juce::Graphics& g)
{
    if (isBeingEdited())
    {
        juce::Label::paint (g);
        return;
    }
    auto& lf = getLookAndFeel();
    const auto labelFont = lf.getLabelFont (*this);
    const auto area = lf.getLabelBorderSize (*this).subtractedFrom (getLocalBounds());
    g.setColour (findColour (textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.setFont (labelFont);
    if (! wrapText)
    {
        g.drawFittedText (getText(), area, getJustificationType(), 1, getMinimumHorizontalScale());
        return;
    }
    const auto wrapped = wrapByCharacters (getText(), labelFont, area.getWidth());
    // Counts whole lines only, and at least one: a height of 40 with a 15 pixel font gives 2.
    const int lines = juce::jmax (1, (int) (area.getHeight() / labelFont.getHeight()));
    g.drawFittedText (wrapped, area, getJustificationType(), lines, getMinimumHorizontalScale());
}
