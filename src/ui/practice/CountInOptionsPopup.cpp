/*
 * Edits the metronome's count-in length inside a pop-up menu: the field starts from the model's
 * value, and each change of it is written back as a whole number.
 */
#include "practice/CountInOptionsPopup.h"

#include "look/ThemeColourTable.h"
#include "music/MetronomeDataModel.h"

// Passing false to the base keeps a click from triggering the menu item and closing the menu, so
// the field can be edited in place. The model is held by reference and must outlive the popup.
CountInOptionsPopup::CountInOptionsPopup (MetronomeDataModel& metronomeModel)
    : juce::PopupMenu::CustomComponent (false), metronome (metronomeModel)
{
    addAndMakeVisible (label);
    addAndMakeVisible (numBars);
    numBars.setTooltip ("The number of bars to count-in before playing");
    numBars.setValue (metronome.countInBars, juce::sendNotificationAsync);
    numBars.onValueChange = [this] { metronome.setCountInBars ((int) numBars.getValue()); };
}

void CountInOptionsPopup::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = 225;
    idealHeight = 60;
}

void CountInOptionsPopup::paint (juce::Graphics& g)
{
    g.fillAll (findColour (ThemeColourTable::colourId (ThemeColourTable::onPrimary)));
}

void CountInOptionsPopup::resized()
{
    auto area = getLocalBounds().reduced (10);
    area.removeFromTop (8);
    auto row = area.removeFromTop (24);
    label.setBounds (row.removeFromLeft (150));
    // At the ideal width of 225 the row is 205 wide; the label takes 150, so the field gets the
    // remaining 55, because removeFromLeft hands out no more than is left.
    numBars.setBounds (row.removeFromLeft (80));
}
