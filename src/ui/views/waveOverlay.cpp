/*
 * Draws markers over the track column in two x systems: times scaled from zero (absoluteX), and
 * component pixels counted from the visible start (screenX). Model and bar track callbacks update
 * the cached positions and request repaints. paint then shifts the first system left by the
 * visible start, so loop, selection and playhead share one transform. The drag line is kept in
 * component pixels and drawn outside that transform.
 */
#include "views/waveOverlay.h"

#include "look/AppLookAndFeel.h"
#include "look/MarkerTracksScale.h"

waveOverlay::waveOverlay (ViewAreaDataModel& va, TransportModel& tr, BarTrack& bt)
    : viewArea (va), transport (tr), barTrack (bt)
{
    setName ("waveOverlay");
    // The loop state is read once here because loopingChanged reports only later changes.
    looping = transport.isLooping.get();
    setInterceptsMouseClicks (false, false);
    viewArea.listeners.add (this);
    transport.listeners.add (this);
    barTrack.addListener (this);
}

waveOverlay::~waveOverlay()
{
    // The three sources are held by reference and are used here, so they must outlive the overlay.
    barTrack.removeListener (this);
    viewArea.listeners.remove (this);
    transport.listeners.remove (this);
}

// With 10 to 20 s visible in 1000 px, 12 s gives 1200 here, while screenX gives 200.
float waveOverlay::absoluteX (double t) const
{
    const double length = viewArea.visibleRange.get().getLength();
    if (getWidth() < 1 || length <= 0.0)
        return 0.0f;
    return (float) (t * getWidth() / length);
}

double waveOverlay::screenX (double t) const
{
    const auto visible = viewArea.visibleRange.get();
    if (visible.getLength() <= 0.0)
        return 0.0;
    return (t - visible.getStart()) * getWidth() / visible.getLength();
}

void waveOverlay::visibleRangeChanged (juce::Range<double>&)
{
    // A new range can change the scale as well as the offset, so the playhead's x is computed
    // again from its time.
    playhead.setX (absoluteX (transport.playheadTime.get()), absoluteX (visibleStart()));
    repaint();
}

void waveOverlay::playheadTimeChanged (double t)
{
    playhead.setX (absoluteX (t), absoluteX (visibleStart()));
}

void waveOverlay::loopingChanged (bool on)
{
    if (on != looping)
    {
        looping = on;
        repaint();
    }
}

void waveOverlay::repaintColumn (double t)
{
    const auto visible = viewArea.visibleRange.get();
    // The five pixels run from two left of the rounded x to two right of it, enough for the 2 px
    // dashed line that paint centres one pixel right of the time. With an empty range the strip
    // starts at -2 and clips to the first three columns.
    const int left = visible.getLength() <= 0.0 ? -2 : juce::roundToInt (screenX (t)) - 2;
    const auto r = juce::Rectangle<int> (left, 0, 5, getHeight()).getIntersection (getLocalBounds());
    if (! r.isEmpty())
        repaint (r);
}

void waveOverlay::lastPlayheadStartTimeChanged (double t)
{
    // The old column is repainted before the time is overwritten, otherwise the previous dashed
    // line would stay on screen.
    repaintColumn (lastStartTime);
    lastStartTime = t;
    repaintColumn (lastStartTime);
}

void waveOverlay::repaintDragLine()
{
    const auto& a = dragReference.area;
    // One pixel of margin on each side covers the antialiased edges of a line at a fractional x.
    const auto r = juce::Rectangle<int> (juce::roundToInt (a.getX()) - 1, juce::roundToInt (a.getY()) - 1,
                                         juce::roundToInt (a.getWidth()) + 2, juce::roundToInt (a.getHeight()) + 2)
                       .getIntersection (getLocalBounds());
    if (! r.isEmpty())
        repaint (r);
}

void waveOverlay::dragReferenceChanged (int state, double time)
{
    const bool shown = state != 0;
    if (shown != dragReference.shown)
    {
        dragReference.shown = shown;
        repaintDragLine();
    }
    const double x = screenX (time);
    if (x != dragReference.lastX)
    {
        // Repainting on both sides of the move clears the old place and draws the new one.
        repaintDragLine();
        dragReference.area.setX ((float) x);
        repaintDragLine();
        dragReference.lastX = x;
    }
}

void waveOverlay::resized()
{
    int barH = barTrack.getHeight();
    // A bar track not yet laid out has height 0, so a scaled default height stands in.
    if (barH == 0)
        barH = (int) (35.0f * markerTracksScaleFactor);
    const int bottom = juce::jmax (getHeight() - 2, 0) + 1;
    // Capping top at bottom keeps the line height from going negative in a short component. At
    // height 200 with a 35 px bar track, bottom is 199, top 36 and the height 163.
    const int top = juce::jmin (bottom, barH + 1);
    for (auto* area : { &playhead.area, &dragReference.area })
    {
        area->setY ((float) top);
        area->setHeight ((float) (bottom - top));
    }
    // The width is part of the time scale, so a resize moves the playhead too.
    playhead.setX (absoluteX (transport.playheadTime.get()), absoluteX (visibleStart()));
}

