/*
 * Builds a tool bar button around up to two drawables and recolours them in place as the theme
 * changes. The button base takes ownership of the drawables, while raw pointers kept beside it let
 * setIconColour reach them later. Recolouring replaces the last applied colour with the new one,
 * so iconColour and iconDimming must always describe what the icons currently show.
 */
#include "practice/ButtonToolbarItemComponent.h"

#include "look/ThemeColourTable.h"

ButtonToolbarItemComponent::ButtonToolbarItemComponent (int id, const juce::String& label,
                                                        std::unique_ptr<juce::Drawable> normal,
                                                        std::unique_ptr<juce::Drawable> toggled)
    : ButtonToolbarItemComponent (id, label, normal.get(), toggled.get(), std::move (normal), std::move (toggled))
{
}

// The raw pointers are taken before the base constructor moves the icons away. The delegating call
// only binds rvalue references, so its get() calls still see the drawables.
ButtonToolbarItemComponent::ButtonToolbarItemComponent (int id, const juce::String& label, juce::Drawable* normalRaw,
                                                        juce::Drawable* toggledRaw, std::unique_ptr<juce::Drawable>&& normal,
                                                        std::unique_ptr<juce::Drawable>&& toggled)
    // The base needs an image; an item without one shows an empty rectangle.
    : juce::ToolbarButton (id, label, normal != nullptr ? std::move (normal) : std::make_unique<juce::DrawableRectangle>(),
                           std::move (toggled)),
      normalIcon (normalRaw),
      toggledIcon (toggledRaw)
{
}

juce::Colour ButtonToolbarItemComponent::dimmedColour (juce::Colour c, float dimming)
{
    // A dimming of 0 gives a factor of 1; 0.05 gives about 0.952, which turns a channel of 255
    // into 242.
    const float f = 1.0f / (1.0f + dimming);
    return juce::Colour::fromRGBA ((juce::uint8) (c.getRed() * f), (juce::uint8) (c.getGreen() * f),
                                   (juce::uint8) (c.getBlue() * f), c.getAlpha());
}

void ButtonToolbarItemComponent::setIconColour (juce::Colour colour, float dimming)
{
    // The toggled icon always shows the full colour; the normal one the dimmed.
    if (normalIcon != nullptr)
        normalIcon->replaceColour (dimmedColour (iconColour, iconDimming), dimmedColour (colour, dimming));
    if (toggledIcon != nullptr)
        toggledIcon->replaceColour (iconColour, colour);
    // Stored after both replacements, which need the old values to find the colour to replace.
    iconColour = colour;
    iconDimming = dimming;
    repaint();
}

void ButtonToolbarItemComponent::lookAndFeelChanged()
{
    juce::ToolbarButton::lookAndFeelChanged();
    // The dimming is passed back unchanged, so a theme change keeps the contrast between the two
    // icons.
    setIconColour (findColour (ThemeColourTable::colourId (ThemeColourTable::onControlBar)), iconDimming);
}

bool ButtonToolbarItemComponent::getToolbarItemSizes (int, bool, int& preferred, int& min, int& max)
{
    // Equal sizes keep the tool bar from stretching or shrinking the button.
    preferred = min = max = itemSize;
    return true;
}
