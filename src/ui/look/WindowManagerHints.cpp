/*
 * Sends stacking requests straight to the X server over a short-lived connection. Both public
 * calls first resolve their components to native window ids, give up if one is missing, and then
 * run their request inside withDisplay, which opens, flushes and closes the connection around it.
 */
#include "look/WindowManagerHints.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
    ::Window nativeWindow (juce::Component& c)
    {
        return c.isOnDesktop() ? (::Window) (juce::pointer_sized_uint) c.getWindowHandle() : 0;
    }

    // A connection of our own: the hints are properties of the windows and
    // requests to the window manager, which acts on them whoever sends them.
    template <typename Send>
    void withDisplay (Send&& send)
    {
        // Without a reachable display the request is dropped silently. send runs before this
        // function returns, so the callers' lambdas may capture locals by reference.
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;
        send (display);
        XFlush (display);
        XCloseDisplay (display);
    }
}

void WindowManagerHints::keepAbove (juce::Component& window, bool above)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto handle = nativeWindow (window);
    if (handle == 0)
        return;
    withDisplay ([&] (Display* display)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = handle;
        event.xclient.message_type = XInternAtom (display, "_NET_WM_STATE", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = above ? 1 : 0; // add or remove
        event.xclient.data.l[1] = (long) XInternAtom (display, "_NET_WM_STATE_ABOVE", False);
        event.xclient.data.l[2] = 0;
        event.xclient.data.l[3] = 1; // from an ordinary application
        // The message names the window but goes to the root window with the substructure masks,
        // which is how the window manager receives it.
        XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    });
}

void WindowManagerHints::keepAboveOwner (juce::Component& dialog, juce::Component& owner)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (&dialog == &owner)
        return;
    const auto dialogWindow = nativeWindow (dialog), ownerWindow = nativeWindow (owner);
    if (dialogWindow == 0 || ownerWindow == 0)
        return;
    // This sets a property on the dialog's native window, so a dialog given a new native window
    // needs the call again.
    withDisplay ([&] (Display* display) { XSetTransientForHint (display, dialogWindow, ownerWindow); });
}
