/*
 * Fills the page with the mapping editor inside a 4-pixel margin; a page only 6 pixels wide gives
 * it width 0, not -2.
 */
#include "settings/KeystrokSettingsComponent.h"

KeystrokSettingsComponent::KeystrokSettingsComponent (juce::KeyPressMappingSet& mappings)
    : editor (std::make_unique<juce::KeyMappingEditorComponent> (mappings, true))
{
    addAndMakeVisible (*editor);
}

KeystrokSettingsComponent::~KeystrokSettingsComponent()
{
    editor.reset();
}

void KeystrokSettingsComponent::resized()
{
    editor->setBounds (4, 4, juce::jmax (0, getWidth() - 8), juce::jmax (0, getHeight() - 8));
}
