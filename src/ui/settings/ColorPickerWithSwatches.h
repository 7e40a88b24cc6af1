// The theme editor's colour picker: alpha, preview, sliders and colour space,
// with one swatch list (the settings') shared by every such picker.
#pragma once

#include "look/ColorPicker.h"

class ColorPickerWithSwatches : public ColorPicker
{
public:
    explicit ColorPickerWithSwatches (juce::Array<juce::Colour>& swatches);

    int getNumSwatches() const override;
    juce::Colour getSwatchColour (int index) const override;
    // Beyond the end of the list the colour is appended, whatever the index.
    void setSwatchColour (int index, const juce::Colour& colour) override;

private:
    juce::Array<juce::Colour>& swatches;
};
