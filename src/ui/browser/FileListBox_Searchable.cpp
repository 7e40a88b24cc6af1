/*
 * Shows the entries of a shared directory list as rows and acts as its own ListBox model. A change
 * broadcast by the directory list ends in changeListenerCallback(), which works out whether the
 * folder moved, refreshes the rows and settles selection and scroll position. Clicks, double
 * clicks and Return go out to the listeners as juce::File values. fileWaitingToBeSelected holds a
 * path asked for before the directory list contained it, until a change brings it or the folder is
 * left.
 */
#include "browser/FileListBox_Searchable.h"

#include "browser/FileListBoxItem.h"
#include "browser/GroupListBoxItem.h"

#include <cctype>
#include <iostream>
#include <optional>

namespace
{
    // Paths name the same folder (letter case counts, as it does on this file system).
    bool samePath (const juce::String& a, const juce::String& b)
    {
        if (juce::File::isAbsolutePath (a) && juce::File::isAbsolutePath (b))
            return juce::File (a) == juce::File (b);
        return a == b;
    }

    juce::String parentOf (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path) ? juce::File (path).getParentDirectory().getFullPathName() : juce::String();
    }
}

FileListBox_Searchable::FileListBox_Searchable (std::shared_ptr<DirectoryList_Searchable> list)
    : juce::ListBox ({}, nullptr), directoryList (std::move (list))
{
    lastDirectory = directoryList != nullptr ? directoryList->getCurrentDirectory() : juce::String();
    setModel (this);
    if (directoryList != nullptr)
        directoryList->addChangeListener (this);
}

// The directory list may outlive this box, so it has to forget it here. The base ListBox is
// destroyed after this class and must not reach a model that is gone.
FileListBox_Searchable::~FileListBox_Searchable()
{
    if (directoryList != nullptr)
        directoryList->removeChangeListener (this);
    setModel (nullptr);
}

void FileListBox_Searchable::addListener (juce::FileBrowserListener* l)
{
    listeners.add (l); // ListenerList adds a listener only once
}

void FileListBox_Searchable::removeListener (juce::FileBrowserListener* l)
{
    listeners.remove (l);
}

int FileListBox_Searchable::getNumSelectedFiles() const
{
    return getNumSelectedRows();
}

// The index counts among the selected rows: with rows 2 and 5 selected, 1 gives the path of row 5.
// Out of range gives an empty string.
juce::String FileListBox_Searchable::getSelectedFile (int index) const
{
    if (directoryList == nullptr || ! juce::isPositiveAndBelow (index, getNumSelectedRows()))
        return {};
    return directoryList->getFilePath (getSelectedRow (index));
}

void FileListBox_Searchable::deselectAllFiles()
{
    deselectAllRows();
}

void FileListBox_Searchable::scrollToTop()
{
    getVerticalScrollBar().setCurrentRangeStart (0);
}

void FileListBox_Searchable::setSelectedFile (const juce::String& path)
{
    if (directoryList != nullptr)
    {
        for (int i = directoryList->getNumFiles(); --i >= 0;)
        {
            if (samePath (directoryList->getFilePath (i), path))
            {
                // The path may refer to this very string, as in changeListenerCallback(), so it
                // must not be read after the clear.
                fileWaitingToBeSelected.clear();
                selectRow (i);
                return;
            }
        }
    }
    deselectAllRows();
    fileWaitingToBeSelected = path;
}

