// The modal "Settings" window with its pages.
// Stand-in: only the "Audio" page; the general, theme and key-command pages
// are not built yet.
#pragma once

#include <JuceHeader.h>

class SettingsDialog
{
public:
    // Builds the window and enters its modal state asynchronously; returns at once.
    static void showSettings();
    // Deletes the open window, if any; shut-down calls it before the audio engine goes.
    static void closeOpenDialog();
};
