/*
 * setX asks for a repaint both before and after it changes the area; without the first call the
 * line would stay visible at its old place.
 */
#include "views/PlayheadLine.h"

#include <cmath>

juce::Rectangle<int> PlayheadLine::repaintArea (float scrollOffset) const
{
    const int left = (int) ((float) juce::roundToInt (area.getX() - 0.5f) - 3.0f - scrollOffset);
    return { left, juce::roundToInt (area.getY()) - 1, juce::roundToInt (area.getWidth()) + 6,
             juce::roundToInt (area.getHeight()) + 2 };
}

void PlayheadLine::setX (double x, float scrollOffset)
{
    if (x == lastX)
        return;
    auto repaintAround = [this, scrollOffset]
    {
        const auto r = repaintArea (scrollOffset).getIntersection (owner.getLocalBounds());
        if (! r.isEmpty())
            owner.repaint (r);
    };
    repaintAround();
    area.setX ((float) x);
    repaintAround();
    lastX = x;
}
