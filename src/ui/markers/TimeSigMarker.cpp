/*
 * Draws a time signature as a filled box across the height of the track and reports hits on it.
 * updateBounds has to run before painting or hit testing, since both use the bounds it sets. The
 * text from getDisplayText is both measured and painted, so the width fits what is shown.
 */
#include "markers/TimeSigMarker.h"

#include "core/Identifiers.h"
#include "views/MarkerTrack.h"

#include <cmath>

TimeSigMarker::TimeSigMarker (const juce::ValueTree& tree, MarkerTrackBase* track) : GenericMarker (tree, track)
{
    sizeToText = true;
    roundedShape = false;
    lineThickness = 1.0f;
    // The opening signature has no bar line of its own to move.
    draggable = (int) tree.getProperty (IDs::barNumber, 0) != 0;
}

juce::String TimeSigMarker::getDisplayText()
{
    auto text = markerText.get();
    return text.containsChar ('/') ? text : text + "/4";
}

void TimeSigMarker::updateBounds (juce::Rectangle<int> trackArea, bool, bool metricsChanged)
{
    if (owner == nullptr)
        return;
    bounds.setX ((float) owner->timeToLayoutX (juce::jmax (0.0f, startTime.get())));
    bounds.setY ((float) trackArea.getY());
    // Position is refreshed on each call, but height and width only here: a changed text or font
    // needs metricsChanged. A text 23.4 wide is stored as 24 and gives a box of 26.
    if (metricsChanged || labelTextWidth <= 0)
    {
        bounds.setHeight ((float) trackArea.getHeight());
        const auto font = owner->getMarkerFont ((int) getLabelFontHeight());
        labelTextWidth = (int) std::ceil (font.getStringWidthFloat (getDisplayText()));
        bounds.setWidth ((float) labelTextWidth + 2.0f);
    }
}

MarkerHit TimeSigMarker::hitTest (juce::Point<int> point)
{
    const float px = (float) point.x, py = (float) point.y;
    // Right and bottom edges are exclusive, so of two touching boxes only one is hit.
    if (! visible || ! (px >= bounds.getX() && px < bounds.getRight() && py >= bounds.getY() && py < bounds.getBottom()))
        return {};
    return { this, MarkerHitZone::body, nullptr };
}

void TimeSigMarker::paintBackground (juce::Graphics& g, int, int colourIdBase, float)
{
    if (! visible || owner == nullptr)
        return;
    const auto fill = markerColor.get();
    g.setColour (fill);
    g.fillRect (bounds);
    // Painted between fill and text, so the signature stays readable through the translucent red.
    if (highlightState == refusedHighlight)
    {
        g.setColour (juce::Colour (0x66ff0000));
        g.fillRect (bounds);
    }
    auto& lookAndFeel = owner->getTrackLookAndFeel();
    // Unselected, the border has the fill colour and does not stand out.
    g.setColour (selected ? lookAndFeel.findColour (colourIdBase + 3) : fill);
    g.drawRect (bounds, 2.0f);

    g.setColour (lookAndFeel.findColour (colourIdBase + 4));
    g.setFont (owner->getMarkerFont ((int) getLabelFontHeight()));
    g.drawText (getDisplayText(), bounds, juce::Justification::centred, true);
}

std::unique_ptr<GenericMarker> TimeSigMarker::make (const juce::ValueTree& tree, MarkerTrack* track)
{
    return std::make_unique<TimeSigMarker> (tree, track);
}
