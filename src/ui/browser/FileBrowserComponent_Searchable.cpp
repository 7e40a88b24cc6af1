/*
 * Ties the parts of a folder browser together in setRoot(), where the path box, the go-up button,
 * a typed path and a double click on a folder all end up. It moves the shared directory list to
 * the new folder and brings path box and button into line before telling listeners. Selection
 * flows the other way: the list box calls selectionChanged(), which rebuilds chosenFiles and the
 * name box and then informs preview and listeners. Scan tasks reported through jobAdded() and
 * jobFinished() put up the veil and gauge and take them down.
 */
#include "browser/FileBrowserComponent_Searchable.h"

#include "look/ProgressGaugeGuiAttachment.h"

namespace
{
    using FB = juce::FileBrowserComponent;

    juce::String pathText (const juce::File& f)
    {
        const auto path = f.getFullPathName();
        return path.isEmpty() ? juce::String ("/") : path;
    }

    // juce::File expects an absolute path, so other text, the empty string included, becomes an
    // empty File.
    juce::File fileFromPath (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }
}

FileBrowserComponent_Searchable::FileBrowserComponent_Searchable (int browserFlags, const std::string& initialDir,
                                                                  const std::regex& filter,
                                                                  juce::FilePreviewComponent* preview,
                                                                  ProgressMonitoredThreadPool& jobPool)
    : ProgressMonitorSite ("Scanning directory", "Scanning directories", *this, &jobPool),
      flags (browserFlags), previewComp (preview)
{
    juce::Logger::writeToLog ("FileBrowserComponent_searchable initialDir=" + juce::String (initialDir));

    const auto initialText = juce::String::fromUTF8 (initialDir.c_str(), (int) initialDir.size());
    juce::File start = fileFromPath (initialText);
    juce::String startName;
    // A file as the starting point splits in two: "/music/a.song" makes "/music" the folder and
    // "a.song" the name to select. A path that is relative or does not exist falls back to the
    // working directory.
    if (start == juce::File() || ! start.exists())
    {
        start = juce::File::getCurrentWorkingDirectory();
    }
    else if (! start.isDirectory())
    {
        chosenFiles.add (start);
        startName = start.getFileName();
        start = start.getParentDirectory();
    }
    // Set before setRoot() runs below, so the starting folder does not count as a change and adds
    // no entry to the path box.
    currentRoot = start;

    fileList = std::make_shared<DirectoryList_Searchable> (start.getFullPathName(), filter, jobPool);
    fileList->setRootDirectory (start.getFullPathName());
    fileList->setDirectory (start.getFullPathName());

    fileListComponent = std::make_unique<FileListBox_Searchable> (fileList);
    fileListComponent->setOutlineThickness (1);
    fileListComponent->setMultipleSelectionEnabled ((flags & FB::canSelectMultipleItems) != 0);
    addAndMakeVisible (*fileListComponent);
    fileListComponent->addListener (this);

    currentPathBox.setEditableText (true);
    addAndMakeVisible (currentPathBox);
    fillPathBox();
    currentPathBox.onChange = [this] { updateSelectedPath(); };

    filenameBox.setMultiLine (false);
    filenameBox.setSelectAllWhenFocused (true);
    filenameBox.setText (startName, false);
    filenameBox.setReadOnly ((flags & (FB::canSelectMultipleItems | FB::filenameBoxIsReadOnly)) != 0);
    filenameBox.onTextChange = [this] { sendListenerChangeMessage(); };
    filenameBox.onReturnKey = [this] { changeFilename(); };
    // Outside save mode the text goes back to the names of the selected files, if there are any.
    // In save mode a typed name has to survive the loss of focus.
    filenameBox.onFocusLost = [this]
    {
        if ((flags & FB::saveMode) == 0)
            selectionChanged();
    };
    addAndMakeVisible (filenameBox);
    fileLabel.attachToComponent (&filenameBox, true);
    addAndMakeVisible (fileLabel);
    if ((flags & hideFilenameBox) != 0)
    {
        filenameBox.setVisible (false);
        fileLabel.setVisible (false);
    }

    goUpButton.reset (getLookAndFeel().createFileBrowserGoUpButton());
    addAndMakeVisible (*goUpButton);
    goUpButton->onClick = [this] { goUp(); };
    goUpButton->setTooltip ("Go up to parent directory");

    if (previewComp != nullptr)
        addAndMakeVisible (previewComp);

    lookAndFeelChanged();
    // Needs the go-up button and the list box, so it can only run once both have been created.
    setRoot (start);

    if (startName.isNotEmpty())
    {
        filenameBox.setText (startName, true);
        fileListComponent->setSelectedFile (start.getChildFile (startName).getFullPathName());
    }
}

