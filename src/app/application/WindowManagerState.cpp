#include "application/WindowManagerState.h"

#include <X11/Xlib.h>

void WindowManagerState::keepAbove (juce::Component& window, bool above)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto handle = (::Window) (juce::pointer_sized_uint) window.getWindowHandle();
    if (handle == 0)
        return;
    // A connection of our own: the request goes to the window manager, which
    // acts on it whoever sends it.
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = handle;
    event.xclient.message_type = XInternAtom (display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = above ? 1 : 0; // add or remove
    event.xclient.data.l[1] = (long) XInternAtom (display, "_NET_WM_STATE_ABOVE", False);
    event.xclient.data.l[2] = 0;
    event.xclient.data.l[3] = 1; // from an ordinary application
    XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush (display);
    XCloseDisplay (display);
}
