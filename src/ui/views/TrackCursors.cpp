/*
 * Draws a cursor by collecting rectangles and triangles in one path, then stroking and filling
 * that path on a transparent image. Since the shapes share one path, the outline and the fill
 * treat them alike.
 */
#include "views/TrackCursors.h"

juce::MouseCursor TrackCursors::make (Kind kind)
{
    juce::Image image (juce::Image::ARGB, 32, 32, true);
    juce::Graphics g (image);
    juce::Path p;
    // The tip lies at y = 16 and the base six pixels behind it, ten high; dir is -1 for left and 1
    // for right. With tipX = 2 and dir = -1 the base stands at x = 8.
    auto arrow = [&p] (float tipX, float dir) { p.addTriangle (tipX, 16.0f, tipX - dir * 6.0f, 11.0f, tipX - dir * 6.0f, 21.0f); };
    switch (kind)
    {
        case Kind::stretchMarkers:
            p.addRectangle (11.0f, 10.0f, 10.0f, 12.0f);
            arrow (2.0f, -1.0f);
            arrow (30.0f, 1.0f);
            // The shafts start one pixel inside the arrow heads, whose bases are at 8 and 24, so
            // no gap shows.
            p.addRectangle (7.0f, 15.0f, 4.0f, 2.0f);
            p.addRectangle (21.0f, 15.0f, 4.0f, 2.0f);
            break;
        case Kind::shiftMarkers:
            arrow (2.0f, -1.0f);
            p.addRectangle (7.0f, 15.0f, 8.0f, 2.0f);
            arrow (25.0f, 1.0f);
            p.addRectangle (17.0f, 15.0f, 3.0f, 2.0f);
            p.addRectangle (27.0f, 6.0f, 2.0f, 20.0f);
            break;
        case Kind::moveMarkers:
            arrow (2.0f, -1.0f);
            arrow (30.0f, 1.0f);
            p.addRectangle (7.0f, 15.0f, 18.0f, 2.0f);
            break;
        case Kind::moveAllBars:
            // The boxes stand two pixels apart, and their outlines fill that gap with white, so
            // they read as two.
            p.addRectangle (9.0f, 10.0f, 6.0f, 12.0f);
            p.addRectangle (17.0f, 10.0f, 6.0f, 12.0f);
            arrow (1.0f, -1.0f);
            arrow (31.0f, 1.0f);
            break;
        case Kind::moveFollowingBars:
            // Three dots, at y = 10, 14 and 18, stand for the dashed edge.
            for (float y = 10.0f; y < 22.0f; y += 4.0f)
                p.addRectangle (8.0f, y, 2.0f, 2.0f);
            arrow (1.0f, -1.0f);
            p.addRectangle (15.0f, 10.0f, 7.0f, 12.0f);
            arrow (31.0f, 1.0f);
            break;
        case Kind::moveOneBar:
            p.addRectangle (15.0f, 6.0f, 2.0f, 20.0f);
            arrow (3.0f, -1.0f);
            arrow (29.0f, 1.0f);
            break;
        case Kind::selectRange:
            p.startNewSubPath (11.0f, 6.0f);
            p.lineTo (21.0f, 6.0f);
            p.lineTo (21.0f, 12.0f);
            p.lineTo (16.0f, 18.0f);
            p.lineTo (11.0f, 12.0f);
            p.closeSubPath();
            arrow (2.0f, -1.0f);
            arrow (30.0f, 1.0f);
            break;
    }
    // White outline under black fill: visible on light and dark tracks.
    g.setColour (juce::Colours::white);
    // The stroke is centred on the path, so one of its two pixels stays visible outside the fill
    // drawn next.
    g.strokePath (p, juce::PathStrokeType (2.0f));
    g.setColour (juce::Colours::black);
    g.fillPath (p);
    return juce::MouseCursor (juce::ScaledImage (image), juce::Point<int> (16, 16));
}
