// A list box over an ExtListboxContentData: one component per row, reordering
// by drag and drop, context menus, and undo/redo of its edits from the keyboard.
#pragma once

#include <JuceHeader.h>
#include "look/ExtListboxContentData.h"

class ExtListbox : public juce::ListBox, public juce::ListBoxModel
{
public:
    explicit ExtListbox (ExtListboxContentData& content);
    ~ExtListbox() override;

    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow (int rowNumber, bool isRowSelected, juce::Component* existing) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe) override;
    void selectedRowsChanged (int lastRow) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;

    // The context menu for the current selection (shown only when it has items).
    void showPopupMenu();

    ExtListboxContentData& content;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExtListbox)
};
