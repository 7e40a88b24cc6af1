/*
 * Draws a downward chevron in unit coordinates and leaves the scaling to the button. setImages()
 * copies the drawable, so the local icon may go out of scope.
 */
#include "views/ContextMenuButton.h"

ContextMenuButton::ContextMenuButton() : juce::DrawableButton ("Text", juce::DrawableButton::ImageOnButtonBackground)
{
    setTooltip ("Display the context menu");
    setWantsKeyboardFocus (false);

    juce::Path chevron;
    chevron.addLineSegment ({ 0.1f, 0.3f, 0.5f, 0.8f }, 0.1f);
    chevron.addLineSegment ({ 0.9f, 0.3f, 0.5f, 0.8f }, 0.1f);
    juce::DrawablePath icon;
    icon.setPath (chevron);
    icon.setFill (findColour (onControlColourId));
    setImages (&icon);
    setSize (16, 12);
}
