// The content of an ExtListbox: the item tree, its own undo history, and the
// hooks a concrete list fills in (row components, menus, painting).
#pragma once

#include <JuceHeader.h>

class ExtListbox;
class ExtListboxItem;

class ExtListboxContentData
{
public:
    explicit ExtListboxContentData (const juce::Identifier& itemKey);
    virtual ~ExtListboxContentData();

    virtual juce::var getDragSourceDescription() = 0;
    virtual void deleteItems (const juce::SparseSet<int>& rows);
    virtual ExtListboxItem* createItemComponent (int row, ExtListbox& list);
    virtual ExtListboxItem* updateItemComponent (ExtListboxItem* existing, int row, bool selected);
    virtual juce::Colour getDropIndicatorColour();
    virtual void addPopupMenuItems (juce::PopupMenu& menu, const juce::SparseSet<int>& selection);
    virtual bool handlePopupMenuResult (int itemId, const juce::SparseSet<int>& selection);
    virtual void listBoxItemDoubleClicked (int row, const juce::MouseEvent&);
    virtual void listBoxItemClicked (int row, const juce::MouseEvent&);
    virtual void selectionChanged (int lastRowSelected);
    virtual void paintItem (int row, juce::Graphics&, juce::Rectangle<int> area, ExtListboxItem& item);

    // Moves the given rows as one block to the gap above or below `targetRow`,
    // through the undo manager in one "move row(s)" transaction. Returns the new
    // index of the first moved row, or -1 when nothing was given.
    int moveRows (const juce::SparseSet<int>& rows, int targetRow, bool above);

    // True while the list itself changes `itemsTree` (a move, a deletion, an
    // undo or redo): an owner that listens to the tree can tell those from
    // changes made elsewhere, which leave the undo history stale.
    bool isChangingItems() const noexcept { return changingItems || undoManager.isPerformingUndoRedo(); }

    juce::Identifier itemKey;
    juce::ValueTree itemsTree { "lbitems" };
    juce::UndoManager undoManager;

private:
    bool changingItems = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExtListboxContentData)
};
