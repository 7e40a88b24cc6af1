/*
 * Draws the theme names as list rows and passes double clicks on to an optional callback.
 */
#include "settings/ThemesListBoxModel.h"
#include "look/ThemeColourTable.h"

using TC = ThemeColourTable;

// Selection swaps the two colours, so text and background keep their contrast. The font follows
// the row height: 20 pixels give 14. JUCE returns an empty string for a row outside the names,
// which draws as a blank row.
void ThemesListBoxModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    auto& lnf = juce::LookAndFeel::getDefaultLookAndFeel();
    const auto onControl = lnf.findColour (TC::colourId (TC::onControl));
    const auto controlSurface = lnf.findColour (TC::colourId (TC::controlSurface));
    g.fillAll (selected ? onControl : controlSurface);
    g.setColour (selected ? controlSurface : onControl);
    auto font = g.getCurrentFont();
    font.setHeight (0.7f * (float) height);
    g.setFont (font);
    g.drawText (names[row], 5, 0, width, height, juce::Justification::centredLeft, true);
}

void ThemesListBoxModel::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick (row);
}
