/*
 * Fits a colour cell into the content area that the look and feel assigns to a 25 pixel property
 * row; edits go through the shared colour value.
 */
#include "settings/ColourPropertyComponent.h"
#include "settings/ColorPickerWithSwatches.h"

ColourPropertyComponent::ColourPropertyComponent (const juce::String& name, const juce::Value& colourValue,
                                                  juce::Array<juce::Colour>& swatches)
    : juce::PropertyComponent (name, 25), editor (colourValue, 0xffffffff, new ColorPickerWithSwatches (swatches))
{
    addAndMakeVisible (editor);
}

void ColourPropertyComponent::resized()
{
    editor.setBounds (getLookAndFeel().getPropertyComponentContentPosition (*this));
}
