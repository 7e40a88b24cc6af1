/*
 * Ties the lens and the dimming to the visible range of the view model, in both directions. A
 * press stores the range and the mouse x; drag steps derive a new range from those stored values
 * through draggedRange and write it to the model, whose change notice places the lens through
 * setLensRange and repaints. The first drag step also saves the auto-scroll type and switches
 * scrolling off. The saved type comes back on release, on a later playhead step or on a change of
 * play state, whichever first finds its condition met.
 */
#include "views/RegionMarker.h"

#include <cmath>

namespace
{
    // A time's pixel index on the lens, rounded half to even.
    double pixelOf (double t, double E, double L) { return std::nearbyint (t * E / L); }
}

// The 8 is the margin left of the strip, matching the 16 that resized takes off the width. With a
// total of 0 to 200 s and E = 400, the range 50 to 100 s gives 50 x 400 / 200 + 8 = 108 and 208.
std::pair<float, float> RegionMarker::lensX (juce::Range<double> range, juce::Range<double> total, int E)
{
    const double L = total.getLength();
    if (L == 0.0)
        return { 0.0f, 0.0f };
    return { (float) (range.getStart() * E / L + 8.0), (float) (range.getEnd() * E / L + 8.0) };
}

// Works from the range at the press, not from the last step's result, so rounding does not build
// up during a drag.
std::pair<double, double> RegionMarker::draggedRange (const Drag& d)
{
    const double a0 = d.startRange.getStart(), b0 = d.startRange.getEnd();
    const double T0 = d.totalRange.getStart(), T1 = d.totalRange.getEnd();
    const double L = d.totalRange.getLength();
    const double E = d.lensWidth;
    // A lens without width or a song without length maps no x to a time.
    if (E <= 0.0 || L <= 0.0)
        return { a0, b0 };

    auto timeOf = [=] (double x) { return L * (x - 8.0) / E; };
    auto P = [=] (double t) { return pixelOf (t, E, L); };
    // The mouse time g is held inside the song, while the press time dd is taken as it is.
    const double g = juce::jlimit (T0, T1, timeOf (d.x));
    const double dd = timeOf (d.mouseDownX);
    // Centre x of the range at the press, around which a range that has shrunk to nothing is
    // rebuilt.
    const double c = (double) (float) (E * 0.5 * (a0 + b0) / L + 8.0);

    double s = a0, e = b0;
    switch (d.handle)
    {
        case Handle::centre:
        {
            // The whole range moves by g - dd. For 50 to 100 s pressed at 60 s and dragged to 0 s,
            // the start would be -10, so it becomes 0 and the length of 50 s is kept.
            const double shifted = a0 + g - dd;
            s = std::max (shifted, 0.0);
            e = shifted < 0.0 ? std::max (b0 - a0, 0.0) : b0 + g - dd;
            e = std::max (s, e);
            // Past the song's end both edges move back by the excess: 190 to 240 s in a 200 s song
            // becomes 150 to 200 s.
            if (e > T1)
            {
                s = s + (T1 - e);
                e = std::max (s, T1);
            }
            break;
        }
        case Handle::left:
            if (d.playheadConstant)
            {
                // The far edge moves against the mouse, so the middle of the view stays put: 50 to
                // 100 s with the left edge dragged 10 s left becomes 40 to 110 s.
                e = juce::jlimit (T0, T1, b0 + (dd - g));
                if (P (g) < P (e))
                {
                    s = g;
                    e = std::max (g, e);
                }
                else
                {
                    // The edges would meet or cross, so the range becomes one pixel wide about the
                    // old centre. For 50 to 100 s of 200 s at E = 400, c is 158 and the result is
                    // 74.75 to 75.25 s.
                    s = L * (c - 8.5) / E;
                    e = L * (c - 7.5) / E;
                }
            }
            else if (P (g) < P (b0))
            {
                s = g;
                e = std::max (g, b0);
            }
            else
            {
                // Leaves one pixel between the edges: with b0 = 100 s at pixel 200 of 400 in a 200
                // s song, the start stops at 199 pixels, 99.5 s.
                s = L * (P (b0) - 1.0) / E;
                e = std::max (s, b0);
            }
            break;
        case Handle::right:
            if (d.playheadConstant)
            {
                s = juce::jlimit (T0, T1, a0 + (dd - g));
                if (P (s) < P (g))
                    e = std::max (s, g);
                else
                {
                    s = L * (c - 8.5) / E;
                    e = std::max (s, L * (c - 7.5) / E);
                }
            }
            else
            {
                s = a0;
                e = P (a0) < P (g) ? std::max (a0, g) : std::max (a0, L * (P (a0) + 1.0) / E);
            }
            break;
    }
    return { s, e };
}

RegionMarker::RegionMarker (ViewAreaDataModel& va, TransportModel& tr, juce::Colour colour)
    : viewArea (va), transport (tr), lens (colour, this)
{
    // The layer itself lets clicks through to what lies beneath, while the lens as its child still
    // gets them.
    setInterceptsMouseClicks (false, true);
    viewArea.listeners.add (this);
    transport.listeners.add (this);
    addAndMakeVisible (lens);
    setLensRange (viewArea.visibleRange.get());
}

RegionMarker::~RegionMarker()
{
    viewArea.listeners.remove (this);
    transport.listeners.remove (this);
}

