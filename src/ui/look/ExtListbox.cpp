/*
 * Shows the children of the content's item tree as list rows, acting as its own model and passing
 * clicks, selection and menus on to the content object. The row count is read straight from the
 * tree, so after a change to the tree updateContent must run before the rows match it. The content
 * is held by reference and has to outlive the list.
 */
#include "look/ExtListbox.h"
#include "look/ExtListboxItem.h"

using namespace juce;

ExtListbox::ExtListbox (ExtListboxContentData& contentData) : ListBox ({}, nullptr), content (contentData)
{
    // Done here and not in the base initialiser because setModel asks for the row count at once,
    // which needs the content reference bound.
    setModel (this);
}

ExtListbox::~ExtListbox()
{
    // The model base is destroyed before the ListBox base, so the list must let go of it first.
    setModel (nullptr);
}

void ExtListbox::mouseDown (const MouseEvent& e)
{
    ListBox::mouseDown (e);
    if (e.mods.isPopupMenu())
        showPopupMenu();
}

bool ExtListbox::keyPressed (const KeyPress& key)
{
    const bool isZ = key.getKeyCode() == 'Z' || key.getKeyCode() == 'z';
    // Modifiers must match exactly: Ctrl+Alt+Z is neither undo nor redo and goes to ListBox.
    const auto mods = key.getModifiers().getRawFlags() & ModifierKeys::allKeyboardModifiers;
    const bool undo = isZ && mods == ModifierKeys::commandModifier;
    const bool redo = isZ && mods == (ModifierKeys::commandModifier | ModifierKeys::shiftModifier);
    if (! undo && ! redo)
        return ListBox::keyPressed (key);

    if (undo)
        content.undoManager.undo();
    else
        content.undoManager.redo();
    // Row numbers may now stand for other items, so the old selection is dropped.
    deselectAllRows();
    updateContent();
    repaint();
    return true;
}

int ExtListbox::getNumRows() { return content.itemsTree.getNumChildren(); }

void ExtListbox::paintListBoxItem (int, Graphics&, int, int, bool) {}

Component* ExtListbox::refreshComponentForRow (int rowNumber, bool isRowSelected, Component* existing)
{
    // Rows past the end get no component.
    if (! isPositiveAndBelow (rowNumber, getNumRows()))
    {
        delete existing;
        return nullptr;
    }

    ExtListboxItem* result = nullptr;
    if (auto* item = dynamic_cast<ExtListboxItem*> (existing))
    {
        // The content may return a different component. The old one is deleted here, so
        // updateItemComponent must not delete it itself.
        result = content.updateItemComponent (item, rowNumber, isRowSelected);
        if (result != item)
            delete item;
    }
    else
    {
        delete existing;
        result = content.createItemComponent (rowNumber, *this);
    }

    if (result != nullptr)
    {
        result->row = rowNumber;
        result->isSelected = isRowSelected;
        result->repaint();
    }
    return result;
}

var ExtListbox::getDragSourceDescription (const SparseSet<int>&) { return content.getDragSourceDescription(); }
void ExtListbox::selectedRowsChanged (int lastRow) { content.selectionChanged (lastRow); }
void ExtListbox::listBoxItemClicked (int row, const MouseEvent& e) { content.listBoxItemClicked (row, e); }
void ExtListbox::listBoxItemDoubleClicked (int row, const MouseEvent& e) { content.listBoxItemDoubleClicked (row, e); }

void ExtListbox::showPopupMenu()
{
    const auto selection = getSelectedRows();
    PopupMenu menu;
    content.addPopupMenuItems (menu, selection);

    bool hasItems = false;
    for (PopupMenu::MenuItemIterator it (menu); it.next();)
        hasItems = hasItems || ! it.getItem().isSeparator;
    if (! hasItems)
        return;

    menu.showMenuAsync (PopupMenu::Options(),
                        [list = SafePointer<ExtListbox> (this), selection] (int result)
                        {
                            // The list may be gone by the time the menu closes. The rows are those
                            // selected when it opened, and a dismissed menu arrives as result 0.
                            if (list != nullptr && list->content.handlePopupMenuResult (result, selection))
                            {
                                list->deselectAllRows();
                                list->updateContent();
                            }
                        });
}
