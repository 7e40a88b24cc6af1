/*
 * Paints a flat text button: paintButton asks getButtonColours for the background and text colour
 * of the current state, then draws the fill, thin edges and shadowed text. Disabled wins over
 * toggled, toggled over pressed, and pressed over hovered. colouredButtonColours chooses in a
 * similar way for a button with a colour of its own.
 */
#include "mixer/FlatTextButton.h"

#include "look/ThemeColourTable.h"

juce::Colour FlatTextButton::surfaceBackground() const
{
    return findColour (ThemeColourTable::colourId (ThemeColourTable::surface2)).brighter (0.2f);
}

// The walk starts at the button and goes up, so a disabled container greys the text too.
bool FlatTextButton::disabledHere() const
{
    for (auto* c = static_cast<const juce::Component*> (this); c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return true;
    return false;
}

void FlatTextButton::getButtonColours (bool toggled, bool pressed, bool hovered, juce::Colour& background, juce::Colour& textColour)
{
    background = surfaceBackground();
    if (disabledHere())
    {
        textColour = juce::Colour (0xff555555);
        return;
    }
    textColour = juce::Colours::white.withAlpha ((juce::uint8) (toggled ? 0xcc : 0xb2));
    const auto lime = juce::Colour (0xff32cd32);
    // The lime replaces the surface colour, so what lies behind the button shows through: 0x66 is
    // 102 of 255, or 40% lime. The uint8 casts pick the byte overload of withAlpha, not the 0 to 1
    // float one.
    if (toggled)
        background = lime.withAlpha ((juce::uint8) 0x66);
    else if (pressed)
        background = lime.withAlpha ((juce::uint8) 0x99);
    else if (hovered)
        background = lime.withAlpha ((juce::uint8) 0x33);
}

void FlatTextButton::colouredButtonColours (juce::Colour own, bool toggled, bool pressed, bool hovered,
                                            juce::Colour& background, juce::Colour& textColour)
{
    background = surfaceBackground();
    textColour = own;
    if (disabledHere())
    {
        textColour = juce::Colour (0xff555555);
        return;
    }
    if (toggled || pressed)
    {
        background = own;
        textColour = juce::Colours::white;
    }
    else if (hovered)
        background = own.withAlpha ((juce::uint8) 0x33);
}

void FlatTextButton::paintButton (juce::Graphics& g, bool hovered, bool pressed)
{
    const int W = getWidth(), H = getHeight();
    juce::Colour background, textColour;
    getButtonColours (getToggleState(), pressed, hovered, background, textColour);
    g.fillAll (background);
    const auto grey = juce::Colour (0xff808080);
    g.setColour (grey.withAlpha ((juce::uint8) 0x4c));
    g.fillRect (0, 0, W, 1);
    g.setColour (grey.withAlpha ((juce::uint8) 0x33));
    g.fillRect (0, 0, 1, H);
    g.fillRect (W - 1, 0, 1, H);
    g.setColour (grey.withAlpha ((juce::uint8) 0x1a));
    g.fillRect (0, H - 1, W, 1);
    g.setFont (getLookAndFeel().getTextButtonFont (*this, H + 2));
    // Drawn before the real text and one pixel right and down, so it lies beneath as a shadow.
    g.setColour (juce::Colour (0x8c000000));
    g.drawFittedText (getButtonText(), 3, 3, W - 4, H - 4, juce::Justification::centred, 1, 1.0f);
    g.setColour (textColour);
    g.drawFittedText (getButtonText(), 2, 2, W - 4, H - 4, juce::Justification::centred, 1, 1.0f);
}
