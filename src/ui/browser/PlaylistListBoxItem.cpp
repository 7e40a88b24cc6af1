/*
 * Shows one playlist file as a list row and picks the kind of row for each entry. makeRow reuses
 * or replaces the row component and calls update, which binds it to a path and gets the playlist
 * from the model. paint draws the row's background and hands its text colours to the child header,
 * which draws on top. Clicks go to the owning list with the index and path that update stored.
 */
#include "browser/PlaylistListBoxItem.h"

#include "library/PlaylistsDataModel.h"
#include "browser/FileListBox_Searchable.h"
#include "browser/GroupListBoxItem.h"
#include "look/ThemeColourTable.h"

PlaylistListBoxItem::PlaylistListBoxItem (FileListBox_Searchable& listBox, PlaylistsDataModel& playlists)
    : owner (listBox), model (playlists)
{
    const auto text = findColour (ThemeColourTable::colourId (ThemeColourTable::surface2)).contrasting (1.0f);
    // The header is built without cover colours, so its paint does not overwrite the colours set
    // here. The transparent slot 0 lets the row's highlight show through.
    header.colours[0] = juce::Colours::transparentBlack;
    header.colours[1] = header.colours[2] = text.withAlpha ((juce::uint8) 0xcc);
    header.colours[3] = header.colours[4] = text.withAlpha ((juce::uint8) 0x99);
    addAndMakeVisible (header);
    // The row takes the clicks, so selection and double-clicks work over the header too.
    header.setInterceptsMouseClicks (false, false);
}

void PlaylistListBoxItem::update (const juce::File& folder, const DirectoryList_Searchable::FileInfo* info, int newIndex,
                                  bool isHighlighted)
{
    if (isHighlighted != highlighted || newIndex != index)
    {
        highlighted = isHighlighted;
        index = newIndex;
        repaint();
    }
    // Without info only the highlight and index change; the row keeps its former file and
    // playlist.
    if (info == nullptr)
        return;

    // An absolute name is used as it is, a relative one is resolved against the folder. A relative
    // name without a folder leaves the path empty, and the header then has no playlist.
    const auto& name = info->filename.isNotEmpty() ? info->filename : info->fullPath;
    juce::File path;
    if (juce::File::isAbsolutePath (name))
        path = juce::File (name);
    else if (folder != juce::File())
        path = folder.getChildFile (name);

    playlist = path != juce::File() ? model.getOrLoadPlaylist (path) : nullptr;
    header.setPlaylist (playlist);

    if (path.getFullPathName() != file)
    {
        file = path.getFullPathName();
        isDirectory = info->isDirectory;
        repaint();
    }
}

void PlaylistListBoxItem::mouseEnter (const juce::MouseEvent&)
{
    mouseOver = true;
    repaint();
}

void PlaylistListBoxItem::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    repaint();
}

void PlaylistListBoxItem::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        // A popup click inside the selection leaves it as it is, so several selected rows stay
        // selected for the menu.
        if (! owner.isRowSelected (index))
            owner.selectRow (index);
    }
    else
    {
        owner.selectRowsBasedOnModifierKeys (index, e.mods, true);
    }
    // Sent after the selection has changed, so whoever receives the click finds the new selection.
    owner.sendMouseClickMessage (file, e);
}

void PlaylistListBoxItem::mouseDoubleClick (const juce::MouseEvent&)
{
    owner.sendDoubleClickMessage (file);
}

void PlaylistListBoxItem::paint (juce::Graphics& g)
{
    const auto highlight = owner.findColour (juce::DirectoryContentsDisplayComponent::highlightColourId);
    juce::Colour text;
    if (highlighted)
    {
        g.fillAll (highlight);
        text = owner.findColour (juce::DirectoryContentsDisplayComponent::highlightedTextColourId);
    }
    else if (mouseOver)
    {
        g.fillAll (highlight.withAlpha ((juce::uint8) 0x80));
        text = owner.findColour (juce::DirectoryContentsDisplayComponent::highlightedTextColourId);
    }
    else
    {
        text = owner.findColour (juce::DirectoryContentsDisplayComponent::textColourId);
    }

    // Compared first, because an unconditional repaint from inside paint would request the next
    // paint each time, without end.
    if (header.colours[1] != text || header.colours[4] != text.withAlpha ((juce::uint8) 0x66))
    {
        header.colours[1] = text;
        header.colours[4] = text.withAlpha ((juce::uint8) 0x66);
        header.repaint();
    }

    if (! highlighted && getWidth() >= 1)
    {
        g.setColour (findColour (ThemeColourTable::colourId (ThemeColourTable::surface1)));
        g.fillRect (0, getHeight() - 1, getWidth(), 1);
    }
}

void PlaylistListBoxItem::resized()
{
    header.setBounds (getLocalBounds());
}

// Takes over the existing component: it is either returned again or deleted, so the caller may go
// on only with the returned pointer. Null is fine, as the cast gives null and deleting null does
// nothing.
juce::Component* PlaylistListBoxItem::makeRow (FileListBox_Searchable& box, PlaylistsDataModel& model,
                                               const juce::File& folder, const DirectoryList_Searchable::FileInfo* info,
                                               int row, bool selected, juce::Component* existing)
{
    juce::File path = folder;
    if (info != nullptr)
    {
        const auto& name = info->filename.isNotEmpty() ? info->filename : info->fullPath;
        path = juce::File::isAbsolutePath (name) ? juce::File (name) : folder.getChildFile (name);
    }
    // The disk decides here, not the isDirectory flag of info. Without info the path is the folder
    // itself, which gives a folder row if it exists.
    if (path.isDirectory())
    {
        auto* group = dynamic_cast<GroupListBoxItem*> (existing);
        if (group == nullptr)
        {
            delete existing;
            group = new GroupListBoxItem (box);
        }
        group->update (folder, info, row, selected);
        return group;
    }
    auto* item = dynamic_cast<PlaylistListBoxItem*> (existing);
    if (item == nullptr)
    {
        delete existing;
        item = new PlaylistListBoxItem (box, model);
    }
    item->update (folder, info, row, selected);
    return item;
}
