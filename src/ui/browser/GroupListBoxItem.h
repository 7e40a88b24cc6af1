// A playlist folder in a list of playlists: a folder image and a large name.
#pragma once

#include "browser/FileListBoxItem.h"

class GroupListBoxItem : public FileListBoxItem
{
public:
    explicit GroupListBoxItem (FileListBox_Searchable& list) : FileListBoxItem (list) {}

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void update (const juce::File& folder, const DirectoryList_Searchable::FileInfo* info, int index,
                 bool highlighted) override;

    bool isMouseOverRow() const noexcept { return mouseOver; }

private:
    bool groupHighlighted = false;
    bool mouseOver = false;
    int groupIndex = 0;
};
