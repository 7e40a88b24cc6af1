/*
 * Draws one list row and answers its mouse and drag events. Most mouse handlers adjust the hover
 * state and then hand the event to the parent component, so the row does not swallow input the
 * list needs. The drag callbacks record on which half of the row the pointer is, paint() turns
 * that into a line, and itemDropped() passes the move to the content object and selects the moved
 * rows again. The state fields are public and painted as they stand, so code that changes them
 * from outside must also call repaint().
 */
#include "look/ExtListboxItem.h"
#include "look/ExtListbox.h"
#include "look/ThemeColourTable.h"

using namespace juce;

ExtListboxItem::ExtListboxItem (ExtListbox& list, ExtListboxContentData& contentData, int rowNumber, OptionFlags f)
    : flags (f), row (rowNumber), owner (list), content (contentData)
{
    if ((flags & withMenuButton) != 0)
    {
        menuButton.setButtonText ("...");
        // The row is selected before the menu opens, so the menu finds the clicked row as the
        // selection. The button is a member, so the callback cannot outlive the captured row.
        menuButton.onClick = [this]
        {
            owner.selectRow (row);
            isMouseOver = false;
            owner.showPopupMenu();
        };
        addAndMakeVisible (menuButton);
    }
}

ExtListboxItem::~ExtListboxItem() = default;

// The handler is a pointer to a virtual Component method, so the call reaches the parent's
// override. Positions are converted to the parent's coordinates first; without a parent the event
// is dropped.
void ExtListboxItem::passToParent (const MouseEvent& e, void (Component::*handler) (const MouseEvent&))
{
    if (auto* parent = getParentComponent())
        (parent->*handler) (e.getEventRelativeTo (parent));
}

void ExtListboxItem::mouseMove (const MouseEvent& e) { passToParent (e, &Component::mouseMove); }

void ExtListboxItem::mouseEnter (const MouseEvent& e)
{
    isMouseOver = true;
    repaint();
    passToParent (e, &Component::mouseEnter);
}

void ExtListboxItem::mouseExit (const MouseEvent& e)
{
    isMouseOver = false;
    repaint();
    passToParent (e, &Component::mouseExit);
}

void ExtListboxItem::mouseDown (const MouseEvent& e)
{
    isMouseOver = false;
    // The parent goes first, so any selection change it makes on the press is done before the
    // popup menu opens.
    passToParent (e, &Component::mouseDown);
    if (e.mods.isPopupMenu())
        owner.showPopupMenu();
}

void ExtListboxItem::mouseDrag (const MouseEvent& e)
{
    if (auto* viewport = owner.getViewport())
    {
        const auto p = e.getEventRelativeTo (&owner).position.toInt();
        // At least 1, as the speed below divides by it and a collapsed view has no height.
        const int visible = jmax (1, viewport->getViewHeight());
        const int contentHeight = viewport->getViewedComponent() != nullptr ? viewport->getViewedComponent()->getHeight() : 0;
        // Longer lists scroll faster: content of 1000 pixels in a view of 200 gives 10 * 5 - 20 =
        // 30, while content of 400 gives 0 and is raised to the minimum of 5.
        const int speed = jlimit (5, 100, roundToInt (10.0 * contentHeight / visible - 20.0));
        viewport->autoScroll (p.x, p.y, 20, speed);
    }
    passToParent (e, &Component::mouseDrag);

    // During a drag-and-drop, drag events repeat every 5 ms even with the mouse at rest, so the
    // list keeps scrolling while the pointer is held near its edge.
    if (auto* container = DragAndDropContainer::findParentDragContainerFor (&owner);
        container != nullptr && container->isDragAndDropActive())
        Desktop::getInstance().beginDragAutoRepeat (5);
}

void ExtListboxItem::mouseUp (const MouseEvent& e) { passToParent (e, &Component::mouseUp); }

void ExtListboxItem::mouseDoubleClick (const MouseEvent& e)
{
    isMouseOver = false;
    passToParent (e, &Component::mouseDoubleClick);
}

void ExtListboxItem::mouseMagnify (const MouseEvent& e, float scaleFactor)
{
    if (auto* parent = getParentComponent())
        parent->mouseMagnify (e.getEventRelativeTo (parent), scaleFactor);
}

