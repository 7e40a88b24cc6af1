// The modal "Settings" window: General, Themes, Key Commands and Audio pages.
// Ok applies the pages that hold values and saves the settings; the window
// remembers its size, position and page.
#pragma once

#include <JuceHeader.h>

class SettingsDialogHost;

class SettingsDialog
{
public:
    enum Tab { generalTab, themesTab, keyCommandsTab, audioTab, numTabs };

    // Builds the window and enters its modal state asynchronously; returns at once.
    static void showSettings (SettingsDialogHost& host);
    // Deletes the open window, if any; shut-down calls it before the audio engine goes.
    static void closeOpenDialog();
    // The open window, or nullptr.
    static juce::DialogWindow* getOpenDialog();
};
