/*
 * Keeps the settings pointer, the main window and its key listener in file-wide variables that the
 * setters fill and the getters hand back.
 */
#include "application/AppWindowHost.h"

namespace
{
AppSettings* hostSettings = nullptr;
juce::Component::SafePointer<juce::ResizableWindow> hostMainWindow;
juce::KeyListener* hostKeyMappings = nullptr;
} // namespace

void AppWindowHost::setSettings (AppSettings* settings) { hostSettings = settings; }
AppSettings* AppWindowHost::getSettings() { return hostSettings; }

void AppWindowHost::setMainWindow (juce::ResizableWindow* mainWindow, juce::KeyListener* keyMappings)
{
    hostMainWindow = mainWindow;
    hostKeyMappings = keyMappings;
}

juce::ResizableWindow* AppWindowHost::getMainWindow() { return hostMainWindow.getComponent(); }

juce::KeyListener* AppWindowHost::getMainWindowKeyMappings()
{
    // The SafePointer clears itself when the window is deleted, so the raw listener is withheld
    // from then on.
    return hostMainWindow != nullptr ? hostKeyMappings : nullptr;
}
