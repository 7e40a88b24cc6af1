// Lets the user pick one playlist file from the playlists folder and its
// sub-folders, shown as playlist headers and folder rows.
#pragma once

#include "library/DirectoryList_Searchable.h"
#include "browser/FileBrowserComponent_Searchable.h"

#include <JuceHeader.h>
#include <functional>
#include <memory>

class PlaylistsDataModel;

class PlaylistSelectDialog : public juce::Component,
                             public juce::FileBrowserListener
{
public:
    // pool: where the folder list builds its search cache; model: the
    // playlists the rows show.
    PlaylistSelectDialog (juce::File folder, ProgressMonitoredThreadPool& pool, PlaylistsDataModel& model);
    ~PlaylistSelectDialog() override;

    // Shows the dialog modally over the window of the component that asks
    // (the screen's centre without one); callback gets the result (1 for OK,
    // 0 otherwise) and the path of the row clicked last (empty when none),
    // once, on closing.
    static void ShowDialog (PlaylistsDataModel& model, ProgressMonitoredThreadPool& pool, juce::Component* over,
                            juce::String title, juce::File folder, std::function<void (int, juce::String)> callback);

    void resized() override;
    void fileDoubleClicked (const juce::File&) override;
    void fileClicked (const juce::File& file, const juce::MouseEvent&) override;
    void selectionChanged() override {}
    void browserRootChanged (const juce::File&) override {}

    juce::Component* makeRow (FileListBox_Searchable& box, const juce::File& folder,
                              const DirectoryList_Searchable::FileInfo* info, int row, bool selected,
                              juce::Component* existing);

    const juce::File& getSelectedFile() const noexcept { return selectedFile; }
    FileBrowserComponent_Searchable& getBrowser() noexcept { return *browser; }

private:
    juce::File selectedFile;
    PlaylistsDataModel& model;
    std::unique_ptr<FileBrowserComponent_Searchable> browser;
    std::shared_ptr<DirectoryList_Searchable> directoryList;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaylistSelectDialog)
};
