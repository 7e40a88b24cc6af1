#include "practice/PitchControlToolbarItem.h"

#include "document/DspDataModel.h"

PitchControlToolbarItem::PitchControlToolbarItem (DspDataModel& dsp, const juce::String& label)
    : juce::ToolbarItemComponent (20, label, false), dspTree (dsp.tree), control (dspTree)
{
    control.setBounds (0, 0, 100, 32);
    addAndMakeVisible (control);
}

bool PitchControlToolbarItem::getToolbarItemSizes (int, bool isVertical, int& preferred, int& min, int& max)
{
    if (isVertical)
        return false;
    // The read-out and its two buttons need 90 pixels inside the item's 4-pixel
    // indents; narrower, the Inc button is cut off and cannot be clicked.
    preferred = 100;
    min = 98;
    max = 100;
    return true;
}

void PitchControlToolbarItem::contentAreaChanged (const juce::Rectangle<int>& area)
{
    control.setBounds (area);
}
