// What the settings window, its pages and the update checker need of the
// application: the settings store, the models, the key mappings, the main
// window, the player and the panels that follow the size settings. The
// application implements it and hands it over when it opens the window.
#pragma once

#include "look/DialogPanelWithOkClose.h"

#include <JuceHeader.h>

class AppSettings;
class AppTheme;
class DataModelStore;
class SongAudioPlayer;
class WaveformWorkArea;

class SettingsDialogHost
{
public:
    virtual ~SettingsDialogHost() = default;

    virtual AppSettings* settings() = 0;
    // The colour theme the look-and-feel shows.
    virtual AppTheme* theme() = 0;
    virtual DataModelStore& models() = 0;
    virtual juce::KeyPressMappingSet* keyMappings() = 0;
    // The window dialogs open over; nullptr centres them on the screen.
    virtual juce::Component* dialogParent() = 0;
    virtual SongAudioPlayer* player() = 0;
    virtual WaveformWorkArea* settingsWorkArea() = 0;
    // The main panels lay out again after the marker-track scale changed.
    virtual void markerTracksScaleChanged() = 0;
    // The bottom panel and its pages take the stored bottom-panel scale.
    virtual void bottomPanelScaleChanged() = 0;

    // A resizable window in the main window's colours, centred on it, that
    // owns the panel; the settings window and the theme editor look alike.
    juce::DialogWindow* createWindow (const juce::String& title, DialogPanelWithOkClose* panel, bool escapeCloses)
    {
        auto* main = dialogParent();
        auto& look = main != nullptr ? main->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
        return DialogPanelWithOkClose::createWindow (title, panel, main,
                                                     look.findColour (juce::ResizableWindow::backgroundColourId), escapeCloses);
    }
};
