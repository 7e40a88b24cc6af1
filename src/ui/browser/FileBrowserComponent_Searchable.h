// A folder browser over a searchable directory list: path box with roots and
// visited folders, go-up button, list, optional preview and file-name box; it
// opens song packages as their song file and lies under a veil with a gauge
// while a folder scan runs.
#pragma once

#include "library/DirectoryList_Searchable.h"
#include "browser/FileListBox_Searchable.h"
#include "look/ProgressMonitorSite.h"

#include <JuceHeader.h>
#include <memory>
#include <regex>
#include <string>

class FileBrowserComponent_Searchable : public juce::Component,
                                        public juce::FileBrowserListener,
                                        public ProgressMonitorSite
{
public:
    // Flag values as juce::FileBrowserComponent's, plus this one of our own.
    enum Flags
    {
        hideFilenameBox = 512
    };

    // The translucent veil that blocks the browser while a scan runs.
    class BlankingWindow : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x66)); }
    };

    // preview: shown under the list and told of the highlighted file, null for
    // a browser without one (the playlist picker); pool: where its folder list
    // builds search caches, and whose scans it shows.
    FileBrowserComponent_Searchable (int flags, const std::string& initialDir, const std::regex& filter,
                                     juce::FilePreviewComponent* preview, ProgressMonitoredThreadPool& pool);
    ~FileBrowserComponent_Searchable() override;

    void addListener (juce::FileBrowserListener* l);
    void removeListener (juce::FileBrowserListener* l);

    void setRoot (const juce::File& newRoot);
    virtual void refresh();
    juce::File getHighlightedFile() const;
    void setDirectoryList (std::shared_ptr<DirectoryList_Searchable> list);
    void restoreViewState (const FileListBox_Searchable::ViewState& state);
    virtual juce::String getActionVerb() const;
    virtual void getRoots (juce::StringArray& names, juce::StringArray& paths) const;

    void selectionChanged() override;
    void fileClicked (const juce::File& file, const juce::MouseEvent& e) override;
    void fileDoubleClicked (const juce::File& file) override;
    void browserRootChanged (const juce::File&) override {}

    void jobAdded (std::shared_ptr<ProgressMonitorTask> task) override;
    void jobFinished (std::shared_ptr<ProgressMonitorTask> task) override;
    void showGauge (std::shared_ptr<GuiAttachment> newGauge) override;
    void removeGauge (std::shared_ptr<GuiAttachment> gaugeToRemove) override;

    void lookAndFeelChanged() override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void resized() override;

    // The text that goes to the path box and the go-up step; public for the
    // owner's menu and for tests.
    void goUp();
    void changeFilename();
    void updateSelectedPath();

    const juce::File& getCurrentRoot() const noexcept { return currentRoot; }
    const juce::Array<juce::File>& getChosenFiles() const noexcept { return chosenFiles; }
    const std::shared_ptr<DirectoryList_Searchable>& getDirectoryList() const noexcept { return fileList; }
    FileListBox_Searchable& getListBox() noexcept { return *fileListComponent; }
    juce::ComboBox& getPathBox() noexcept { return currentPathBox; }
    juce::Button& getGoUpButton() noexcept { return *goUpButton; }
    juce::TextEditor& getFilenameBox() noexcept { return filenameBox; }
    BlankingWindow& getBlankingWindow() noexcept { return blankingWindow; }
    int getFlags() const noexcept { return flags; }

    // Task names that bring up the veil and gauge.
    static bool isScanTask (const ProgressMonitorTask& task);

private:
    void sendListenerChangeMessage();
    void fillPathBox();

    BlankingWindow blankingWindow;
    juce::ListenerList<juce::FileBrowserListener> listeners;
    std::shared_ptr<DirectoryList_Searchable> fileList;
    int flags = 0;
    juce::File currentRoot;
    juce::Array<juce::File> chosenFiles;
    std::unique_ptr<FileListBox_Searchable> fileListComponent;
    juce::FilePreviewComponent* const previewComp;   // null: no preview
    juce::ComboBox currentPathBox { "path" };
    std::unique_ptr<juce::Button> goUpButton;
    juce::TextEditor filenameBox;
    juce::Label fileLabel { "f", "file:" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileBrowserComponent_Searchable)
};
