// The list model of the label-colour set editor: its rows are the set's
// "Label" children in order, edited in place; it also holds the colour tools.
#pragma once

#include "look/ExtListboxContentData.h"

#include <JuceHeader.h>
#include <memory>
#include <vector>

class MarkerLabelSet;
class MarkerLabelSetEditor;

class MarkerSetListboxData : public ExtListboxContentData
{
public:
    enum MenuIds { addNewId = 1, deleteId = 2 };

    // owner: the editor whose list shows the rows.
    MarkerSetListboxData (std::shared_ptr<MarkerLabelSet> set, MarkerLabelSetEditor& owner);
    ~MarkerSetListboxData() override;

    juce::var getDragSourceDescription() override { return "labelSet"; }
    void deleteItems (const juce::SparseSet<int>& rows) override;
    ExtListboxItem* createItemComponent (int row, ExtListbox& list) override;
    ExtListboxItem* updateItemComponent (ExtListboxItem* existing, int row, bool selected) override;
    void addPopupMenuItems (juce::PopupMenu& menu, const juce::SparseSet<int>& selection) override;
    bool handlePopupMenuResult (int itemId, const juce::SparseSet<int>& selection) override;
    void paintItem (int, juce::Graphics&, juce::Rectangle<int>, ExtListboxItem&) override {}

    // Adds "<color N>" at row (-1 appends) and selects it.
    void addNewLabel (int row);
    // The N of the next "<color N>" label.
    int nextColourLabelNumber() const;
    // "Delete item"/"Delete items" and whether it is enabled, for a selection.
    juce::String deleteItemText (const juce::SparseSet<int>& selection) const;
    bool canDelete (const juce::SparseSet<int>& selection) const;

    // The colour tools (no undo; the set's listeners hear once at the end).
    void generateColours (int mode);
    void multiplySaturation (float factor);
    void subdueColours (float amount);

    // The computations behind them.
    static std::vector<juce::Colour> goldenRatioColours (int count, float startHue);
    static std::vector<juce::Colour> coverArtLabelColours (const std::vector<juce::Colour>& palette);
    static juce::Colour subdued (juce::Colour c, float amount);

    juce::ValueTree savedCopy;
    MarkerLabelSetEditor& owner;
    std::shared_ptr<MarkerLabelSet> labelSet;
};
