// Tells the desktop's window manager which window a dialog belongs to, so the
// dialog stays above that window whichever of them is clicked: the framework
// leaves every window without an owner on Linux.
#pragma once

#include <JuceHeader.h>

class DialogOwner
{
public:
    // Message thread only; best called before the dialog first shows. Does
    // nothing unless both are windows on the desktop.
    static void keepAbove (juce::Component& dialog, juce::Component& owner);
};
