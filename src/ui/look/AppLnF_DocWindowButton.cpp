/*
 * Paints a title bar button in two theme colours, which swap roles depending on whether it sits on
 * the main window. Hover and press tint the background, and the toggle state picks the icon's
 * shape.
 */
#include "look/AppLnF_DocWindowButton.h"
#include "look/AppLookAndFeel.h"

using namespace juce;

AppLnF_DocWindowButton::AppLnF_DocWindowButton (const String& name, Colour c, const Path& normal, const Path& toggled)
    : Button (name), colour (c), normalShape (normal), toggledShape (toggled)
{
}

AppLnF_DocWindowButton::~AppLnF_DocWindowButton() = default;

void AppLnF_DocWindowButton::paintButton (Graphics& g, bool highlighted, bool down)
{
    const auto surface1 = findColour (ThemeColourTable::colourId (ThemeColourTable::surface1));
    const auto primary = findColour (ThemeColourTable::colourId (ThemeColourTable::controlPrimary));
    isOnMainWindow = AppLookAndFeel::isMainWindow (getParentComponent());
    const auto back = isOnMainWindow ? surface1 : primary;
    const auto front = isOnMainWindow ? primary : surface1;

    Colour fill, icon;
    if (! isEnabled())
    {
        fill = back;
        icon = front.overlaidWith (Colour (0xff808080).withAlpha ((uint8) 0x99));
    }
    else
    {
        const int alpha = down ? 0x24 : highlighted ? 0x14 : 0;
        fill = back.overlaidWith (front.withAlpha ((uint8) alpha));
        icon = front;
    }

    // At rest no background is painted, so whatever lies behind the button stays visible.
    if (highlighted || down)
    {
        g.setColour (fill);
        g.fillRect (getLocalBounds());
    }

    auto& shape = getToggleState() ? toggledShape : normalShape;
    const float h = (float) getHeight();
    const float side = 0.4f * h;
    // A centred square of 40% of the height: a 40 x 30 button gives a side of 12 at (14, 9).
    const Rectangle<float> box ((float) ((getWidth() - getHeight()) / 2) + 0.3f * h, 0.3f * h, side, side);
    g.setColour (icon);
    // A shape without width or height cannot be scaled to fit, so it is drawn untransformed.
    if (side > 0.0f && ! shape.getBounds().isEmpty())
        g.fillPath (shape, shape.getTransformToScaleToFit (box, true));
    else
        g.fillPath (shape);
}
