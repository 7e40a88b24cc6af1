// A playlist file in a list of playlists, drawn by the playlist header: cover,
// name and details, in the row's selection colours.
#pragma once

#include "library/DirectoryList_Searchable.h"
#include "browser/PlaylistHeader.h"

#include <JuceHeader.h>
#include <memory>

class FileListBox_Searchable;
class PlaylistsDataModel;

class PlaylistListBoxItem : public juce::Component
{
public:
    // model: where the row's playlist is loaded from.
    PlaylistListBoxItem (FileListBox_Searchable& owner, PlaylistsDataModel& model);

    void update (const juce::File& folder, const DirectoryList_Searchable::FileInfo* info, int index, bool highlighted);

    // A row of a list of playlists: a folder row for a folder, else a
    // playlist row; the existing row is reused when it is of the right kind.
    static juce::Component* makeRow (FileListBox_Searchable& box, PlaylistsDataModel& model, const juce::File& folder,
                                     const DirectoryList_Searchable::FileInfo* info, int row, bool selected,
                                     juce::Component* existing);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    const juce::String& getFile() const noexcept { return file; }
    const std::shared_ptr<Playlist>& getPlaylist() const noexcept { return playlist; }
    int getIndex() const noexcept { return index; }
    PlaylistHeader& getHeader() noexcept { return header; }

private:
    PlaylistHeader header { false, nullptr, 4 };
    FileListBox_Searchable& owner;
    PlaylistsDataModel& model;
    std::shared_ptr<Playlist> playlist;
    juce::String file;
    int index = 0;
    bool highlighted = false;
    bool mouseOver = false;
    bool isDirectory = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaylistListBoxItem)
};
