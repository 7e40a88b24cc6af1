// A combo box drawn without its arrow button (the look-and-feel recognises
// it): the control bar's key and snap choosers.
#pragma once

#include "look/LookRoles.h"
#include <JuceHeader.h>

class ComboBoxNoButton : public juce::ComboBox,
                         public LookRole::ComboBoxNoButton
{
public:
    explicit ComboBoxNoButton (const juce::String& name = {});
};
