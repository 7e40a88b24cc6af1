// What the application's small windows (tool windows, tips) need of the
// application: the settings store, the main window and the main window's key
// mappings. Each window receives it when it is made.
#pragma once

#include <JuceHeader.h>

class AppSettings;

class AppWindowHost
{
public:
    virtual ~AppWindowHost() = default;

    // Null while there are no settings (before start-up, after shut-down).
    virtual AppSettings* settings() = 0;
    // Null while there is no main window.
    virtual juce::ResizableWindow* mainWindow() = 0;
    // The key listener the main window registers for the command key
    // mappings. The framework keeps a component's key listeners private, so
    // forwarded key presses reach them through here. Null without a main window.
    virtual juce::KeyListener* mainWindowKeyMappings() = 0;
};
