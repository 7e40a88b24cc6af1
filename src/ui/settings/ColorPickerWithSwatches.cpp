/*
 * Serves the picker's swatch calls from a list it only refers to, so the list must outlive the
 * picker.
 */
#include "settings/ColorPickerWithSwatches.h"

ColorPickerWithSwatches::ColorPickerWithSwatches (juce::Array<juce::Colour>& list)
    : ColorPicker (showAlphaChannel | showColourAtTop | showSliders | showColourspace | showSwatches), swatches (list)
{
}

int ColorPickerWithSwatches::getNumSwatches() const
{
    return swatches.size();
}

juce::Colour ColorPickerWithSwatches::getSwatchColour (int index) const
{
    // With 3 swatches, index 3 or -1 reads as transparent black.
    return juce::isPositiveAndBelow (index, swatches.size()) ? swatches[index] : juce::Colours::transparentBlack;
}

void ColorPickerWithSwatches::setSwatchColour (int index, const juce::Colour& newColour)
{
    if (index < 0)
        return;
    if (index < swatches.size())
        swatches.set (index, newColour);
    else
        swatches.add (newColour);
}
