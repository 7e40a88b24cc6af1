// What the settings window and its pages need of the application: the
// settings store, the main window, the key mappings, the player and the
// panels that follow the size settings. The application fills it at start-up
// and clears it at shut-down; tests fill their own.
#pragma once

#include "look/DialogPanelWithOkClose.h"

#include <JuceHeader.h>
#include <functional>

class AppSettings;
class AppTheme;
class DataModelStore;
class SongAudioPlayer;
class WaveformWorkArea;

struct SettingsDialogHost
{
    static inline AppSettings* settings = nullptr;
    static inline AppTheme* theme = nullptr;
    static inline DataModelStore* models = nullptr;
    static inline juce::KeyPressMappingSet* keyMappings = nullptr;
    static inline std::function<juce::Component*()> mainWindow;
    static inline std::function<SongAudioPlayer*()> player;
    static inline std::function<WaveformWorkArea*()> workArea;
    // The main panels lay out again after the marker-track scale changed.
    static inline std::function<void()> markerTracksScaleChanged;
    // The bottom panel and its pages take the stored bottom-panel scale.
    static inline std::function<void()> bottomPanelScaleChanged;

    static juce::Component* getMainWindow() { return mainWindow ? mainWindow() : nullptr; }
    static SongAudioPlayer* getPlayer() { return player ? player() : nullptr; }
    static WaveformWorkArea* getWorkArea() { return workArea ? workArea() : nullptr; }

    // A resizable window in the main window's colours, centred on it, that
    // owns the panel; the settings window and the theme editor look alike.
    static juce::DialogWindow* createWindow (const juce::String& title, DialogPanelWithOkClose* panel, bool escapeCloses)
    {
        auto* main = getMainWindow();
        auto& look = main != nullptr ? main->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
        return DialogPanelWithOkClose::createWindow (title, panel, main,
                                                     look.findColour (juce::ResizableWindow::backgroundColourId), escapeCloses);
    }

    static void clear()
    {
        settings = nullptr;
        theme = nullptr;
        models = nullptr;
        keyMappings = nullptr;
        mainWindow = nullptr;
        player = nullptr;
        workArea = nullptr;
        markerTracksScaleChanged = nullptr;
        bottomPanelScaleChanged = nullptr;
    }
};
