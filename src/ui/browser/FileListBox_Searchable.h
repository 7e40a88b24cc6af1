// The list box of the file browser: shows a searchable directory list, keeps
// the scroll position across steps into sub-folders and back, selects by typed
// initial letters and tells its listeners about clicks and selection.
#pragma once

#include "library/DirectoryList_Searchable.h"

#include <JuceHeader.h>
#include <functional>
#include <memory>
#include <vector>

class FileListBox_Searchable : public juce::ListBox,
                               public juce::ListBoxModel,
                               public juce::ChangeListener
{
public:
    enum class NotificationReason : int
    {
        searchNeedsRecache = 1
    };

    // What a browser tab keeps of the list box while another tab shows.
    struct ViewState
    {
        std::shared_ptr<DirectoryList_Searchable> directoryList;
        int lastRowSelected = 0;
        std::vector<juce::Point<int>> scrollPositionStack;
        int rowHeight = 0;
        juce::Point<int> viewPosition;
        juce::String lastDirectory, fileWaitingToBeSelected, searchText;
    };

    using RowComponentFactory = std::function<juce::Component* (FileListBox_Searchable&, const juce::File& folder,
                                                                const DirectoryList_Searchable::FileInfo*, int row,
                                                                bool isSelected, juce::Component* existing)>;

    explicit FileListBox_Searchable (std::shared_ptr<DirectoryList_Searchable> list);
    ~FileListBox_Searchable() override;

    void addListener (juce::FileBrowserListener* l);
    void removeListener (juce::FileBrowserListener* l);

    virtual int getNumSelectedFiles() const;
    virtual juce::String getSelectedFile (int index) const;
    virtual void deselectAllFiles();
    virtual void scrollToTop();
    virtual void setSelectedFile (const juce::String& path);

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    int getNumRows() override;
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow (int row, bool isSelected, juce::Component* existing) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void deleteKeyPressed (int) override {}
    void returnKeyPressed (int row) override;
    void backgroundClicked (const juce::MouseEvent&) override;

    bool keyPressed (const juce::KeyPress&) override;

    void setDirectoryList (std::shared_ptr<DirectoryList_Searchable> list);
    const std::shared_ptr<DirectoryList_Searchable>& getDirectoryList() const noexcept { return directoryList; }
    void saveViewState (ViewState& state) const;
    void setRowComponentFactory (RowComponentFactory factory) { rowComponentFactory = std::move (factory); }

    void sendSelectionChangeMessage();
    void sendMouseClickMessage (const juce::String& path, const juce::MouseEvent& e);
    void sendDoubleClickMessage (const juce::String& path);

    // The information a row shows of a path, read from the file system.
    static DirectoryList_Searchable::FileInfo fileInfoFor (const juce::String& path);

    // Written by the owner.
    juce::String searchText;
    // Optional: told of the list's changes.
    std::function<void (NotificationReason)> onNotification;

    // Restored from a saved view state by the browser component.
    juce::String lastDirectory;
    juce::String fileWaitingToBeSelected;
    int lastRowSelected = 0;
    std::vector<juce::Point<int>> scrollPositionStack;

private:
    bool folderExists() const;

    RowComponentFactory rowComponentFactory;
    std::shared_ptr<DirectoryList_Searchable> directoryList;
    juce::ListenerList<juce::FileBrowserListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileListBox_Searchable)
};
