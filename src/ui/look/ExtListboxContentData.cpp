/*
 * Keeps a list's items in a ValueTree and edits them through one undo manager, so that each
 * deletion or block move is a single undo step. Both edits hold changingItems true while they
 * touch the tree, which lets tree listeners recognise them through isChangingItems. The remaining
 * methods are default hooks for row components, menus and painting.
 */
#include "look/ExtListboxContentData.h"
#include "look/ExtListbox.h"
#include "look/ExtListboxItem.h"

#include <algorithm>

using namespace juce;

ExtListboxContentData::ExtListboxContentData (const Identifier& key) : itemKey (key) {}

ExtListboxContentData::~ExtListboxContentData() = default;

void ExtListboxContentData::deleteItems (const SparseSet<int>& rows)
{
    const ScopedValueSetter<bool> changing (changingItems, true);
    undoManager.beginNewTransaction ("Delete song(s)");
    for (int r = rows.getNumRanges(); --r >= 0;)
    {
        const auto range = rows.getRange (r);
        // Going backwards keeps the remaining indices valid: rows 1, 2 and 5 are removed as 5, 2,
        // 1. Indices outside the tree are skipped.
        for (int i = range.getEnd(); --i >= range.getStart();)
            if (isPositiveAndBelow (i, itemsTree.getNumChildren()))
                itemsTree.removeChild (i, &undoManager);
    }
    // Closes the step, so a later edit does not join this deletion.
    undoManager.beginNewTransaction();
}

ExtListboxItem* ExtListboxContentData::createItemComponent (int row, ExtListbox& list)
{
    // The caller takes ownership; ExtListbox hands the component on to the ListBox.
    return new ExtListboxItem (list, *this, row, ExtListboxItem::fillWhenSelected | ExtListboxItem::withMenuButton);
}

ExtListboxItem* ExtListboxContentData::updateItemComponent (ExtListboxItem* existing, int row, bool selected)
{
    existing->row = row;
    existing->isSelected = selected;
    return existing;
}

Colour ExtListboxContentData::getDropIndicatorColour() { return Colour (0xff32cd32); }
void ExtListboxContentData::addPopupMenuItems (PopupMenu&, const SparseSet<int>&) {}
bool ExtListboxContentData::handlePopupMenuResult (int, const SparseSet<int>&) { return false; }
void ExtListboxContentData::listBoxItemDoubleClicked (int, const MouseEvent&) {}
void ExtListboxContentData::listBoxItemClicked (int, const MouseEvent&) {}
void ExtListboxContentData::selectionChanged (int) {}

void ExtListboxContentData::paintItem (int row, Graphics& g, Rectangle<int> area, ExtListboxItem&)
{
    g.fillAll (Colour (0xffd3d3d3));
    g.setColour (Colour (0xff000000));
    g.drawRect (area, 1);
    g.drawText (itemsTree.getChild (row)[itemKey].toString(), area, Justification::centred, true);
}

int ExtListboxContentData::moveRows (const SparseSet<int>& rows, int targetRow, bool above)
{
    const int numItems = itemsTree.getNumChildren();
    std::vector<bool> dragged ((size_t) numItems, false);
    std::vector<int> draggedRows;
    for (int i = 0; i < numItems; ++i)
        if (rows.contains (i))
        {
            dragged[(size_t) i] = true;
            draggedRows.push_back (i);
        }
    if (draggedRows.empty() || ! isPositiveAndBelow (targetRow, numItems))
        return -1;

    // The gap is counted among the rows that stay: the block goes in front of
    // rest[gap] (or at the end).
    std::vector<int> rest;
    for (int i = 0; i < numItems; ++i)
        if (! dragged[(size_t) i])
            rest.push_back (i);

    auto restIndexOf = [&rest] (int row) { return (int) (std::find (rest.begin(), rest.end(), row) - rest.begin()); };
    int gap = 0;
    if (! dragged[(size_t) targetRow])
    {
        // With items A to E, rows 1 and 3 dragged above row 4, rest is 0, 2, 4 and gap is 2,
        // giving A C B D E.
        gap = restIndexOf (targetRow) + (above ? 0 : 1);
    }
    else if (above)
    {
        // A target inside the dragged rows has no place in rest, so the nearest staying row above
        // it is used and the block goes after that. Rows 1 and 2 dropped above row 2 give gap 1,
        // and nothing moves.
        int r = targetRow;
        while (r >= 0 && dragged[(size_t) r])
            --r;
        gap = r < 0 ? 0 : restIndexOf (r) + 1;
    }
    else
    {
        int r = targetRow;
        while (r < numItems && dragged[(size_t) r])
            ++r;
        gap = r >= numItems ? (int) rest.size() : restIndexOf (r);
    }

    std::vector<int> order (rest.begin(), rest.begin() + gap);
    order.insert (order.end(), draggedRows.begin(), draggedRows.end());
    order.insert (order.end(), rest.begin() + gap, rest.end());

    std::vector<ValueTree> children;
    // These handles refer to the nodes themselves, so indexOf still finds each item after earlier
    // moves have shifted it.
    for (int i = 0; i < numItems; ++i)
        children.push_back (itemsTree.getChild (i));

    const ScopedValueSetter<bool> changing (changingItems, true);
    undoManager.beginNewTransaction ("move row(s)");
    for (int k = 0; k < numItems; ++k)
    {
        // Positions before k are already final, so an item is only ever moved forward to k. Items
        // already in place are skipped and add nothing to the undo history.
        const int current = itemsTree.indexOf (children[(size_t) order[(size_t) k]]);
        if (current != k)
            itemsTree.moveChild (current, k, &undoManager);
    }
    undoManager.beginNewTransaction();
    // Exactly gap staying rows precede the block, so gap is also its first row's new index.
    return gap;
}