void FileListBox_Searchable::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (directoryList == nullptr)
        return;
    const auto& current = directoryList->getCurrentDirectory();

    if (directoryList->cacheNeedsRebuild() && searchText.isNotEmpty() && onNotification)
        onNotification (NotificationReason::searchNeedsRecache);

    const bool wentDown = samePath (parentOf (current), lastDirectory);
    const bool wentUp = samePath (parentOf (lastDirectory), current);
    // Read before the rows and the selection are updated, as either can move the view.
    const auto viewPosition = getViewport()->getViewPosition();

    updateContent();
    // Whole, not only the changed rows: the browser draws its empty-folder
    // hint over the list, and it must go where no row is drawn either.
    repaint();

    std::optional<juce::Point<int>> positionToRestore;
    if (! samePath (lastDirectory, current))
    {
        fileWaitingToBeSelected.clear();
        lastDirectory = current;
        deselectAllRows();

        // Down and up mean exactly one level. With "/music" scrolled to 300, entering
        // "/music/live" stores 300 and starts at the top; going back takes 300 off the stack.
        // After a jump elsewhere the stored positions no longer fit the path, so they are cleared.
        if (wentDown)
        {
            scrollPositionStack.push_back (viewPosition);
            scrollToTop();
        }
        else if (wentUp)
        {
            if (! scrollPositionStack.empty())
            {
                positionToRestore = scrollPositionStack.back();
                scrollPositionStack.pop_back();
            }
        }
        else
        {
            scrollPositionStack.clear();
        }
    }

    // A waiting path goes first and keeps waiting if it is still not listed. With none waiting,
    // the first file is selected after every change.
    if (fileWaitingToBeSelected.isNotEmpty())
        setSelectedFile (fileWaitingToBeSelected);
    else if (directoryList->getNumFiles() > 0)
        setSelectedFile (directoryList->getFilePath (0));

    // Comes last, since selecting a row scrolls it into view and would undo this.
    if (positionToRestore)
        getViewport()->setViewPosition (*positionToRestore);
}

int FileListBox_Searchable::getNumRows()
{
    return directoryList != nullptr ? directoryList->getNumFiles() : 0;
}

// A path that is not absolute gets no disk lookup, so its size, time and folder flag stay as
// FileInfo starts them.
DirectoryList_Searchable::FileInfo FileListBox_Searchable::fileInfoFor (const juce::String& path)
{
    DirectoryList_Searchable::FileInfo info;
    info.filename = path;
    info.fullPath = path;
    if (juce::File::isAbsolutePath (path))
    {
        const juce::File file (path);
        info.isDirectory = file.isDirectory();
        info.fileSize = info.isDirectory ? 0 : file.getSize();
        info.modificationTime = file.getLastModificationTime();
    }
    info.creationTime = juce::Time (0);
    return info;
}

// ListBox hands over the existing component, which must be returned or deleted. It also asks for
// rows past the end to fill the view; those get null details and stay blank, as does a file whose
// lookup throws. The factory may decline by returning null and must then leave the existing
// component intact, because the default row below still uses it.
juce::Component* FileListBox_Searchable::refreshComponentForRow (int row, bool isSelected, juce::Component* existing)
{
    std::optional<DirectoryList_Searchable::FileInfo> info;
    if (directoryList != nullptr && juce::isPositiveAndBelow (row, directoryList->getNumFiles()))
    {
        try
        {
            info = fileInfoFor (directoryList->getFilePath (row));
        }
        catch (...)
        {
            std::cout << "Failed to get file information" << std::endl;
        }
    }

    const auto& folderPath = directoryList != nullptr ? directoryList->getCurrentDirectory() : juce::String();
    const juce::File folder = juce::File::isAbsolutePath (folderPath) ? juce::File (folderPath) : juce::File();
    const auto* infoPtr = info ? &*info : nullptr;

    if (rowComponentFactory)
        if (auto* made = rowComponentFactory (*this, folder, infoPtr, row, isSelected, existing))
            return made;

    auto* item = dynamic_cast<FileListBoxItem*> (existing);
    if (item == nullptr || dynamic_cast<GroupListBoxItem*> (existing) != nullptr)
    {
        delete existing;
        item = new FileListBoxItem (*this);
    }
    item->update (folder, infoPtr, row, isSelected);
    return item;
}

void FileListBox_Searchable::selectedRowsChanged (int row)
{
    // Stored before listeners are called, because the browser's getHighlightedFile() reads it
    // during that call.
    lastRowSelected = row;
    sendSelectionChangeMessage();
}

