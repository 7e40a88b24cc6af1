/*
 * Paints one lyric line's marker, leaving normal lines to GenericMarker's background and drawing
 * the filler as a bare outline.
 */
#include "lyricview/LyricMarker.h"

#include "views/MarkerTrackBase.h"

#include <cmath>

LyricMarker::LyricMarker (const juce::ValueTree& markerTree, MarkerTrackBase* o)
    : GenericMarker (markerTree, o)
{
    labelAlignment = 0;
    roundedShape = false;
    stickyLabel = false;
}

LyricMarker::~LyricMarker() = default;

void LyricMarker::paintBackground (juce::Graphics& g, int trackWidth, int colourIdBase, float visibleLeft)
{
    if (! visible)
        return;
    if (markerText.get() != fillerText)
    {
        // The font is set before the base class paints, so that its drawing starts from the lyric
        // label height.
        g.setFont (g.getCurrentFont().withHeight (getLabelFontHeight()));
        GenericMarker::paintBackground (g, trackWidth, colourIdBase, visibleLeft);
        return;
    }
    const int outlineId = colourIdBase + (selected ? 3 : 2);
    g.setColour (owner != nullptr ? owner->getTrackLookAndFeel().findColour (outlineId) : juce::Colours::black);
    // Doubling comes before truncation: a thickness of 1.5 draws 1 pixel unselected and 3
    // selected.
    if (const auto body = nearView (g, bounds); ! body.isEmpty())
        g.drawRect (body, std::trunc (selected ? 2.0f * lineThickness : lineThickness));
}

void LyricMarker::paintText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification justification)
{
    area = nearView (g, area);
    if (area.isEmpty())
        return;
    // Each edge is rounded by itself, so 10.4 to 20.6 becomes 10 to 21.
    const auto whole = juce::Rectangle<int>::leftTopRightBottom (juce::roundToInt (area.getX()), juce::roundToInt (area.getY()),
                                                                 juce::roundToInt (area.getRight()), juce::roundToInt (area.getBottom()));
    g.drawFittedText (text, whole, justification, 3, 0.5f);
}

// Four fifths of the scaled height, kept between 8 and 80: 50 gives 40, and anything under 10
// gives 8.
float LyricMarker::getLabelFontHeight()
{
    const float h = bounds.getHeight() * fontHeightFactor;
    return h < 10.0f ? 8.0f : 0.8f * juce::jmin (h, 100.0f);
}
