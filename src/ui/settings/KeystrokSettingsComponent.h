// The "Key Commands" page: the framework's key-mapping editor on the
// application's mappings, with its reset button. Changes act at once.
#pragma once

#include <JuceHeader.h>

class KeystrokSettingsComponent : public juce::Component
{
public:
    explicit KeystrokSettingsComponent (juce::KeyPressMappingSet& mappings);
    ~KeystrokSettingsComponent() override;

    void resized() override;

    std::unique_ptr<juce::KeyMappingEditorComponent> editor;
};