// The preview belongs to the caller and is only detached. The list box goes before the other
// members and takes itself off the directory list, which is shared and may live on.
FileBrowserComponent_Searchable::~FileBrowserComponent_Searchable()
{
    removeGauge (gauge);
    if (previewComp != nullptr)
        removeChildComponent (previewComp);
    fileListComponent.reset();
}

// Each entry's id is its index in getRoots() plus one, because a ComboBox uses id 0 for "nothing
// selected". updateSelectedPath() relies on this to get back to the path.
void FileBrowserComponent_Searchable::fillPathBox()
{
    currentPathBox.clear (juce::dontSendNotification);
    juce::StringArray names, paths;
    getRoots (names, paths);
    for (int i = 0; i < names.size(); ++i)
    {
        if (names[i].isEmpty())
            currentPathBox.addSeparator();
        else
            currentPathBox.addItem (names[i], i + 1);
    }
    currentPathBox.addSeparator();
}

void FileBrowserComponent_Searchable::addListener (juce::FileBrowserListener* l)
{
    listeners.add (l);
}

void FileBrowserComponent_Searchable::removeListener (juce::FileBrowserListener* l)
{
    listeners.remove (l);
}

// The two arrays run in parallel. An empty name with an empty path stands for a separator and
// takes up an index too, so names and paths must be added together.
void FileBrowserComponent_Searchable::getRoots (juce::StringArray& names, juce::StringArray& paths) const
{
    const std::pair<const char*, juce::File::SpecialLocationType> places[] = {
        { "Home folder", juce::File::userHomeDirectory },
        { "Documents", juce::File::userDocumentsDirectory },
        { "Music", juce::File::userMusicDirectory },
        { "Pictures", juce::File::userPicturesDirectory },
        { "Desktop", juce::File::userDesktopDirectory },
    };
    for (const auto& [name, location] : places)
    {
        names.add (name);
        paths.add (juce::File::getSpecialLocation (location).getFullPathName());
    }
    names.add ({});
    paths.add ({});

    // Mounted volumes: the user's removable media, then /mnt.
    const auto user = juce::SystemStats::getLogonName();
    for (const auto& mountFolder : { juce::File ("/media").getChildFile (user), juce::File ("/mnt") })
    {
        if (! mountFolder.isDirectory())
            continue;
        for (const auto& entry : juce::RangedDirectoryIterator (mountFolder, false, "*", juce::File::findDirectories))
        {
            const auto volume = entry.getFile();
            if (! volume.getFileName().startsWithChar ('.'))
            {
                names.add (volume.getFileName());
                paths.add (volume.getFullPathName());
            }
        }
    }
}

