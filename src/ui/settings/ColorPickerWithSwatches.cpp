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
    return juce::isPositiveAndBelow (index, swatches.size()) ? swatches[index] : juce::Colours::transparentBlack;
}

void ColorPickerWithSwatches::setSwatchColour (int index, const juce::Colour& colour)
{
    if (index < 0)
        return;
    if (index < swatches.size())
        swatches.set (index, colour);
    else
        swatches.add (colour);
}
