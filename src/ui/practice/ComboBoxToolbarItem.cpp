/*
 * Fits a combo box into a tool bar slot, for horizontal bars only.
 */
#include "practice/ComboBoxToolbarItem.h"

ComboBoxToolbarItem::ComboBoxToolbarItem (int id, const juce::String& label)
    : juce::ToolbarItemComponent (id, label, false)
{
    addAndMakeVisible (comboBox);
}

bool ComboBoxToolbarItem::getToolbarItemSizes (int, bool isVertical, int& preferred, int& min, int& max)
{
    if (isVertical)
        return false;
    preferred = preferredSize;
    min = minimumSize;
    max = maximumSize;
    return true;
}

void ComboBoxToolbarItem::contentAreaChanged (const juce::Rectangle<int>& area)
{
    // A 60 by 36 area gives a 58 by 22 box; at a height of 20 the box is 18 high.
    comboBox.setSize (area.getWidth() - 2, area.getHeight() < 24 ? area.getHeight() - 2 : 22);
    comboBox.setCentrePosition (area.getCentre());
}
