// A combo box drawn without its arrow button.
// STAND-IN: the practice tools replace this with the real class.
#pragma once

#include "look/LookRoles.h"
#include <JuceHeader.h>

class ComboBoxNoButton : public juce::ComboBox,
                         public LookRole::ComboBoxNoButton
{
public:
    explicit ComboBoxNoButton (const juce::String& name = {}) : juce::ComboBox (name) {}
};
