/*
 * Fills itself with one multi-selection list and serves as the drag container for its rows.
 */
#include "look/ExtListboxDraggable.h"

using namespace juce;

ExtListboxDraggable::ExtListboxDraggable (ExtListboxContentData& content) : listbox (content)
{
    addAndMakeVisible (listbox);
    listbox.setRowHeight (40);
    listbox.setMultipleSelectionEnabled (true);
}

ExtListboxDraggable::~ExtListboxDraggable() = default;

void ExtListboxDraggable::resized() { listbox.setBounds (getLocalBounds()); }

void ExtListboxDraggable::dragOperationEnded (const DragAndDropTarget::SourceDetails& details)
{
    // Drags from other sources leave the focus alone, as does a list no longer on screen.
    if (details.sourceComponent.get() == &listbox && listbox.isShowing())
        listbox.grabKeyboardFocus();
}