void ExtListboxItem::resized()
{
    contentArea = getLocalBounds();
    menuButton.setVisible ((flags & withMenuButton) != 0 && getWidth() >= minWidthForMenuButton);
    // removeFromRight() also shrinks contentArea, with or without a button. For a row 200 wide and
    // 40 high the strip starts at x = 170 and the button sits at (171, 8).
    const auto strip = contentArea.removeFromRight (jmin (30, getWidth()));
    menuButton.setBounds (strip.getX() + (strip.getWidth() - 28) / 2, (getHeight() - 24) / 2, 28, 24);
}

void ExtListboxItem::paint (Graphics& g)
{
    // Fully transparent black stands for "no colour of its own": the theme surface is used then,
    // and only such rows show the hover tint.
    const bool ownBackground = backgroundColour != Colour (0x00000000);
    const auto bg = ownBackground ? backgroundColour : findColour (ThemeColourTable::colourId (ThemeColourTable::surface2));
    g.setColour (bg);
    if ((flags & colourStripOnly) != 0)
        g.fillRect (0, 0, 4, getHeight());
    else
        g.fillRect (getLocalBounds());

    const auto hl = findColour (DirectoryContentsDisplayComponent::highlightColourId);
    if (isSelected)
    {
        if ((flags & fillWhenSelected) != 0)
        {
            g.setColour (hl.withAlpha ((uint8) 0x4c));
            g.fillRect (getLocalBounds());
        }
        g.setColour (hl.withAlpha ((uint8) 0xb2));
        g.drawRect (getLocalBounds(), 1);
    }
    else if (isMouseOver && ! ownBackground)
    {
        g.setColour (hl.withAlpha ((uint8) 0x33));
        g.fillRect (getLocalBounds());
    }

    // A selected row already has its outline along this edge, so only the others get the
    // separator.
    if (! isSelected && getWidth() >= 1)
    {
        g.setColour (findColour (ThemeColourTable::colourId (ThemeColourTable::surface1)));
        g.fillRect (0, getHeight() - 1, getWidth(), 1);
    }

    // Painted after the separator, which shares the bottom pixel row and would otherwise cover the
    // mark.
    if (dropBelow)
    {
        g.setColour (content.getDropIndicatorColour());
        g.fillRect (0, getHeight() - 1, getWidth(), 1);
    }
    else if (dropAbove)
    {
        g.setColour (content.getDropIndicatorColour());
        g.fillRect (0, 0, getWidth(), 1);
    }

    const int m = (flags & withMenuButton) != 0 ? 28 : 0;
    // The content comes last, on top of all highlights. With the menu flag its width is cut by 28,
    // so 200 becomes 172, even while the button is hidden for lack of width.
    content.paintItem (row, g, { 0, 0, getWidth() - m, getHeight() }, *this);
}

// Every source is accepted here, so foreign drags show the drop line too; itemDropped() decides
// what takes effect.
bool ExtListboxItem::isInterestedInDragSource (const SourceDetails&) { return true; }

void ExtListboxItem::itemDragEnter (const SourceDetails& details)
{
    // With a height of 25 the limit is 12: y = 11 marks the top edge, y = 12 the bottom one.
    dropAbove = details.localPosition.y < getHeight() / 2;
    dropBelow = ! dropAbove;
    repaint();
}

void ExtListboxItem::itemDragMove (const SourceDetails& details) { itemDragEnter (details); }

void ExtListboxItem::itemDragExit (const SourceDetails&)
{
    dropAbove = dropBelow = false;
    repaint();
}

void ExtListboxItem::itemDropped (const SourceDetails& details)
{
    // Only a drag from this same list, whose description still fits the current selection, moves
    // rows. Any other drop just clears the marks.
    if (details.sourceComponent.get() == &owner
        && details.description == owner.getDragSourceDescription (owner.getSelectedRows()))
    {
        // Kept as a copy, because the selection is cleared below while its size is still needed.
        const auto selected = owner.getSelectedRows();
        const int n = selected.size();
        const int first = content.moveRows (selected, row, details.localPosition.y < getHeight() / 2);
        // A negative result leaves the selection alone. Otherwise the moved rows are taken to be
        // contiguous: three rows with first = 5 select 5 to 7.
        if (first >= 0)
        {
            owner.deselectAllRows();
            owner.selectRangeOfRows (first, first + n - 1);
        }
        owner.updateContent();
        owner.repaint();
    }
    dropAbove = dropBelow = false;
    repaint();
}

bool ExtListboxItem::shouldDrawDragImageWhenOver() { return true; }
