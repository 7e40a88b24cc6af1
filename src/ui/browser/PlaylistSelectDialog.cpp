/*
 * Shows a searchable file browser inside a modal Ok/Close panel and reports the row clicked last.
 * Clicks store the file in selectedFile, a double click presses the panel's OK button, and the
 * modal callback reads selectedFile on closing. The dialog shares its directory list with the
 * browser and listens to it for its whole life.
 */
#include "browser/PlaylistSelectDialog.h"

#include "browser/PlaylistListBoxItem.h"
#include "look/DialogPanelWithOkClose.h"
#include "look/DialogLaunch.h"

namespace
{
    const std::regex playlistFilter ("\\.(?:tfpl)");
}

PlaylistSelectDialog::PlaylistSelectDialog (juce::File folder, ProgressMonitoredThreadPool& pool, PlaylistsDataModel& playlists)
    : model (playlists)
{
    directoryList = std::make_shared<DirectoryList_Searchable> (folder.getFullPathName(), playlistFilter, pool);
    // The browser starts on the working directory; setDirectoryList below then switches it to the
    // list made for folder.
    browser = std::make_unique<FileBrowserComponent_Searchable> (
        581, juce::File::getCurrentWorkingDirectory().getFullPathName().toStdString(), playlistFilter, nullptr, pool);
    browser->getListBox().setRowComponentFactory (
        [this] (FileListBox_Searchable& box, const juce::File& f, const DirectoryList_Searchable::FileInfo* info, int row,
                bool selected, juce::Component* existing) { return makeRow (box, f, info, row, selected, existing); });
    // Keeps the user from typing another path here.
    browser->getPathBox().setEnabled (false);
    addAndMakeVisible (*browser);
    browser->getListBox().setRowHeight (60);
    browser->setDirectoryList (directoryList);
    browser->addListener (this);
}

// The listener has to go while the browser still exists. Resetting the browser here also ends the
// row factory, which captures this, before the other members are destroyed.
PlaylistSelectDialog::~PlaylistSelectDialog()
{
    browser->removeListener (this);
    directoryList.reset();
    browser.reset();
}

juce::Component* PlaylistSelectDialog::makeRow (FileListBox_Searchable& box, const juce::File& folder,
                                                const DirectoryList_Searchable::FileInfo* info, int row, bool selected,
                                                juce::Component* existing)
{
    return PlaylistListBoxItem::makeRow (box, model, folder, info, row, selected, existing);
}

void PlaylistSelectDialog::resized()
{
    browser->setBounds (getLocalBounds());
}

void PlaylistSelectDialog::fileClicked (const juce::File& file, const juce::MouseEvent&)
{
    selectedFile = file;
}

// The file passed in is not stored: the result stays what fileClicked stored last. triggerClick
// posts the click, so the button acts after this mouse callback has returned. Under another kind
// of parent nothing happens.
void PlaylistSelectDialog::fileDoubleClicked (const juce::File&)
{
    if (auto* panel = dynamic_cast<DialogPanelWithOkClose*> (getParentComponent()))
        panel->okButton.triggerClick();
}

void PlaylistSelectDialog::ShowDialog (PlaylistsDataModel& playlists, ProgressMonitoredThreadPool& pool,
                                       juce::Component* over, juce::String title, juce::File folder,
                                       std::function<void (int, juce::String)> callback)
{
    auto* dialog = new PlaylistSelectDialog (folder, pool, playlists);
    dialog->setSize (400, 500);
    auto* panel = new DialogPanelWithOkClose (dialog, 10, juce::Colours::black, false, true);
    panel->setWantsKeyboardFocus (false);
    // Tab then moves the focus among the panel's own children.
    panel->setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);

    auto* parent = over != nullptr ? over->getTopLevelComponent() : nullptr;
    DialogLaunch options (title, panel, parent);
    if (parent != nullptr)
        options.dialogBackgroundColour = parent->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    auto* window = options.create();
    if (window == nullptr)
        return;

    const juce::Component::SafePointer<PlaylistSelectDialog> safe (dialog);
    window->enterModalState (true, juce::ModalCallbackFunction::create ([safe, callback] (int result)
    {
        // The path is passed on after a cancel too, so the receiver must look at result first.
        // With no row clicked selectedFile is an empty File, whose path is an empty string.
        if (callback)
            callback (result, safe != nullptr ? safe->getSelectedFile().getFullPathName() : juce::String());
    }), true);
}
