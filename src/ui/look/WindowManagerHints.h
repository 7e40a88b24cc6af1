// Tells the desktop's window manager how to stack a window, without
// rebuilding it: on Linux the framework can keep a window above others only by
// making a new native window (which loses its place and size), and leaves
// every window without an owner.
#pragma once

#include <JuceHeader.h>

class WindowManagerHints
{
public:
    // Keep a window above the ordinary ones or not. Message thread only; does
    // nothing for a window that is not on the desktop.
    static void keepAbove (juce::Component& window, bool above);

    // Mark a dialog as belonging to owner, so that it stays above owner
    // whichever of them is clicked. Message thread only; best called before
    // the dialog first shows. Does nothing unless both are on the desktop.
    static void keepAboveOwner (juce::Component& dialog, juce::Component& owner);
};
