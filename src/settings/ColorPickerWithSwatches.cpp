/*
 * Backs a colour picker's swatch row with the swatch list in the application's settings. The reads
 * and the write look the list up anew on each call, so the picker keeps no copy, and it shows no
 * swatches while no settings are attached.
 */
#include "settings/ColorPickerWithSwatches.h"
#include "document/AppSettings.h"
#include "settings/SettingsDialogHost.h"

ColorPickerWithSwatches::ColorPickerWithSwatches()
    : ColorPicker (showAlphaChannel | showColourAtTop | showSliders | showColourspace | showSwatches)
{
}

juce::Array<juce::Colour>* ColorPickerWithSwatches::swatches()
{
    auto* settings = SettingsDialogHost::settings;
    return settings != nullptr ? &settings->swatchColours : nullptr;
}

int ColorPickerWithSwatches::getNumSwatches() const
{
    auto* list = swatches();
    return list != nullptr ? list->size() : 0;
}

juce::Colour ColorPickerWithSwatches::getSwatchColour (int index) const
{
    auto* list = swatches();
    return list != nullptr && juce::isPositiveAndBelow (index, list->size()) ? (*list)[index] : juce::Colours::transparentBlack;
}

void ColorPickerWithSwatches::setSwatchColour (int index, const juce::Colour& colour)
{
    auto* list = swatches();
    if (list == nullptr || index < 0)
        return;
    // An index at or past the end appends: with 3 swatches, a write to index 7 lands at index 3.
    if (index < list->size())
        list->set (index, colour);
    else
        list->add (colour);
}
