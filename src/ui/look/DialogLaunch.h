// The options the application's dialog windows open with: our own title bar,
// Escape closes them, a fixed size, centred on centreAround (on the main
// window when that is not on screen; the screen without either), owning their
// content. A dialog sets only what differs.
#pragma once

#include <JuceHeader.h>

struct DialogLaunch : juce::DialogWindow::LaunchOptions
{
    DialogLaunch (const juce::String& title, juce::Component* ownedContent, juce::Component* centreAround);
};
