// A tool-bar command button.
// STAND-IN: the practice tools replace this with the real button.
#pragma once

#include "look/LookRoles.h"
#include <JuceHeader.h>

class ButtonToolbarItemComponent : public juce::ToolbarButton,
                                   public LookRole::ToolbarButton
{
public:
    using juce::ToolbarButton::ToolbarButton;

    juce::Colour iconColour { 0xffffffff };
    float iconDimming = 0.0f;
    int itemSize = 36;

    float getIconDimming() const override { return iconDimming; }
};
