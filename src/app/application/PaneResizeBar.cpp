/*
 * Slides itself along one axis while dragged and tells its listeners about press, drag and
 * release. It knows nothing of the panes beside it: a listener reads the bar's new position and
 * may move the bar again.
 */
#include "application/PaneResizeBar.h"

#include <cmath>

namespace tovo
{
    PaneResizeBar::PaneResizeBar (int orientation) : m_orientation (orientation)
    {
        setName ("PaneResizeBar");
        // paint() draws hover and pressed states, so entering, leaving and clicking must trigger a
        // repaint.
        setRepaintsOnMouseActivity (true);
        if (isVertical())
            setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    }

    PaneResizeBar::~PaneResizeBar() = default;

    void PaneResizeBar::addListener (Listener* l)    { m_listeners.add (l); }
    void PaneResizeBar::removeListener (Listener* l) { m_listeners.remove (l); }

    void PaneResizeBar::mouseDown (const juce::MouseEvent& e)
    {
        boundsAtDragStart = getBounds();
        m_listeners.call ([&] (Listener& l) { l.paneResizeBarMoved (this, 0, e); });
    }

    void PaneResizeBar::mouseDrag (const juce::MouseEvent& e)
    {
        // Both points are relative to the bar's present place, so their difference is the whole
        // travel since the press. It is therefore added to the bounds kept at the press, not to
        // the current ones.
        const auto offset = e.position - e.mouseDownPosition;
        // Halves go to the even neighbour.
        const int dx = (int) std::nearbyint (offset.x);
        const int dy = (int) std::nearbyint (offset.y);
        if (isVertical())
            setBounds (boundsAtDragStart.getX() + dx, getY(), getWidth(), getHeight());
        else
            setBounds (getX(), boundsAtDragStart.getY() + dy, getWidth(), getHeight());
        // Called after the move, because listeners take the wanted boundary from the bar's
        // position.
        m_listeners.call ([&] (Listener& l) { l.paneResizeBarMoved (this, 1, e); });
    }

    void PaneResizeBar::mouseUp (const juce::MouseEvent& e)
    {
        m_listeners.call ([&] (Listener& l) { l.paneResizeBarMoved (this, 2, e); });
    }

    void PaneResizeBar::paint (juce::Graphics& g)
    {
        getLookAndFeel().drawStretchableLayoutResizerBar (g, getWidth(), getHeight(), isVertical(),
                                                          isMouseOver (false), isMouseButtonDown (false));
    }
}
