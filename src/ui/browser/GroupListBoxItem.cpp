/*
 * Draws one row that reacts to the mouse and to selection. update and the two mouse handlers only
 * store state and ask for a repaint; paint turns that state into colours, and selection wins over
 * hover. The path shown and the list that supplies the highlight colour come from the base class.
 */
#include "browser/GroupListBoxItem.h"

#include "browser/FileListBox_Searchable.h"
#include "look/ThemeColourTable.h"

void GroupListBoxItem::update (const juce::File& folder, const DirectoryList_Searchable::FileInfo* info, int newIndex,
                               bool isHighlighted)
{
    if (isHighlighted != groupHighlighted || newIndex != groupIndex)
    {
        groupHighlighted = isHighlighted;
        groupIndex = newIndex;
        repaint();
    }
    // Runs even when nothing changed above, because folder or info can differ while index and
    // highlight stay the same.
    FileListBoxItem::update (folder, info, newIndex, isHighlighted);
}

void GroupListBoxItem::mouseEnter (const juce::MouseEvent&)
{
    mouseOver = true;
    repaint();
}

void GroupListBoxItem::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    repaint();
}

void GroupListBoxItem::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto surface1 = findColour (ThemeColourTable::colourId (ThemeColourTable::surface1));
    const auto highlight = owner.findColour (juce::DirectoryContentsDisplayComponent::highlightColourId);

    // Follows the colour the row is filled with, because the text colour is later derived from it
    // by contrast.
    juce::Colour reference = surface1;
    if (groupHighlighted)
    {
        reference = highlight;
        g.fillAll (reference);
    }
    else if (mouseOver)
    {
        reference = highlight.withAlpha ((juce::uint8) 0x80);
        g.fillAll (reference);
    }

    if (! groupHighlighted && w >= 1)
    {
        g.setColour (surface1);
        g.fillRect (0, h - 1, w, 1);
    }

    int textX = 0;
    if (auto* folderImage = getLookAndFeel().getDefaultFolderImage())
    {
        folderImage->drawWithin (g, juce::Rectangle<int> (2, 2, 28, h - 4).toFloat(),
                                 juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        textX = juce::jmin (w, 38);
    }

    g.setColour (reference.contrasting (1.0f).withAlpha ((juce::uint8) 0xcc));
    g.setFont (18.0f);
    const auto name = juce::File::isAbsolutePath (file) ? juce::File (file).getFileName() : file;
    // A row 200 wide leaves the name 162 pixels after the image; one 20 wide starts it at 20 and
    // still asks for 5, so the width stays positive.
    g.drawFittedText (name, textX, 0, juce::jmax (w - textX, 5), h, juce::Justification::centredLeft, 1);
}