// The new state is complete before listeners hear of it, so getCurrentRoot() already gives them
// the new folder. The directory list is set even when the root is the same; only the path entry
// and the notice depend on a change.
void FileBrowserComponent_Searchable::setRoot (const juce::File& newRoot)
{
    const bool changed = newRoot != currentRoot;
    if (changed)
    {
        const auto path = pathText (newRoot);
        juce::StringArray names, paths;
        getRoots (names, paths);
        bool known = paths.contains (path);
        for (int i = 0; i < currentPathBox.getNumItems() && ! known; ++i)
            known = currentPathBox.getItemText (i) == path;
        // getNumItems() leaves out separators, so the id lands just behind the roots. With five
        // places, a separator and one volume there are seven paths but six items: the id is 8, its
        // index 7 is out of range in updateSelectedPath(), and the folder is found by its text
        // instead.
        if (! known)
            currentPathBox.addItem (path, currentPathBox.getNumItems() + 2);
    }

    currentRoot = newRoot;
    fileList->setDirectory (newRoot.getFullPathName());
    // A notification here would run updateSelectedPath() and come back into setRoot().
    currentPathBox.setText (pathText (newRoot), juce::dontSendNotification);
    goUpButton->setEnabled (fileFromPath (fileList->getRootDirectory()) != currentRoot);

    if (changed)
    {
        juce::Component::BailOutChecker checker (this);
        // A copy, because a listener may set another root while others are still to be told of
        // this one.
        const auto root = currentRoot;
        listeners.callChecked (checker, [&] (juce::FileBrowserListener& l) { l.browserRootChanged (root); });
    }
}

void FileBrowserComponent_Searchable::refresh()
{
    fileList->getFilesInCurrentDirectory();
}

// A selected row wins over chosenFiles, which can also hold a typed path or the file the browser
// was started on.
juce::File FileBrowserComponent_Searchable::getHighlightedFile() const
{
    const int row = fileListComponent->lastRowSelected;
    if (fileListComponent->isRowSelected (row))
        return fileFromPath (fileList->getFilePath (row));
    if (! chosenFiles.isEmpty())
        return chosenFiles.getFirst();
    return {};
}

void FileBrowserComponent_Searchable::setDirectoryList (std::shared_ptr<DirectoryList_Searchable> list)
{
    fileList = std::move (list);
    fileListComponent->setDirectoryList (fileList);
    setRoot (fileFromPath (fileList->getCurrentDirectory()));
    fileListComponent->selectRow (0);
    fileListComponent->getViewport()->setViewPosition (0, 0);
}

void FileBrowserComponent_Searchable::restoreViewState (const FileListBox_Searchable::ViewState& state)
{
    fileList = state.directoryList;
    auto& box = *fileListComponent;
    box.setDirectoryList (fileList);
    // setDirectoryList() has just reset the selection and lastDirectory, so the saved values have
    // to be written after it.
    box.lastRowSelected = state.lastRowSelected;
    box.scrollPositionStack = state.scrollPositionStack;
    box.lastDirectory = state.lastDirectory;
    box.fileWaitingToBeSelected = state.fileWaitingToBeSelected;
    box.searchText = state.searchText;
    box.setRowHeight (juce::jmax (1, state.rowHeight));
    box.updateContent();
    box.selectRow (state.lastRowSelected);
    // Selecting a row scrolls it into view, so the saved position is set afterwards.
    box.getViewport()->setViewPosition (state.viewPosition);
    setRoot (fileFromPath (fileList->getCurrentDirectory()));
}

juce::String FileBrowserComponent_Searchable::getActionVerb() const
{
    if ((flags & FB::saveMode) == 0)
        return "Open";
    return (flags & FB::canSelectDirectories) != 0 ? "Choose" : "Save";
}

// With "/music" as the root and two files selected, the name box reads "a.wav, b.wav". With
// nothing selected it keeps its text. The text is set without a notification because listeners are
// told right after.
void FileBrowserComponent_Searchable::selectionChanged()
{
    chosenFiles.clear();
    juce::StringArray names;
    for (int i = 0; i < fileListComponent->getNumSelectedFiles(); ++i)
    {
        const auto f = fileFromPath (fileListComponent->getSelectedFile (i));
        chosenFiles.add (f);
        names.add (f.getRelativePathFrom (currentRoot));
    }
    if (! chosenFiles.isEmpty())
        filenameBox.setText (names.joinIntoString (", "), false);
    sendListenerChangeMessage();
}

// The preview is told first and may cause this component to be deleted, so the checker is made
// before that call and asked before the listener list is touched.
void FileBrowserComponent_Searchable::sendListenerChangeMessage()
{
    juce::Component::BailOutChecker checker (this);
    if (previewComp != nullptr)
        previewComp->selectedFileChanged (getHighlightedFile());
    if (checker.shouldBailOut())
        return;
    listeners.callChecked (checker, [] (juce::FileBrowserListener& l) { l.selectionChanged(); });
}

