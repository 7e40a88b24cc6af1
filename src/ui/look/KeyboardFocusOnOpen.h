// Gives the keyboard to a field of a window that is just opening. Asked for at
// once, the focus is refused while the window system has not yet made the
// window active, and on activation the framework hands it to the window
// itself: typing would then reach no field (and Return would press the
// dialog's default button).
#pragma once

#include <JuceHeader.h>

class KeyboardFocusOnOpen
{
public:
    // Takes the keyboard for field now, or as soon as its window is active,
    // unless the user has put it elsewhere in that window meanwhile. Gives up
    // when the field goes or after a few seconds.
    static void give (juce::Component& field);
    // The field's window does not take the keyboard for itself when it is
    // activated (late, on a busy machine), which would take it from the field.
    static void keepOffTheWindow (juce::Component& field);

    static constexpr int giveUpAfterMs = 4000;
};
