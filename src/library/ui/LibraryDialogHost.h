// Which window the library's dialogs open over; the application fills it at
// start-up, tests may leave it empty (the dialogs then centre on the screen).
#pragma once

#include <JuceHeader.h>
#include <functional>

struct LibraryDialogHost
{
    static inline std::function<juce::Component*()> mainWindow;
    // The settings' "WindowPos" tree, where dialogs keep their window states.
    static inline juce::ValueTree windowPositions;

    static juce::Component* getMainWindow() { return mainWindow ? mainWindow() : nullptr; }
};
