// The theme editor window's content: holds the editor panel and lets it fill
// the window.
#pragma once

#include "settings/AppThemeEditPanel.h"

class EditorColorSchemeWindowComponent : public juce::Component
{
public:
    EditorColorSchemeWindowComponent (AppTheme& theme, std::unique_ptr<AppThemeEditPanel> panel);

    void paint (juce::Graphics&) override {}
    void resized() override;

    AppTheme& theme;
    std::unique_ptr<AppThemeEditPanel> panel;
};
