/*
 * Puts a TempoSlider in a horizontal tool bar, bound through a juce::Value to the speed property
 * of the model's tree; with a null undo manager, slider moves are not undoable.
 */
#include "practice/TempoSliderToolbarItem.h"

#include "document/DspDataModel.h"
#include "core/Identifiers.h"

TempoSliderToolbarItem::TempoSliderToolbarItem (DspDataModel& dsp, const juce::String& label)
    : juce::ToolbarItemComponent (19, label, false),
      speed (dsp.tree.getPropertyAsValue (IDs::speed, nullptr))
{
    slider = std::make_unique<TempoSlider> (speed);
    slider->setBounds (0, 0, 240, 60);
    addAndMakeVisible (*slider);
}

bool TempoSliderToolbarItem::getToolbarItemSizes (int, bool isVertical, int& preferred, int& min, int& max)
{
    // Returning false tells the tool bar that the item has no place in a vertical layout.
    if (isVertical)
        return false;
    preferred = 240;
    min = 140;
    max = 400;
    return true;
}

void TempoSliderToolbarItem::contentAreaChanged (const juce::Rectangle<int>& area)
{
    slider->setBounds (area);
}
