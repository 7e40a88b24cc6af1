/*
 * Paints the title on one line, 20 pixels in from either side, with an ellipsis where it does not
 * fit.
 */
#include "settings/ContentViewHeader.h"
#include "look/ThemeColourTable.h"

using TC = ThemeColourTable;

void ContentViewHeader::paint (juce::Graphics& g)
{
    g.fillAll (findColour (TC::colourId (TC::controlPrimary)).darker (0.4f));
    g.setColour (findColour (TC::colourId (TC::onPrimary)));
    g.setFont (juce::Font (18.0f));
    g.drawText (title, 20, 0, juce::jmax (0, getWidth() - 40), getHeight(), juce::Justification::centredLeft, true);
}
