// The control bar's snap-to chooser as a tool bar item.
#pragma once

#include "practice/ComboBoxNoButton.h"
#include <JuceHeader.h>

// Carries a combo box through a tool bar's sizing and layout. The widths are public, so the code
// that makes the item can narrow it before the bar asks.
class ComboBoxToolbarItem : public juce::ToolbarItemComponent
{
public:
    ComboBoxToolbarItem (int id, const juce::String& label);

    bool getToolbarItemSizes (int toolbarDepth, bool isVertical, int& preferred, int& min, int& max) override;
    // Empty because the combo box paints itself.
    void paintButtonArea (juce::Graphics&, int, int, bool, bool) override {}
    void contentAreaChanged (const juce::Rectangle<int>& area) override;

    ComboBoxNoButton comboBox { "toolbarCombo" };
    int preferredSize = 200, minimumSize = 80, maximumSize = 300;
};
