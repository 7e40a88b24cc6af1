// Asks the desktop's window manager to keep a window above the ordinary ones
// or not, without rebuilding the window: the framework can only do that on
// Linux by making a new native window, which loses its place and size.
#pragma once

#include <JuceHeader.h>

class WindowManagerState
{
public:
    // Message thread only; does nothing for a window that is not on the desktop.
    static void keepAbove (juce::Component& window, bool above);
};
