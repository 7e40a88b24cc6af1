// A control-bar button with an SVG icon (drawn in white, recoloured to the
// theme) whose normal icon can be dimmed against its toggled one.
#pragma once

#include "look/LookRoles.h"
#include <JuceHeader.h>

class ButtonToolbarItemComponent : public juce::ToolbarButton,
                                   public LookRole::ToolbarButton
{
public:
    ButtonToolbarItemComponent (int id, const juce::String& label, std::unique_ptr<juce::Drawable> normal,
                                std::unique_ptr<juce::Drawable> toggled);

    // The normal icon shows colour / (1 + dimming) and the toggled one the full
    // colour when dimming is not 0.
    void setIconColour (juce::Colour colour, float dimming);
    static juce::Colour dimmedColour (juce::Colour colour, float dimming);

    void lookAndFeelChanged() override;
    bool getToolbarItemSizes (int toolbarDepth, bool isVertical, int& preferred, int& min, int& max) override;
    float getIconDimming() const override { return iconDimming; }

    juce::Colour iconColour { 0xffffffff };
    float iconDimming = 0.0f;
    int itemSize = 36;

    // The icons the item was made with, owned by the button; the toggled one null where it has none.
    juce::Drawable* normalIcon = nullptr;
    juce::Drawable* toggledIcon = nullptr;

private:
    ButtonToolbarItemComponent (int id, const juce::String& label, juce::Drawable* normalRaw, juce::Drawable* toggledRaw,
                                std::unique_ptr<juce::Drawable>&& normal, std::unique_ptr<juce::Drawable>&& toggled);
};
