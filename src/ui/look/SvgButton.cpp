/*
 * Draws a button whose picture changes colour with its state. The constructor prepares one image
 * per state by replacing white in the source picture, and paintButton() only chooses among them,
 * with disabled taking precedence over toggled.
 */
#include "look/SvgButton.h"

using namespace juce;

namespace
{
    // Works on a copy and leaves the source as it was; a null image gives null.
    std::unique_ptr<Drawable> recoloured (const Drawable* image, Colour colour)
    {
        if (image == nullptr)
            return {};
        auto copy = image->createCopy();
        copy->replaceColour (Colours::white, colour);
        return copy;
    }
}

SvgButton::SvgButton (std::unique_ptr<Drawable> image, Colour normal, Colour on, const String& tooltip, Colour background)
    : Button ("Text"), backgroundColour (background), normalImage (std::move (image))
{
    // Transparent black means no separate "on" colour: a toggled button then keeps the normal
    // image.
    if (on != Colour (0x00000000))
    {
        onImage = recoloured (normalImage.get(), on);
        onColour = on;
    }
    disabledImage = recoloured (normalImage.get(), disabledColour);

    // Must come after the copies above, since it replaces the white they are made from.
    if (normal != Colour (0x00000000) && normal != Colours::white && normalImage != nullptr)
    {
        normalImage->replaceColour (Colours::white, normal);
        normalColour = normal;
    }
    setTooltip (tooltip);
}

SvgButton::~SvgButton() = default;

void SvgButton::paintButton (Graphics& g, bool highlighted, bool pressed)
{
    if (! isEnabled())
        highlighted = pressed = false;

    getLookAndFeel().drawButtonBackground (g, *this, backgroundColour, highlighted, pressed);

    const auto area = getLocalBounds().reduced (imageMargin).toFloat();
    Drawable* image = normalImage.get();
    Colour colour = normalColour;
    if (! isEnabled())
    {
        image = disabledImage.get();
        colour = disabledColour;
    }
    else if (getToggleState() && onImage != nullptr)
    {
        image = onImage.get();
        colour = onColour;
    }

    // Without an image, or when the margin uses up the whole area, only the background shows.
    if (image == nullptr || area.isEmpty())
        return;
    g.setColour (colour);
    // The picture is shrunk to fit but never enlarged.
    image->drawWithin (g, area, RectanglePlacement::centred | RectanglePlacement::onlyReduceInSize, 1.0f);
}

void createSvgButton (std::unique_ptr<SvgButton>& out, const void* svgData, size_t numBytes)
{
    auto& lnf = LookAndFeel::getDefaultLookAndFeel();
    // One colour serves both states, so toggling does not change the picture. The colours are read
    // once, so a later theme change needs a new button.
    const auto text = lnf.findColour (TextButton::textColourOffId);
    out = std::make_unique<SvgButton> (Drawable::createFromImageData (svgData, numBytes), text, text, String(),
                                       lnf.findColour (TextButton::buttonColourId));
    out->setName ("svg");
    out->imageMargin = 2;
}