void FileBrowserComponent_Searchable::fileClicked (const juce::File& file, const juce::MouseEvent& e)
{
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [&] (juce::FileBrowserListener& l) { l.fileClicked (file, e); });
}

void FileBrowserComponent_Searchable::fileDoubleClicked (const juce::File& file)
{
    if (file != juce::File() && file.isDirectory())
    {
        // A song package is a folder: for "Blue.tfsong" the listeners get "Blue.tfsong/Blue.song"
        // as the opened file. If that inner file is missing, the package opens like any other
        // folder.
        if (file.getFileExtension().equalsIgnoreCase (".tfsong"))
        {
            const auto inner = file.getChildFile (file.getFileNameWithoutExtension() + ".song");
            if (inner.existsAsFile())
            {
                juce::Component::BailOutChecker checker (this);
                listeners.callChecked (checker, [&] (juce::FileBrowserListener& l) { l.fileDoubleClicked (inner); });
                return;
            }
        }
        setRoot (file);
        if ((flags & FB::canSelectDirectories) != 0 && (flags & FB::doNotClearFileNameOnRootChange) == 0)
            filenameBox.setText ({}, true);
        return;
    }

    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [&] (juce::FileBrowserListener& l) { l.fileDoubleClicked (file); });
}

// Text with a slash is resolved against the current root, while an absolute path stands by itself.
// From "/music", "live/a.song" moves to "/music/live" and makes "a.song" the chosen file, which
// need not exist; nothing is opened in this case.
void FileBrowserComponent_Searchable::changeFilename()
{
    const auto text = filenameBox.getText();
    if (text.containsChar ('/'))
    {
        const auto f = currentRoot.getChildFile (text);
        if (f.isDirectory())
        {
            setRoot (f);
            chosenFiles.clear();
            if ((flags & FB::doNotClearFileNameOnRootChange) == 0)
                filenameBox.setText ({}, true);
        }
        else
        {
            setRoot (f.getParentDirectory());
            chosenFiles.clear();
            chosenFiles.add (f);
            filenameBox.setText (f.getFileName(), true);
        }
        return;
    }
    fileDoubleClicked (chosenFiles.isEmpty() ? juce::File() : chosenFiles.getFirst());
}

// At "/" the parent is "/" itself, so the root stays and no listener is called.
void FileBrowserComponent_Searchable::goUp()
{
    setRoot (currentRoot.getParentDirectory());
}

void FileBrowserComponent_Searchable::updateSelectedPath()
{
    const auto text = currentPathBox.getText().trim().unquoted();
    if (text.isEmpty())
        return;

    juce::StringArray names, paths;
    getRoots (names, paths);
    // Typed text gives id 0, hence index -1, and is handled as a path below. A separator's index
    // is ruled out by its empty path.
    const int index = currentPathBox.getSelectedId() - 1;
    if (juce::isPositiveAndBelow (index, paths.size()) && paths[index].isNotEmpty())
    {
        setRoot (juce::File (paths[index]));
        return;
    }

    if (! juce::File::isAbsolutePath (text))
        return;
    // Climbs to the nearest folder that exists: "/music/live/gone" leads to "/music/live", and the
    // path of a file to its folder. The loop ends at "/" at the latest, whose parent is itself.
    for (auto f = juce::File (text);; f = f.getParentDirectory())
    {
        if (f.isDirectory())
        {
            setRoot (f);
            return;
        }
        if (f.getParentDirectory() == f)
            return;
    }
}

// Looks for part of the name and minds letter case: "Scanning directory /music" matches, while
// "Scanning directories" does not.
bool FileBrowserComponent_Searchable::isScanTask (const ProgressMonitorTask& task)
{
    return task.name.find ("Scanning directory") != std::string::npos || task.name.find ("dir cache") != std::string::npos;
}

