/*
 * Builds a lens edge handle as one closed path, laid out for the left edge and mirrored for the
 * right, and paints it in colours chosen by the hover flag that mouse enter and exit set.
 */
#include "views/RegionPointMarker.h"

RegionPointMarker::RegionPointMarker (int edge, juce::Colour c, Callback down, Callback drag, Callback up)
    : BaseMarker (std::move (down), std::move (drag), std::move (up)), edgeIndex ((juce::uint8) edge), colour (c)
{
    setSize (8, 100);
    // JUCE then does not clip painting to the bounds, so createShape has to keep the path within
    // them.
    setPaintingIsUnclipped (true);
}

juce::Colour RegionPointMarker::brightened (juce::Colour c)
{
    // Shrinks the distance to 255 and cuts off the fraction: 0 becomes 72, and 255 stays 255.
    auto up = [] (juce::uint8 v) { return (juce::uint8) (int) (255.0f - (float) (255 - v) * 0.71428573f); };
    return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
}

void RegionPointMarker::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void RegionPointMarker::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void RegionPointMarker::createShape (juce::Path& path, float x, float y, float w, float h)
{
    // With w = 8 and h = 100 the bar spans x 5 to 7, and the wedge leaves it at y = 16.7 and
    // reaches x = 0 at y = 24.7.
    const float q = h * 0.16666667f;
    const juce::Point<float> points[] = { { x + w - 3, y },           { x + w - 3, y + q },         { x, y + q + w },
                                          { x, y + h - q - w },       { x + w - 3, y + h - q },     { x + w - 3, y + h - 1 },
                                          { x + w - 1, y + h - 1 },   { x + w - 1, y } };
    path.clear();
    for (size_t i = 0; i < std::size (points); ++i)
    {
        auto p = points[i];
        // Mirrors x within 0 to w - 1: for w = 8 the bar's 5 and 7 become 2 and 0.
        if (edgeIndex == 0)
            p.x = (2.0f * x + w - 1.0f) - p.x;
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    path.closeSubPath();
}

void RegionPointMarker::paint (juce::Graphics& g)
{
    if (shape.isEmpty() || g.getClipBounds().isEmpty())
        return;
    const auto bright = brightened (colour);
    g.setColour (hover ? bright : colour);
    g.fillPath (shape);
    g.setColour (hover ? bright : juce::Colours::black);
    g.strokePath (shape, juce::PathStrokeType (0.25f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
