// The "Themes" page of the settings window: lists the theme files, loads one
// into the running application, opens the theme editor, saves the current
// theme, and on Ok records the theme for the next start.
#pragma once

#include "look/AppTheme.h"
#include "settings/SettingsPage.h"
#include "settings/ThemesListBoxModel.h"

class SettingsDialogHost;

class ThemeSettings : public juce::Component, public SettingsPage
{
public:
    ThemeSettings (SettingsDialogHost& host, AppTheme& theme);
    ~ThemeSettings() override;

    void resized() override;
    void applySettings (AppSettings& settings) override;

    void loadSelectedTheme();
    // Asks for a file name and writes the current theme into the themes folder;
    // returns true when the theme was written.
    bool saveTheme();
    // Opens the modal theme editor on the current theme and returns at once.
    void showThemeEditor();
    // The theme editor's closing: Ok leaves edits in memory that are not saved yet.
    void themeEditorClosed (bool accepted);

    juce::String currentThemeFile;
    SettingsDialogHost& host;
    AppTheme& theme;
    juce::GroupComponent currentGroup { {}, "Current Theme" };
    juce::TextButton editButton { "Edit..." };
    juce::TextButton saveButton { "Save..." };
    juce::GroupComponent themesGroup { {}, "Themes" };
    juce::ListBox list { "lb" };
    ThemesListBoxModel listModel;
    juce::TextButton loadButton { "Load" };
    bool unsavedChanges = false;

private:
    void fillNames();
    juce::String storedThemeFilename() const;
};
