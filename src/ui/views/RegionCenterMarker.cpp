/*
 * Draws the middle handle as two thin horizontal lines that brighten and thicken under the mouse,
 * and leaves presses, drags and releases to the callbacks given to its base.
 */
#include "views/RegionCenterMarker.h"
#include "views/RegionPointMarker.h"

RegionCenterMarker::RegionCenterMarker (juce::Colour c, Callback down, Callback drag, Callback up)
    : BaseMarker (std::move (down), std::move (drag), std::move (up)), colour (c)
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    setSize (100, 100);
}

void RegionCenterMarker::mouseMove (const juce::MouseEvent& e)
{
    const bool now = hitTest (e.x, e.y);
    if (now != hover)
    {
        hover = now;
        repaint();
    }
}

void RegionCenterMarker::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

// Just the upper half takes the mouse: at height 100, y = 49 hits, while y = 50 goes to whatever
// lies beneath.
bool RegionCenterMarker::hitTest (int, int y) { return y < getHeight() / 2; }

void RegionCenterMarker::createShape (juce::Path& path, float x, float y, float w, float h)
{
    path.clear();
    path.addRectangle (juce::Rectangle<float> (x, y, w, h).reduced (0.5f));
}

void RegionCenterMarker::paint (juce::Graphics& g)
{
    g.setColour (hover ? RegionPointMarker::brightened (colour) : colour);
    const int t = hover ? 2 : 1;
    g.fillRect (0, 0, getWidth(), t);
    // The lower line ends one pixel above the bottom edge: at height 100 it fills row 98, or rows
    // 97 and 98 when hovered.
    g.fillRect (0, getHeight() - 1 - t, getWidth(), t);
}
