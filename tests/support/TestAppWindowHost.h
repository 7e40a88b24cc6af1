// The small windows' host for tests: the settings, main window and key
// mappings the test gives it (none unless set).
#pragma once

#include "application/AppWindowHost.h"

struct TestAppWindowHost : AppWindowHost
{
    AppSettings* settings() override { return appSettings; }
    juce::ResizableWindow* mainWindow() override { return window.getComponent(); }
    juce::KeyListener* mainWindowKeyMappings() override { return window != nullptr ? keyMappings : nullptr; }

    AppSettings* appSettings = nullptr;
    juce::Component::SafePointer<juce::ResizableWindow> window;
    juce::KeyListener* keyMappings = nullptr;
};
