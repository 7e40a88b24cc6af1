// A theme editor row: the colour's name and a colour cell bound to the
// theme's colour value, with its own swatch picker.
#pragma once

#include "markers/ColorEditorComponent.h"

class ColourPropertyComponent : public juce::PropertyComponent
{
public:
    ColourPropertyComponent (const juce::String& name, const juce::Value& colourValue, juce::Array<juce::Colour>& swatches);

    void resized() override;
    void refresh() override {}

    ColorEditorComponent editor;
};
