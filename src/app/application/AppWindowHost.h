// Where the application's small windows (tool windows, tips) find the settings
// store, the main window and the main window's key mappings. The application
// object fills it at start-up and clears it at shut-down; tests fill their own.
#pragma once

#include <JuceHeader.h>

class AppSettings;

class AppWindowHost
{
public:
    static void setSettings (AppSettings* settings);
    static AppSettings* getSettings();

    // keyMappings: the key listener the main window registers for the command
    // key mappings. The framework keeps a component's key listeners private, so
    // forwarded key presses reach them through here.
    static void setMainWindow (juce::ResizableWindow* mainWindow, juce::KeyListener* keyMappings);
    static juce::ResizableWindow* getMainWindow();
    static juce::KeyListener* getMainWindowKeyMappings();
};
