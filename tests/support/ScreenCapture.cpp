/*
 * Copies part of the root window into a JUCE image over an X connection opened and closed within
 * the one call, so no state outlives it.
 */
#include "support/ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Assumes the 24-bit true-colour screen the tests' X server has.
namespace testenv
{
    juce::Image captureScreen (juce::Rectangle<int> area)
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return {};
        const auto root = DefaultRootWindow (display);
        XWindowAttributes rootAttributes {};
        XGetWindowAttributes (display, root, &rootAttributes);
        // XGetImage fails with BadMatch when the area leaves the screen, so it is clipped first: x
        // -10 with width 100 becomes x 0 with width 90, and the image is that much smaller.
        area = area.getIntersection ({ 0, 0, rootAttributes.width, rootAttributes.height });
        juce::Image result;
        if (! area.isEmpty())
            if (auto* x = XGetImage (display, root, area.getX(), area.getY(), (unsigned) area.getWidth(), (unsigned) area.getHeight(),
                                     AllPlanes, ZPixmap))
            {
                result = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
                // The mask keeps the 24 colour bits and the OR makes the pixel opaque.
                for (int py = 0; py < area.getHeight(); ++py)
                    for (int px = 0; px < area.getWidth(); ++px)
                        result.setPixelAt (px, py, juce::Colour ((juce::uint32) (0xff000000u | (XGetPixel (x, px, py) & 0xffffffu))));
                XDestroyImage (x);
            }
        XCloseDisplay (display);
        return result;
    }
}
