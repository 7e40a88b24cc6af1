/*
 * Passes mouse events to the owner's callbacks while the component is enabled and a callback is
 * set. Each resize rebuilds the path that decides which points belong to the handle.
 */
#include "views/BaseMarker.h"

BaseMarker::BaseMarker (Callback down, Callback drag, Callback up)
    : onMouseDown (std::move (down)), onMouseDrag (std::move (drag)), onMouseUp (std::move (up))
{
    // With non-zero winding, overlapping parts that run the same way stay clickable.
    shape.setUsingNonZeroWinding (true);
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

void BaseMarker::mouseDown (const juce::MouseEvent& e)
{
    if (isEnabled() && onMouseDown)
        onMouseDown (*this, e);
}

void BaseMarker::mouseDrag (const juce::MouseEvent& e)
{
    if (isEnabled() && onMouseDrag)
        onMouseDrag (*this, e);
}

void BaseMarker::mouseUp (const juce::MouseEvent& e)
{
    if (isEnabled() && onMouseUp)
        onMouseUp (*this, e);
}

bool BaseMarker::hitTest (int x, int y) { return shape.contains ((float) x, (float) y); }

void BaseMarker::resized() { createShape (shape, 0.0f, 0.0f, (float) getWidth(), (float) getHeight()); }