void FileListBox_Searchable::returnKeyPressed (int row)
{
    sendDoubleClickMessage (directoryList != nullptr ? directoryList->getFilePath (row) : juce::String());
}

void FileListBox_Searchable::backgroundClicked (const juce::MouseEvent& e)
{
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [&] (juce::FileBrowserListener& l) { l.fileClicked (juce::File(), e); });
}

bool FileListBox_Searchable::keyPressed (const juce::KeyPress& key)
{
    // The list keeps only its own keys: moving through the rows and a
    // character to find a name by. The others (Ctrl+S, Space, function keys)
    // are the window's commands and go on to it.
    const auto mods = key.getModifiers();
    if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;
    if (juce::ListBox::keyPressed (key))
        return true;

    const auto typed = key.getTextCharacter();
    if (typed <= ' ' || typed == 0x7f)
        return false;
    if (directoryList == nullptr)
        return true;
    // Compares first letters without regard to case and starts at the top each time: with "Alpha",
    // "Beta" and "bass", B goes to "Beta" on every press. The key counts as used even when no name
    // matches.
    const int wanted = std::tolower ((int) typed);

    for (int i = 0; i < directoryList->getNumFiles(); ++i)
    {
        const auto path = directoryList->getFilePath (i);
        const auto name = juce::File::isAbsolutePath (path) ? juce::File (path).getFileName() : path;
        if (name.isNotEmpty() && std::tolower ((int) name[0]) == wanted)
        {
            selectRow (i);
            break;
        }
    }
    return true;
}

// The box listens to one list at a time. Taking the new list's folder as lastDirectory keeps its
// next notice from counting as a move.
void FileListBox_Searchable::setDirectoryList (std::shared_ptr<DirectoryList_Searchable> list)
{
    if (directoryList != nullptr)
        directoryList->removeChangeListener (this);
    directoryList = std::move (list);
    if (directoryList != nullptr)
        directoryList->addChangeListener (this);
    lastDirectory = directoryList != nullptr ? directoryList->getCurrentDirectory() : juce::String();
    deselectAllFiles();
    updateContent();
}

// The state shares the directory list rather than copying its entries. Of a multiple selection
// only the last row is kept.
void FileListBox_Searchable::saveViewState (ViewState& state) const
{
    state.directoryList = directoryList;
    state.lastRowSelected = lastRowSelected;
    state.scrollPositionStack = scrollPositionStack;
    state.rowHeight = getRowHeight();
    state.viewPosition = getViewport()->getViewPosition();
    state.lastDirectory = lastDirectory;
    state.fileWaitingToBeSelected = fileWaitingToBeSelected;
    state.searchText = searchText;
}

// Guards the click and double-click messages: while the current directory is not an absolute path
// found on disk, they tell listeners nothing. backgroundClicked() does not ask.
bool FileListBox_Searchable::folderExists() const
{
    if (directoryList == nullptr)
        return false;
    const auto& current = directoryList->getCurrentDirectory();
    return current.isNotEmpty() && juce::File::isAbsolutePath (current) && juce::File (current).exists();
}

void FileListBox_Searchable::sendSelectionChangeMessage()
{
    // A listener may delete this box; the checker then ends the round of calls.
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [] (juce::FileBrowserListener& l) { l.selectionChanged(); });
}

void FileListBox_Searchable::sendMouseClickMessage (const juce::String& path, const juce::MouseEvent& e)
{
    if (! folderExists())
        return;
    // A blank row has an empty path and is reported as an empty File, just like a click on the
    // background.
    const juce::File file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [&] (juce::FileBrowserListener& l) { l.fileClicked (file, e); });
}

// Return comes through here as well, so listeners cannot tell it from a double click.
void FileListBox_Searchable::sendDoubleClickMessage (const juce::String& path)
{
    if (! folderExists())
        return;
    const juce::File file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [&] (juce::FileBrowserListener& l) { l.fileDoubleClicked (file); });
}
