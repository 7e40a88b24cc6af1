// The theme editor: one colour row per theme colour. Edits show everywhere at
// once; closing without Ok puts the font and colours back as they were.
#pragma once

#include "look/AppTheme.h"
#include "settings/ContentViewHeader.h"

#include <functional>

class SettingsDialogHost;

class AppThemeEditPanel : public juce::Component
{
public:
    // The colour pickers of the rows share the swatch list.
    AppThemeEditPanel (AppTheme& theme, juce::Array<juce::Colour>& swatches);

    void resized() override;

    // Builds the rows from the theme's colour names and takes the snapshot.
    void createRows();
    // Puts the snapshot's font and colours back into the theme.
    void restoreSnapshot();

    // Opens the modal "Theme Editor" window and returns at once; onClosed gets
    // true after Ok (the window has put everything back otherwise). The editor
    // stays above owner, the window it was opened from (nullptr for none).
    static void showThemeEditor (SettingsDialogHost& host, AppTheme& theme, juce::Component* owner,
                                 std::function<void (bool accepted)> onClosed);
    // The open editor window, or nullptr.
    static juce::DialogWindow* getOpenEditor();

    // Tree positions of the colours that a blank row comes before.
    static bool hasSpacerBefore (int position);

    AppTheme& theme;
    juce::Array<juce::Colour>& swatches;
    ContentViewHeader header;
    juce::PropertyPanel propertyPanel;
    juce::Font savedFont;
    juce::Array<juce::var> savedColours;
};
