#include "look/DialogOwner.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

void DialogOwner::keepAbove (juce::Component& dialog, juce::Component& owner)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! dialog.isOnDesktop() || ! owner.isOnDesktop() || &dialog == &owner)
        return;
    const auto dialogWindow = (::Window) (juce::pointer_sized_uint) dialog.getWindowHandle();
    const auto ownerWindow = (::Window) (juce::pointer_sized_uint) owner.getWindowHandle();
    if (dialogWindow == 0 || ownerWindow == 0)
        return;
    // A connection of our own: the hint is a property of the window, which
    // the window manager reads whoever set it.
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;
    XSetTransientForHint (display, dialogWindow, ownerWindow);
    XFlush (display);
    XCloseDisplay (display);
}