void FileBrowserComponent_Searchable::jobAdded (std::shared_ptr<ProgressMonitorTask> task)
{
    if (task == nullptr || ! isScanTask (*task))
        return;
    showGauge (std::make_shared<ProgressGaugeGuiAttachment> ("Scanning directories", task, true));
}

void FileBrowserComponent_Searchable::jobFinished (std::shared_ptr<ProgressMonitorTask> task)
{
    if (task == nullptr || ! isScanTask (*task))
        return;
    removeGauge (gauge);
}

void FileBrowserComponent_Searchable::showGauge (std::shared_ptr<GuiAttachment> newGauge)
{
    if (gauge != nullptr && gauge != newGauge)
        removeChildComponent (gauge.get());
    // The veil is raised before the base class shows the gauge; added later, it would lie above a
    // gauge that is already a child.
    blankingWindow.setVisible (true);
    addAndMakeVisible (blankingWindow);
    blankingWindow.toFront (false);
    blankingWindow.setBounds (getLocalBounds());

    ProgressMonitorSite::showGauge (std::move (newGauge));
    if (auto* progress = dynamic_cast<ProgressGaugeGuiAttachment*> (gauge.get()))
    {
        progress->forceIndeterminate = true;
        progress->timerCallback();
    }
    // resized() places the gauge only once it is a child, so this comes last.
    resized();
}

// The destructor calls this too, with or without a scan running; taking off a veil that is not a
// child does nothing.
void FileBrowserComponent_Searchable::removeGauge (std::shared_ptr<GuiAttachment> gaugeToRemove)
{
    ProgressMonitorSite::removeGauge (std::move (gaugeToRemove));
    removeChildComponent (&blankingWindow);
    blankingWindow.setVisible (false);
}

// ComboBox and TextEditor read colour ids of their own, so the browser's colours are copied over
// to them.
void FileBrowserComponent_Searchable::lookAndFeelChanged()
{
    currentPathBox.setColour (juce::ComboBox::backgroundColourId, findColour (FB::currentPathBoxBackgroundColourId));
    currentPathBox.setColour (juce::ComboBox::textColourId, findColour (FB::currentPathBoxTextColourId));
    currentPathBox.setColour (juce::ComboBox::arrowColourId, findColour (FB::currentPathBoxArrowColourId));
    filenameBox.setColour (juce::TextEditor::backgroundColourId, findColour (FB::filenameBoxBackgroundColourId));
    filenameBox.setColour (juce::TextEditor::textColourId, findColour (FB::filenameBoxTextColourId));
}

// At 500 by 400 with preview and name box, the list is 400 - 30 - 100 - 30 = 240 high and ends at
// 266; the preview takes 270 to 370 and the name box 374 to 396. fileLabel is attached to the name
// box and follows it, in the 50 pixels left free beside it.
void FileBrowserComponent_Searchable::resized()
{
    const int w = getWidth(), h = getHeight();
    currentPathBox.setBounds (0, 0, w - 29, 22);
    goUpButton->setBounds (w - 27, 0, 25, 22);

    const bool filenameShown = filenameBox.isVisible();
    const int listHeight = h - 30 - (previewComp != nullptr ? 100 : 0) - (filenameShown ? 30 : 0);
    fileListComponent->setBounds (0, 26, w, listHeight);
    int bottom = 26 + listHeight;

    if (previewComp != nullptr)
    {
        previewComp->setBounds (0, bottom + 4, w, 100);
        bottom += 104;
    }
    if (filenameShown)
        filenameBox.setBounds (50, bottom + 4, w - 50, 22);

    if (blankingWindow.getParentComponent() == this)
        blankingWindow.setBounds (getLocalBounds());
    if (gauge != nullptr && gauge->getParentComponent() == this)
    {
        // The gauge is at most 360 wide: a browser 300 wide gives 260, and below 40 the width
        // stays at 0.
        const int gw = juce::jmax (0, juce::jmin (w, 400) - 40);
        const int gh = juce::jmin (h, 30);
        gauge->setBounds ((w - gw) / 2, (h - gh) / 2, gw, gh);
    }

    fileListComponent->getViewport()->setSingleStepSizes (0, 15);
}