void waveOverlay::paint (juce::Graphics& g)
{
    const float H = (float) getHeight();
    const float W = (float) getWidth();
    const float barH = (float) barTrack.getHeight();
    const float axS = absoluteX (visibleStart());

    g.saveState();
    // From here to restoreState, x values come from absoluteX; the visible left edge is axS and
    // the right edge axS + W.
    g.addTransform (juce::AffineTransform::translation (-axS, 0.0f));

    const auto selected = transport.selectedRange.get();
    if (! selected.isEmpty())
    {
        const float a = absoluteX (selected.getStart()), b = absoluteX (selected.getEnd());
        const float x = juce::jmin (a, b);
        g.setColour (findColour (AppLookAndFeel::waveformOverlayColourId).withAlpha ((juce::uint8) 0x80));
        g.fillRect (x, 2.0f, b - x, juce::jmax (H - 4.0f, 0.0f));
    }

    if (looping)
    {
        const float top = juce::jmin (H, barH - 1.0f);
        const float h = H - top;
        const auto loop = transport.loopRegion.get();
        const auto inner = transport.loopInnerRegion.get();
        const float ls = absoluteX (loop.getStart()), le = absoluteX (loop.getEnd());
        const float is = absoluteX (inner.getStart()), ie = absoluteX (inner.getEnd());

        g.setColour (findColour (AppLookAndFeel::waveformShadingColourId));
        // Shades from the visible left edge to the loop start; the width is 0 once the start has
        // scrolled off to the left.
        g.fillRect (juce::jmin (ls, axS), top, juce::jmax (ls - axS, 0.0f), h);
        // Starting one pixel after the loop end leaves the column of the end line unshaded.
        g.fillRect (le + 1.0f, top, juce::jmax (axS + W - (le + 1.0f), 0.0f), h);

        const auto outer = findColour (AppLookAndFeel::secondLoopHandlesColourId);
        auto darkened = [] (juce::uint8 c) { return (juce::uint8) (int) ((float) c * 0.71428573f); };
        g.setColour (juce::Colour (darkened (outer.getRed()), darkened (outer.getGreen()), darkened (outer.getBlue()),
                                   (juce::uint8) 0x66));
        // The bands between the outer and inner loop edges are tinted only where the two regions
        // differ.
        if (ls != is)
            g.fillRect (ls, top, juce::jmax (is - ls, 0.0f), h);
        if (le != ie)
            g.fillRect (juce::jmin (le, ie + 1.0f), top, juce::jmax (le - (ie + 1.0f), 0.0f), h);

        // The edge lines reach up into the lower half of the bar track: a 35 px track gives 21,
        // while the shading starts at 34.
        const float lineTop = (float) (int) (barH * 0.5f + 4.0f);
        const float lineH = H - lineTop;
        g.setColour (outer);
        g.fillRect (ls, lineTop, 1.0f, lineH);
        g.fillRect (le, lineTop, 1.0f, lineH);
        // The inner edges are drawn last, so their colour wins where they coincide with the outer
        // ones.
        g.setColour (findColour (AppLookAndFeel::loopRegionColourId));
        g.fillRect (is, lineTop, 1.0f, lineH);
        g.fillRect (ie, lineTop, 1.0f, lineH);
    }

    const auto playheadColour = findColour (playheadColourId);
    const float startX = absoluteX (lastStartTime) + 1.0f;
    if (H >= 0.1f)
    {
        g.setColour (playheadColour.withAlpha ((juce::uint8) 0xcc));
        const float dashes[] = { 5.0f, 4.0f };
        g.drawDashedLine (juce::Line<float> (startX, 0.0f, startX, H), dashes, 2, 2.0f);
    }

    // The dark strip goes under the playhead and starts half a pixel further left, to set it off
    // from the waveform.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xb2));
    g.fillRect (playhead.area.getX() - 0.5f, playhead.area.getY(), 3.0f, playhead.area.getHeight());
    g.setColour (playheadColour);
    g.fillRect (playhead.area);

    g.restoreState();

    // The area's x came from screenX, so it must be filled after the translation is undone.
    // BarTrack stores its state before calling listeners, so this test agrees with the last
    // callback.
    if (barTrack.dragReferenceState)
    {
        g.setColour (findColour (dragReferenceColourId));
        g.fillRect (dragReference.area);
    }
}
