// The side panel's file browser: Songs, Audio, Other and Playlist tabs over
// one searchable browser, each tab with its own folder list and saved view; a
// filter box searches the tab's folder tree; a right-click menu opens, reveals,
// trashes and files entries into playlists.
#pragma once

#include "library/DirectoryList_Searchable.h"
#include "browser/FileBrowserComponent_Searchable.h"
#include "browser/SongInfoPreviewComponent.h"
#include "look/SvgButton.h"

#include <JuceHeader.h>
#include <array>
#include <functional>
#include <memory>
#include <regex>
#include <vector>

class AppSettings;
class PlaylistsDataModel;

class FileBrowser : public juce::Component,
                    public juce::FileBrowserListener,
                    public juce::ValueTree::Listener
{
public:
    enum Tab { songsTab = 0, audioTab, otherTab, playlistTab, numTabs };

    enum MenuIds
    {
        openId = 2, revealId = 3, openAsStemsId = 4, deleteId = 5, browseFolderId = 9, recentPlaylistBase = 10,
        newPlaylistHereId = 15, allPlaylistsOffset = 6, addFolderId = 17, newPlaylistOffset = 8, stemsBase = 110
    };

    // What the browser needs of the application.
    class Actions
    {
    public:
        virtual ~Actions() = default;
        // Opens a song, audio, playlist or stem folder the user chose.
        virtual void openFile (const juce::File& file) = 0;
        // Whether a folder holds a song's stems.
        virtual bool isStemFolder (const juce::File& folder) = 0;
    };

    // pool: where the tabs' folder lists build their search caches.
    FileBrowser (PlaylistsDataModel& playlists, Actions& actions, ProgressMonitoredThreadPool& pool);
    ~FileBrowser() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    void fileDoubleClicked (const juce::File& file) override;
    void fileClicked (const juce::File& file, const juce::MouseEvent& e) override;
    void selectionChanged() override {}
    void browserRootChanged (const juce::File&) override {}

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;

    // Context menu.
    void showContextMenu (const juce::File& clickedFile);
    // The menu for the current targets (what showContextMenu shows).
    juce::PopupMenu buildContextMenu();
    static void contextMenuCallback (int result, FileBrowser* panel);
    static juce::PopupMenu createPlaylistSubMenu (PlaylistsDataModel& model, int baseId);
    void createNewPlaylistFolder (juce::File folder);
    // "file", "folder" or "item" for the targets, plural when there are several.
    static juce::String nounFor (const std::vector<juce::File>& files, bool plural);

    // The tab folders' defaults when no settings are there (tests).
    static juce::String audioFilterText (const juce::String& wildcards);

    int getActiveTab() const noexcept { return activeDirTab; }
    void showTab (int tab);
    FileBrowserComponent_Searchable& getBrowser() noexcept { return *browser; }
    juce::TextEditor& getFilterEditor() noexcept { return filterEditor; }
    juce::TextButton& getTabButton (int tab) noexcept { return *tabButtons[(size_t) juce::jlimit (0, 3, tab)]; }
    juce::Button& getClearButton() noexcept { return *clearButton; }
    juce::Button& getRefreshButton() noexcept { return *refreshButton; }
    std::shared_ptr<DirectoryList_Searchable> getList (int tab) const;
    const FileListBox_Searchable::ViewState& getViewState (int tab) const { return viewStates[(size_t) tab]; }
    SongInfoPreviewComponent& getPreview() noexcept { return preview; }
    const std::regex& getAudioFilter() const noexcept { return audioFilter; }
    // The text of the empty-folder hint; empty when none is drawn.
    juce::String emptyFolderHint() const;

    juce::File menuFile;
    std::vector<juce::File> menuFiles;

private:
    void tabClicked (int tab);
    void filterChanged();
    void fillMenuTargets (const juce::File& clickedFile);
    void deleteTargets();
    juce::String folderOf (int tab) const;
    const std::regex& filterOf (int tab) const;
    std::shared_ptr<DirectoryList_Searchable>& listOf (int tab);
    juce::Component* makePlaylistRow (FileListBox_Searchable& box, const juce::File& folder,
                                      const DirectoryList_Searchable::FileInfo* info, int row, bool selected,
                                      juce::Component* existing);
    bool stemFolder (const juce::File& f) const;

    Actions& actions;
    PlaylistsDataModel& playlistsModel;
    ProgressMonitoredThreadPool& pool;
    AppSettings* settings = nullptr;   // the playlists model's: null only where there is no settings file
    juce::String songDir, playlistDir, audioDir, otherDir;
    std::regex audioFilter;
    std::regex songFilter { "\\.(?:song)" };
    std::regex playlistFilter { "\\.(?:tfpl)" };
    std::shared_ptr<DirectoryList_Searchable> songList, audioList, otherList, playlistList;
    std::vector<FileListBox_Searchable::ViewState> viewStates;
    int defaultRowHeight = 22;
    int activeDirTab = 1;
    std::array<std::unique_ptr<juce::TextButton>, numTabs> tabButtons;
    juce::TextEditor filterEditor;
    juce::Label filterLabel { "Filter", "Filter:" };
    SongInfoPreviewComponent preview;
    std::unique_ptr<FileBrowserComponent_Searchable> browser;
    std::unique_ptr<juce::DrawableButton> clearButton;
    std::unique_ptr<SvgButton> refreshButton;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FileBrowser)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileBrowser)
};