void RegionMarker::setLensRange (juce::Range<double> range)
{
    // Handle bounds are whole pixels, so the fractional position goes into the transform. The
    // handles overlap by a pixel or two, and local x = w - 1 lands on xs: with w = 8 and xs = 108
    // the shift is 101, and 7 + 101 = 108.
    const auto [xs, xe] = lensX (range, viewArea.totalRange.get(), lensWidth);
    const int lensHeight = getHeight() - 1;
    auto& left = lens.leftHandle;
    if (left.getWidth() == 0)
        left.setSize (8, lensHeight);
    const int w = left.getWidth();
    left.setBounds (0, 0, w, lensHeight);
    lens.centreHandle.setBounds (w - 2, 0, juce::roundToInt (xe - xs) + 1, lensHeight);
    lens.rightHandle.setBounds (lens.centreHandle.getRight() - 1, 0, lens.rightHandle.getWidth(), lensHeight);
    lens.setBounds (lens.getX(), lens.getY(), lens.rightHandle.getRight(), lensHeight);
    lens.setTransform (juce::AffineTransform::translation (xs + 1.0f - (float) w, 1.0f));
}

void RegionMarker::resized()
{
    lensWidth = juce::jmax (getWidth() - 16, 0);
    setLensRange (viewArea.visibleRange.get());
}

void RegionMarker::paint (juce::Graphics& g)
{
    const auto [xs, xe] = lensX (viewArea.visibleRange.get(), viewArea.totalRange.get(), lensWidth);
    const float a = xs - 1.0f, b = xe + 1.0f;
    const float h = (float) juce::jmax (getHeight() - 2, 0);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x66));
    g.fillRect (juce::jmin (a, 0.0f), 1.0f, juce::jmax (a, 0.0f), h);
    g.fillRect (b, 1.0f, juce::jmax ((float) juce::jmax (getWidth(), 0) - b, 0.0f), h);
}

void RegionMarker::totalRangeChanged (juce::Range<double>&)
{
    setLensRange (viewArea.visibleRange.get());
    repaint();
}

void RegionMarker::visibleRangeChanged (juce::Range<double>& range)
{
    setLensRange (range);
    repaint();
}

void RegionMarker::autoScrollTypeChanged (AutoScrollType type)
{
    // A choice made while suspended is the one restored.
    if (autoScrollSuspended)
        savedAutoScrollType = (int) type;
}

// The end is exclusive, so a playhead exactly at the right edge counts as out of view.
bool RegionMarker::playheadInView() const
{
    const auto visible = viewArea.visibleRange.get();
    const double t = transport.playheadTime.get();
    return visible.getStart() <= t && t < visible.getEnd();
}

void RegionMarker::restoreAutoScroll()
{
    // Cleared before the assignment, so that its notification is not taken for a choice made while
    // suspended.
    autoScrollSuspended = false;
    viewArea.autoScrollType = (AutoScrollType) savedAutoScrollType;
}

void RegionMarker::playheadTimeChanged (double)
{
    if (! dragging && autoScrollSuspended && playheadInView())
        restoreAutoScroll();
}

void RegionMarker::playStateChanged (PlayState)
{
    // Unlike a playhead step, starting or stopping restores the type even with the playhead out of
    // view.
    if (! dragging && autoScrollSuspended)
        restoreAutoScroll();
}

void RegionMarker::markerMouseDown (BaseMarker&, const juce::MouseEvent& e)
{
    mouseDownX = e.getEventRelativeTo (this).position.x;
    dragStartRange = viewArea.visibleRange.get();
}

void RegionMarker::markerMouseDrag (BaseMarker& handle, const juce::MouseEvent& e)
{
    // Done at the first drag step and not at the press, so a plain click leaves auto-scroll alone.
    // If an earlier drag's suspension still holds, the saved type is kept; reading the model again
    // would save noScroll.
    if (! dragging)
    {
        dragging = true;
        if (! autoScrollSuspended)
        {
            // Suspended only after the switch, so its own notification does not overwrite the saved type.
            savedAutoScrollType = (int) viewArea.autoScrollType.get();
            viewArea.autoScrollType = AutoScrollType::noScroll;
            autoScrollSuspended = true;
        }
    }
    Drag d;
    d.handle = &handle == &lens.leftHandle ? Handle::left : &handle == &lens.rightHandle ? Handle::right : Handle::centre;
    d.startRange = dragStartRange;
    d.totalRange = viewArea.totalRange.get();
    d.lensWidth = lensWidth;
    d.mouseDownX = mouseDownX;
    d.x = e.getEventRelativeTo (this).position.x;
    // The model reads noScroll by now, so the saved type decides.
    d.playheadConstant = savedAutoScrollType == (int) AutoScrollType::continuousScroll;
    const auto [s, end] = draggedRange (d);
    viewArea.SetVisibleRange ({ s, end }, nullptr);
}

void RegionMarker::markerMouseUp (BaseMarker& handle, const juce::MouseEvent&)
{
    if (&handle == &lens.centreHandle)
        handle.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    if (dragging)
    {
        dragging = false;
        // With the playhead out of view the suspension outlasts the drag, and playheadTimeChanged
        // or playStateChanged ends it.
        if (autoScrollSuspended && playheadInView())
            restoreAutoScroll();
    }
}
