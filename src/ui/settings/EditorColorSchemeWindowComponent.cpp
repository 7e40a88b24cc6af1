/*
 * Takes ownership of the editor panel and stretches it over the whole component; a null panel
 * leaves it empty.
 */
#include "settings/EditorColorSchemeWindowComponent.h"

EditorColorSchemeWindowComponent::EditorColorSchemeWindowComponent (AppTheme& t, std::unique_ptr<AppThemeEditPanel> p)
    : theme (t), panel (std::move (p))
{
    if (panel != nullptr)
        addAndMakeVisible (*panel);
}

void EditorColorSchemeWindowComponent::resized()
{
    if (panel != nullptr)
        panel->setBounds (getLocalBounds());
}
