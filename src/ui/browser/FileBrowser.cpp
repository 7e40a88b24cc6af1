/*
 * Runs four tabs over one shared browser component, giving each its own directory list, filter
 * text and saved view state. The radio group drives the switch: turning a tab on calls
 * tabClicked() first for the tab that goes off, which saves its view, then for the new one, which
 * restores a view or installs its list. Text typed in the filter box goes to the shown list, and a
 * changed folder setting replaces the list of its tab. A right click gathers the targets in
 * menuFile and menuFiles, shows an asynchronous menu, and hands the chosen id to a static callback
 * that acts on those targets and then clears them.
 */
#include "browser/FileBrowser.h"

#include "audio/AudioEngine.h"
#include "document/AppSettings.h"
#include "core/DesktopOpener.h"
#include "core/PlatformTrash.h"
#include "core/UserPrompt.h"
#include "library/PlaylistsDataModel.h"
#include "browser/PlaylistListBoxItem.h"
#include "browser/PlaylistMenuHelpers.h"
#include "browser/PlaylistPropertiesDialog.h"
#include "look/ThemeColourTable.h"

#include <algorithm>
#include <cstring>

namespace
{
    // Shows an entry in the desktop's file manager by opening its folder; false when that failed.
    bool revealInFileManager (const juce::File& file)
    {
        // Opens the parent folder without selecting the entry in it; for a song package this is
        // the folder that holds the package, not its inside.
        const auto folder = file.getParentDirectory();
        return folder.isDirectory() && DesktopOpener::open (folder.getFullPathName());
    }

    // Shared by the four tab buttons, which makes them a radio group: turning one on turns the
    // others off and fires their onClick too.
    constexpr int tabRadioGroup = 135346;
    constexpr int playlistRowHeight = 60;
    // The order must match the Tab enum, as the constructor and resized() index this array by tab
    // number.
    const char* const tabNames[] = { "Songs", "Audio", "Other", "Playlist" };

    // Two arrows chasing each other round a circle, drawn in white.
    const char* const refreshSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
        R"(<path fill="#ffffff" d="M12 4a8 8 0 0 1 7.4 5H22l-3.5 4-3.5-4h2.2A6 6 0 0 0 6.3 9.6L4.5 8.7A8 8 0 0 1 12 4z)"
        R"(M12 20a8 8 0 0 1-7.4-5H2l3.5-4 3.5 4H6.8a6 6 0 0 0 10.9.4l1.8.9A8 8 0 0 1 12 20z"/></svg>)";

    // Gives an empty File for a relative or empty path, because juce::File expects an absolute
    // one; createNewPlaylistFolder() tests for that empty result and stops.
    juce::File fileFromPath (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }

    // A package is a folder that the user sees as one song. The extension is compared without
    // regard to case, and a plain file with that extension does not count.
    bool isPackage (const juce::File& f)
    {
        return f.isDirectory() && f.getFileExtension().equalsIgnoreCase (".tfsong");
    }

    // The inner song file of a package folder, or nothing.
    juce::File packageSong (const juce::File& package)
    {
        // The inner file must carry the name of the package: "Tune.tfsong" is looked up as
        // "Tune.tfsong/Tune.song".
        const auto inner = package.getChildFile (package.getFileNameWithoutExtension() + ".song");
        return inner.existsAsFile() ? inner : juce::File();
    }
}

// Turns a wildcard list into regex text by cutting the leading "*." from each pattern and joining
// what is left in reverse order. With ".mogg" added, "*.wav;*.ogg" becomes "\.(?:mogg|ogg|wav)". A
// pattern has to begin with "*.", since two characters are cut whatever they are.
juce::String FileBrowser::audioFilterText (const juce::String& wildcards)
{
    auto patterns = juce::StringArray::fromTokens (wildcards + ";*.mogg", ";", {});
    juce::StringArray extensions;
    for (int i = patterns.size(); --i >= 0;)
        extensions.add (patterns[i].substring (2));
    return "\\.(?:" + extensions.joinIntoString ("|") + ")";
}

// The order of the steps matters: folders and filters are read before the lists that take them,
// and the lists and buttons exist before the first tab is shown. Without settings the folders stay
// empty and the Audio tab comes first.
FileBrowser::FileBrowser (PlaylistsDataModel& playlists, Actions& browserActions, ProgressMonitoredThreadPool& jobPool)
    : actions (browserActions), playlistsModel (playlists), pool (jobPool), settings (playlists.getSettings()), preview (playlists)
{
    setName ("FileBrowser");
    if (settings != nullptr)
    {
        settings->settingsTree.addListener (this);
        // Falls back to 1, the Audio tab, when nothing was stored. The destructor writes the value
        // back.
        activeDirTab = (int) settings->uiStateTree.getProperty (SettingsKeys::FB_ActiveDirTab, 1);
        songDir = settings->GetSongDir();
        audioDir = settings->GetAudioDir();
        otherDir = settings->GetOtherDir();
        playlistDir = settings->GetPlaylistDir();
    }

    // This fixed list serves when there is no engine yet or it has no formats registered;
    // otherwise the engine's own wildcards replace it.
    juce::String wildcards = "*.wav;*.aiff;*.aif;*.flac;*.ogg;*.mp3";
    if (auto* engine = AudioEngine::getInstance())
        if (engine->getFormatManager().getNumKnownFormats() > 0)
            wildcards = engine->getFormatManager().getWildcardForAllFormats();
    // Case is ignored, so "Take.WAV" matches as well. The Audio and Other lists both use this
    // filter.
    audioFilter = std::regex (audioFilterText (wildcards).toStdString(), std::regex::ECMAScript | std::regex::icase);

    // The browser keeps a pointer to preview, so preview has to outlive it.
    browser = std::make_unique<FileBrowserComponent_Searchable> (597, songDir.toStdString(), audioFilter, &preview, pool);
    addAndMakeVisible (*browser);
    browser->addListener (this);

    songList = std::make_shared<DirectoryList_Searchable> (songDir, songFilter, pool);
    audioList = std::make_shared<DirectoryList_Searchable> (audioDir, audioFilter, pool);
    otherList = std::make_shared<DirectoryList_Searchable> (otherDir, audioFilter, pool);
    playlistList = std::make_shared<DirectoryList_Searchable> (playlistDir, playlistFilter, pool);

    for (int i = 0; i < numTabs; ++i)
    {
        auto& button = tabButtons[(size_t) i];
        button = std::make_unique<juce::TextButton> (tabNames[i]);
        button->setButtonText (tabNames[i]);
        addAndMakeVisible (*button);
        button->setClickingTogglesState (true);
        button->setRadioGroupId (tabRadioGroup);
        // Starting positions; resized() places the buttons again from the panel's real width.
        button->setBounds (20 + 65 * i, 10, 65, 24);
        button->setConnectedEdges (i == 0   ? juce::Button::ConnectedOnRight
                                   : i == 3 ? juce::Button::ConnectedOnLeft
                                            : juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    }

    viewStates.resize (numTabs);
    // Read before the first tab is shown, because showing the Playlist tab sets the same list box
    // to 60 pixel rows and the normal height would be lost.
    defaultRowHeight = browser->getListBox().getRowHeight();
    browser->getPathBox().setEnabled (true);

    for (int i = 0; i < numTabs; ++i)
        tabButtons[(size_t) i]->onClick = [this, i] { tabClicked (i); };

    // The stored number may lie outside the tabs: 7 becomes 3 and -1 becomes 0, so indexing the
    // button array stays in range.
    const int first = juce::jlimit (0, 3, activeDirTab);
    auto& firstButton = *tabButtons[(size_t) first];
    // setToggleState() does nothing when the button already has that state, so a button that is on
    // needs the direct call. Otherwise the synchronous notification runs tabClicked() before the
    // constructor goes on.
    if (firstButton.getToggleState())
        tabClicked (first);
    else
        firstButton.setToggleState (true, juce::sendNotificationSync);

    addAndMakeVisible (filterEditor);
    filterEditor.setMultiLine (false, true);
    filterEditor.setSelectAllWhenFocused (false);
    filterEditor.setText ({}, false);
    filterEditor.onTextChange = [this] { filterChanged(); };
    filterEditor.onReturnKey = [] {};
    filterEditor.onFocusLost = [] {};
    addAndMakeVisible (filterLabel);
    filterLabel.attachToComponent (&filterEditor, true);

    clearButton = std::make_unique<juce::DrawableButton> ("clear", juce::DrawableButton::ImageOnButtonBackground);
    clearButton->setEdgeIndent (3);
    {
        juce::Path cross;
        cross.addLineSegment ({ 0.0f, 0.0f, 1.0f, 1.0f }, 0.15f);
        cross.addLineSegment ({ 1.0f, 0.0f, 0.0f, 1.0f }, 0.15f);
        juce::DrawablePath image;
        image.setPath (cross);
        image.setFill (clearButton->findColour (juce::TextButton::textColourOffId));
        clearButton->setImages (&image);
    }
    addAndMakeVisible (*clearButton);
    // Passing true announces the change, so that filterChanged() clears the search as well as the
    // text.
    clearButton->onClick = [this] { filterEditor.setText ({}, true); };

    createSvgButton (refreshButton, refreshSvg, std::strlen (refreshSvg));
    addAndMakeVisible (*refreshButton);
    refreshButton->setTooltip ("Refresh the filter's filelist cache. Use this if you've added or removed files and they "
                               "are not showing up in the list.");
    // Asks the browser for its list at the time of the click, so the cache dropped is that of the
    // list on show and the other tabs keep theirs.
    refreshButton->onClick = [this]
    {
        if (auto list = browser->getDirectoryList())
            list->invalidateCache();
    };

    // When a search needs its cache built again, the filter is emptied through the editor, which
    // keeps the visible text and the list's search text in step.
    browser->getListBox().onNotification = [this] (FileListBox_Searchable::NotificationReason reason)
    {
        if (reason == FileListBox_Searchable::NotificationReason::searchNeedsRecache)
            filterEditor.setText ({}, true);
    };
}

FileBrowser::~FileBrowser()
{
    // The listener was added only when there were settings, so it is removed under the same
    // condition. Left registered, it would be called on a destroyed panel.
    if (settings != nullptr)
    {
        settings->uiStateTree.setProperty (SettingsKeys::FB_ActiveDirTab, activeDirTab, nullptr);
        settings->settingsTree.removeListener (this);
    }
    // Makes the weak references held by open menus and dialogs null before anything is torn down,
    // so their late callbacks find no panel.
    masterReference.clear();
    // Goes ahead of the other members, since the browser points at preview and its list box holds
    // callbacks that capture this panel.
    browser.reset();
}

// Returns a reference to the member, not a copy, so that valueTreePropertyChanged() can put a new
// list in its place. A tab number outside the first three gives the playlist list.
std::shared_ptr<DirectoryList_Searchable>& FileBrowser::listOf (int tab)
{
    switch (tab)
    {
        case songsTab: return songList;
        case audioTab: return audioList;
        case otherTab: return otherList;
        default: return playlistList;
    }
}

std::shared_ptr<DirectoryList_Searchable> FileBrowser::getList (int tab) const
{
    // The cast only lets a const caller reach listOf(); the result is a copied shared_ptr, so the
    // caller shares ownership and cannot replace the member.
    return const_cast<FileBrowser*> (this)->listOf (tab);
}

juce::String FileBrowser::folderOf (int tab) const
{
    switch (tab)
    {
        case songsTab: return songDir;
        case audioTab: return audioDir;
        case otherTab: return otherDir;
        default: return playlistDir;
    }
}

const std::regex& FileBrowser::filterOf (int tab) const
{
    // Other has no filter of its own and shares the audio one.
    return tab == songsTab ? songFilter : tab == playlistTab ? playlistFilter : audioFilter;
}

void FileBrowser::showTab (int tab)
{
    // Works through the button, so the tab that is left saves its view just as after a mouse
    // click. Asking for the tab that is already on does nothing.
    tabButtons[(size_t) juce::jlimit (0, 3, tab)]->setToggleState (true, juce::sendNotificationSync);
}

juce::Component* FileBrowser::makePlaylistRow (FileListBox_Searchable& box, const juce::File& folder,
                                               const DirectoryList_Searchable::FileInfo* info, int row, bool selected,
                                               juce::Component* existing)
{
    return PlaylistListBoxItem::makeRow (box, playlistsModel, folder, info, row, selected, existing);
}

// Runs for both sides of a switch and tells them apart by the button's toggle state. Going from
// Songs to Audio, it is called with 0 while that button is off, which saves the Songs view, and
// then with 1 while that button is on, which shows the Audio list.
void FileBrowser::tabClicked (int tab)
{
    if (browser->getBlankingWindow().isVisible())
        return;
    auto& box = browser->getListBox();
    // The playlist row factory must be gone before another tab's files are shown, or they would be
    // drawn as playlist rows.
    if (tab != playlistTab)
        box.setRowComponentFactory ({});

    if (! tabButtons[(size_t) tab]->getToggleState())
    {
        // The box still shows the old tab's list here, because the tab that goes off is notified
        // before the new one.
        box.saveViewState (viewStates[(size_t) tab]);
        return;
    }

    if (tab == playlistTab)
        box.setRowComponentFactory ([this] (FileListBox_Searchable& b, const juce::File& folder,
                                            const DirectoryList_Searchable::FileInfo* info, int row, bool selected,
                                            juce::Component* existing)
                                    { return makePlaylistRow (b, folder, info, row, selected, existing); });

    // A saved state has a list only after the tab was left once. It is also empty after the tab's
    // folder changed, and then the current list is installed afresh.
    if (viewStates[(size_t) tab].directoryList != nullptr)
    {
        browser->restoreViewState (viewStates[(size_t) tab]);
    }
    else
    {
        box.setRowHeight (tab == playlistTab ? playlistRowHeight : juce::jmax (1, defaultRowHeight));
        browser->setDirectoryList (listOf (tab));
    }

    browser->getPathBox().setEnabled (tab != playlistTab);
    // Each list remembers its own search text, so the filter box has to follow the tab;
    // filterChanged() is what stores the text there.
    filterEditor.setText (listOf (tab)->getSearchText(), true);

    // The preview follows the file highlighted in the new tab. Playlists are not sent to it; the
    // browser is laid out again instead.
    if (tab != playlistTab)
        preview.selectedFileChanged (browser->getHighlightedFile());
    else
        browser->resized();

    // Set at the end and only for the tab that is turned on; the call for the tab going off has
    // returned before this.
    activeDirTab = tab;
    repaint();
}

void FileBrowser::filterChanged()
{
    auto& box = browser->getListBox();
    // The box keeps its own copy of the text, which buildContextMenu() reads to decide whether to
    // offer the containing folder.
    box.searchText = filterEditor.getText();
    box.deselectAllFiles();
    if (auto list = box.getDirectoryList())
        list->setSearchText (filterEditor.getText());
}

// Maps the changed setting to a tab and leaves other properties alone.
void FileBrowser::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    int tab = -1;
    if (property == IDs::SongDir)
        tab = songsTab;
    else if (property == IDs::AudioDir)
        tab = audioTab;
    else if (property == IDs::OtherDir)
        tab = otherTab;
    else if (property == IDs::PlaylistDir)
        tab = playlistTab;
    if (tab < 0)
        return;

    // The chained conditional yields one of the four string members itself, so the assignment on
    // the next line changes the folder of that tab.
    const auto folder = tree.getProperty (property).toString();
    (tab == songsTab ? songDir : tab == audioTab ? audioDir : tab == otherTab ? otherDir : playlistDir) = folder;

    auto& list = listOf (tab);
    // A list already at the new folder is kept, along with its search text and cache.
    if (list != nullptr && list->getCurrentDirectory() != folder)
    {
        list = std::make_shared<DirectoryList_Searchable> (folder, filterOf (tab), pool);
        // Without this, tabClicked() would restore the saved view and bring back the list of the
        // old folder.
        viewStates[(size_t) tab].directoryList.reset();
    }

    // Enters the tab that is on once more, so a new folder for it shows at once. A tab that is off
    // picks up its new list when it is next opened.
    for (int i = 0; i < numTabs; ++i)
        if (tabButtons[(size_t) i]->getToggleState())
            tabClicked (i);
}

void FileBrowser::fileDoubleClicked (const juce::File& file)
{
    // Takes the keyboard focus away from the filter box or list before the file opens.
    juce::Component::unfocusAllComponents();
    actions.openFile (file);
}

void FileBrowser::fileClicked (const juce::File& file, const juce::MouseEvent& e)
{
    // A right click with Alt held brings up no menu.
    if (e.mods.isPopupMenu() && ! e.mods.isAltDown())
        showContextMenu (file);
}

void FileBrowser::paint (juce::Graphics& g)
{
    g.fillAll (findColour (ThemeColourTable::colourId (ThemeColourTable::surface2)));
}

// Gives a hint only for an unfiltered tab with no files; under a filter, an empty list may just
// mean that nothing matched. The Other tab uses the noun "Audio".
juce::String FileBrowser::emptyFolderHint() const
{
    const auto list = getList (activeDirTab);
    if (filterEditor.getText().isNotEmpty() || list == nullptr || list->getNumFiles() > 0)
        return {};
    const juce::String noun = activeDirTab == songsTab ? "Tune Forge .song" : activeDirTab == playlistTab ? "Playlist" : "Audio";
    return "You can change the directory of your " + noun + " files in the Preferences dialog";
}

// Drawn after the children because the browser component covers this area and would hide text
// drawn in paint().
void FileBrowser::paintOverChildren (juce::Graphics& g)
{
    const auto hint = emptyFolderHint();
    if (hint.isEmpty())
        return;
    const auto area = browser->getBounds();
    g.setColour (findColour (juce::DirectoryContentsDisplayComponent::textColourId));
    g.drawMultiLineText (hint, area.getX() + 20, area.getY() + (int) (0.33 * area.getHeight()),
                         juce::jmax (0, area.getWidth() - 40), juce::Justification::centred);
}

void FileBrowser::resized()
{
    const int w = juce::jmax (0, getWidth() - 8), h = juce::jmax (0, getHeight() - 8);

    const int stripWidth = juce::jmin (w, 250);
    // Three tabs of one width and a Playlist tab of one and a half make 4.5 widths, so each unit
    // is 2/9 of the strip. A strip of 250 gives 56, with 84 for Playlist.
    const int c = juce::roundToInt (stripWidth * 2.0 / 9.0);
    const int tabWidth = juce::jmax (c, 20);
    int x = (w - stripWidth) / 2 + 4;
    for (int i = 0; i < numTabs; ++i)
    {
        auto& button = *tabButtons[(size_t) i];
        // Below 36 pixels a tab shows just its first letter. That limit falls at a strip width of
        // 160, where 35.6 rounds to 36.
        button.setButtonText (c >= 36 ? juce::String (tabNames[i]) : juce::String (tabNames[i]).substring (0, 1));
        const int width = i == playlistTab ? (int) (1.5 * tabWidth) : tabWidth;
        button.setBounds (x, 10, width, 24);
        x += width;
    }

    // Heights are taken from the top down, so a low panel loses the browser first, then the filter
    // row. A panel 408 high gives h = 400, a = 40 and b = 30: the filter box starts at 48 and the
    // browser fills 74 to 404.
    const int a = juce::jmin (h, 40), b = juce::jmin (h - a, 30), labelSpace = juce::jmin (w, 38);
    filterEditor.setBounds (labelSpace + 4, a + 8, w - labelSpace - 44, juce::jmax (0, b - 8));
    const int buttonHeight = juce::jmax (b - 8, 2) - 2;
    clearButton->setBounds (w - 39, a + 9, 20, buttonHeight);
    refreshButton->setBounds (w - 17, a + 9, 20, buttonHeight);
    browser->setBounds (4, a + b + 4, w, h - a - b);
}

//==============================================================================
juce::String FileBrowser::nounFor (const std::vector<juce::File>& files, bool plural)
{
    bool anyFolder = false, anyOther = false;
    // Each entry sets one of two flags: folders alone give "folder", files alone "file", a mixture
    // "item". A song package counts as a folder, and an entry no longer on disk as a file.
    for (const auto& f : files)
        (f.isDirectory() ? anyFolder : anyOther) = true;
    const juce::String noun = anyFolder && anyOther ? "item" : anyFolder ? "folder" : "file";
    return plural ? noun + "s" : noun;
}

bool FileBrowser::stemFolder (const juce::File& f) const
{
    return actions.isStemFolder (f);
}

// Decides what the menu acts on. With A and B selected, a right click on B keeps both as targets,
// while one on C, outside the selection, makes C the only target. Entries that no longer exist are
// dropped.
void FileBrowser::fillMenuTargets (const juce::File& clickedFile)
{
    menuFiles.clear();
    for (const auto& f : browser->getChosenFiles())
        if (f != juce::File() && f.exists())
            menuFiles.push_back (f);
    menuFile = browser->getHighlightedFile();

    if (clickedFile != juce::File() && clickedFile.exists())
    {
        menuFile = clickedFile;
        if (std::find (menuFiles.begin(), menuFiles.end(), clickedFile) == menuFiles.end())
            menuFiles = { clickedFile };
    }
    // With nothing chosen and no usable clicked file, the highlighted file is the last resort; if
    // that is missing too, menuFiles stays empty.
    if (menuFiles.empty() && menuFile != juce::File() && menuFile.exists())
        menuFiles = { menuFile };
}

// Ids count up from baseId, with fixed offsets for the last two items: base 10 gives 10, 11 and so
// on, then 16 and 18, and base 110 gives 110 onwards, 116 and 118. There is room for five recent
// playlists, since a sixth at base 10 would get 15, the id of newPlaylistHereId.
juce::PopupMenu FileBrowser::createPlaylistSubMenu (PlaylistsDataModel& model, int baseId)
{
    juce::PopupMenu menu;
    const auto recent = model.getRecentPlaylists();
    for (size_t i = 0; i < recent.size(); ++i)
        menu.addItem (baseId + (int) i, recent[i]->name, true, false);
    if (! recent.empty())
        menu.addSeparator();
    menu.addItem (baseId + allPlaylistsOffset, "Show all playlists...");
    menu.addSeparator();
    menu.addItem (baseId + newPlaylistOffset, "Create new playlist...");
    return menu;
}

juce::PopupMenu FileBrowser::buildContextMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    const bool single = menuFiles.size() <= 1;
    const bool menuFileExists = menuFile != juce::File() && menuFile.exists();

    if (activeDirTab == playlistTab)
    {
        menu.addItem (newPlaylistHereId, "Create new playlist...");
        menu.addItem (addFolderId, "Add a folder...");
        menu.addSeparator();
    }
    else
    {
        menu.addSubMenu ("Add to playlist", createPlaylistSubMenu (playlistsModel, recentPlaylistBase), ! menuFiles.empty());
        bool stems = false;
        for (const auto& f : menuFiles)
            stems = stems || (f.isDirectory() && stemFolder (f));
        if (stems && menuFile.getFileExtension() == ".tfsong")
            menu.addSubMenu ("Add to playlist as stems", createPlaylistSubMenu (playlistsModel, stemsBase), ! menuFiles.empty());
        menu.addSeparator();
    }

    // A plain folder cannot be opened, but a package can, as it stands for one song. Several
    // targets disable the item.
    menu.addItem (openId, "Open", single && menuFileExists && (! menuFile.isDirectory() || isPackage (menuFile)));
    if (menuFile.isDirectory() && (activeDirTab == audioTab || activeDirTab == otherTab) && stemFolder (menuFile))
        menu.addItem (openAsStemsId, "Open as Stems", single && menuFile.isDirectory());
    // Offered while a search is active, when the files listed can come from different folders of
    // the tree.
    if (browser->getListBox().searchText.isNotEmpty())
        menu.addItem (browseFolderId, "Browse containing folder", single);
    menu.addItem (revealId, "Show in Finder", single && menuFileExists);
    menu.addSeparator();
    // The conditional builds a temporary vector, a copy in the second case, and binding it to the
    // const reference keeps it alive to the end of the function.
    const auto& targets = menuFiles.empty() ? std::vector<juce::File> { menuFile } : menuFiles;
    menu.addItem (deleteId, "Delete " + nounFor (targets, menuFiles.size() > 1), menuFileExists);
    return menu;
}

void FileBrowser::showContextMenu (const juce::File& clickedFile)
{
    fillMenuTargets (clickedFile);
    // The menu returns at once and answers later, so the lambda holds a weak reference instead of
    // this. The targets stay in the members until the answer comes.
    juce::WeakReference<FileBrowser> self (this);
    buildContextMenu().showMenuAsync (juce::PopupMenu::Options(), [self] (int result)
    {
        // The panel may have gone while its menu was open.
        contextMenuCallback (result, self.get());
    });
}

void FileBrowser::contextMenuCallback (int result, FileBrowser* panel)
{
    if (panel == nullptr)
        return;
    auto& p = *panel;
    // The action may destroy the panel, for instance while a dialog is open, so the cleanup at the
    // end checks this reference instead of using p.
    juce::WeakReference<FileBrowser> self (panel);

    auto selectTarget = [&p]
    {
        if (p.menuFile.exists())
            p.browser->getListBox().setSelectedFile (p.menuFile.getFullPathName());
    };

    switch (result)
    {
        case openId:
        case openAsStemsId:
            selectTarget();
            p.actions.openFile (p.menuFile);
            break;
        case revealId:
            selectTarget();
            if (! revealInFileManager (p.menuFile))
                UserPrompt::get().showMessageAsync ("Show in Finder",
                                                    "The file manager could not be opened for:\n\n"
                                                        + p.menuFile.getFullPathName(),
                                                    UserPrompt::Icon::warning);
            break;
        case browseFolderId:
            selectTarget();
            p.browser->setRoot (p.menuFile.getParentDirectory());
            break;
        case deleteId:
            p.deleteTargets();
            break;
        case newPlaylistHereId:
        {
            // A folder under the click is replaced by its parent; a file is passed as it is.
            const auto target = p.menuFile.isDirectory() ? p.menuFile.getParentDirectory() : p.menuFile;
            PlaylistMenuHelpers::createNewPlaylist (&p.playlistsModel, fileFromPath (p.playlistList->getCurrentDirectory()),
                                                    p.activeDirTab == playlistTab ? target : juce::File(), {}, false,
                                                    p.activeDirTab == songsTab, panel);
            break;
        }
        case addFolderId:
            p.createNewPlaylistFolder (p.menuFile);
            break;
        default:
            // Playlist items arrive here because their ids depend on the recent list. A dismissed
            // menu gives 0, which matches nothing, and only the cleanup runs.
            if (result >= recentPlaylistBase)
            {
                // Takes off the 100 between the two submenus, so one set of tests serves both.
                // Result 112 means stems with index 12, the third recent playlist; 116 becomes 16,
                // the item for all playlists.
                const bool asStems = result > 100;
                const int index = asStems ? result - 100 : result;
                std::vector<juce::File> files;
                // A package goes into a playlist as the song file inside it, not as a folder.
                for (const auto& f : p.menuFiles)
                    files.push_back (isPackage (f) ? packageSong (f) : f);
                const bool songsOnly = p.activeDirTab == songsTab;
                const auto recent = p.playlistsModel.getRecentPlaylists();

                if (index >= recentPlaylistBase && index < recentPlaylistBase + (int) recent.size())
                {
                    if (PlaylistMenuHelpers::confirmAddingFolders (files, asStems))
                        for (const auto& f : files)
                            PlaylistMenuHelpers::addFileToPlaylist (p.playlistsModel, f, recent[(size_t) (index - recentPlaylistBase)],
                                                                    asStems, songsOnly);
                }
                else if (index == recentPlaylistBase + allPlaylistsOffset)
                {
                    if (PlaylistMenuHelpers::confirmAddingFolders (files, asStems))
                        PlaylistMenuHelpers::selectFromAllPlaylistsAndAdd (&p.playlistsModel, p.pool, files, asStems, songsOnly,
                                                                       panel);
                }
                else if (index == recentPlaylistBase + newPlaylistOffset && p.activeDirTab != playlistTab)
                {
                    if (PlaylistMenuHelpers::confirmAddingFolders (files, asStems))
                        PlaylistMenuHelpers::createNewPlaylist (&p.playlistsModel,
                                                                fileFromPath (p.playlistList->getCurrentDirectory()),
                                                                juce::File(), files, asStems, songsOnly, panel);
                }
            }
            break;
    }

    if (auto* still = self.get())
    {
        still->menuFile = juce::File();
        still->menuFiles.clear();
    }
}

void FileBrowser::deleteTargets()
{
    if (menuFiles.empty())
        return;
    const auto n = menuFiles.size();
    const auto title = "Delete " + nounFor (menuFiles, false);
    juce::String message = n == 1 ? "Are you sure you want to delete:\n\n" + menuFiles.front().getFullPathName()
                                  : "Are you sure you want to delete " + juce::String ((int) n) + " " + nounFor (menuFiles, true) + "?";

    // The open song goes with its file: say so before asking.
    const auto song = playlistsModel.currentSongFile();
    // The song counts as affected when it is a target itself or lies anywhere below a target
    // folder, as it does inside a package. One mention is enough, so the loop stops at the first
    // match.
    for (const auto& f : menuFiles)
        if (song != juce::File() && (song == f || song.isAChildOf (f)))
        {
            message << "\n\nThe song that is open now is among them.";
            break;
        }

    if (! UserPrompt::get().askOkCancel (title, message, "DELETE", "Cancel", UserPrompt::Icon::warning))
        return;

    // Held as a local so that the comparison in the loop can be switched off once the active
    // playlist has been dropped.
    auto active = playlistsModel.getActivePlaylist();
    juce::StringArray failed;
    for (const auto& target : menuFiles)
    {
        // Trashing the active playlist, or a folder that holds it, leaves no active playlist.
        if (active != nullptr && (active->file == target || active->file.isAChildOf (target)))
        {
            playlistsModel.setActivePlaylist (nullptr);
            active.reset();
        }
        if (target.getFileExtension().equalsIgnoreCase (".tfpl"))
        {
            // A playlist's cover is the image beside it with the same base name: trashing
            // "Mix.tfpl" takes "Mix.png" along.
            const auto cover = target.withFileExtension (".png");
            if (cover.exists() && ! PlatformTrash::moveToTrash (cover))
                failed.add (cover.getFullPathName());
        }
        // The target may have gone already in this loop, as a cover moved with its playlist or as
        // an entry inside a trashed folder. Testing for it again keeps such an entry out of the
        // failures.
        if (target.exists() && ! PlatformTrash::moveToTrash (target))
            failed.add (target.getFullPathName());
    }

    listOf (activeDirTab)->getFilesInCurrentDirectory();
    if (! failed.isEmpty())
        UserPrompt::get().showMessageAsync ("Delete", "Could not move to the trash:\n\n" + failed.joinIntoString ("\n"),
                                            UserPrompt::Icon::warning);
}

void FileBrowser::createNewPlaylistFolder (juce::File folder)
{
    // Finds the folder that will hold the new one. Clicking the folder "/P/Rock" or the file
    // "/P/a.tfpl" gives "/P" in both cases, so the new folder appears beside the clicked entry.
    // With no existing target, the folder shown in the Playlist tab is used.
    juce::File x = folder.isDirectory() ? folder.getParentDirectory() : folder;
    if (x == juce::File() || ! x.exists())
        x = fileFromPath (playlistList->getCurrentDirectory());
    else if (x.existsAsFile())
        x = x.getParentDirectory();
    if (x == juce::File())
        return;

    // Only a suggestion for the dialog, with a number added when "folder" is taken; nothing is
    // created until the user confirms.
    const auto proposed = x.getNonexistentChildFile ("folder", {}, true);
    juce::WeakReference<FileBrowser> self (this);
    // Captures the parent folder by value and the panel weakly, because the dialog may outlast
    // both this call and the panel. If the panel has gone, the folder is still created and only
    // the list update is left out.
    auto callback = [self, x] (int result, juce::String name, juce::String)
    {
        if (result != 1)
            return;
        // A name is one folder the list can show: a "/" would make a path
        // (or name the root), and a leading "." a folder the list hides.
        name = name.trim();
        juce::String refusal;
        if (name.isEmpty())
            refusal = "The folder needs a name.";
        else if (name.containsChar ('/'))
            refusal = "A folder name cannot contain \"/\".";
        else if (name.startsWithChar ('.'))
            refusal = "A folder name cannot begin with \".\": such a folder is hidden and would not be listed.";
        if (refusal.isNotEmpty())
        {
            UserPrompt::get().showMessageAsync ("Create New Playlist Folder", refusal + "\n\n" + name, UserPrompt::Icon::warning);
            return;
        }
        // The name is checked against the disk again, as it may be the user's own: if "Live"
        // exists, "Live2" is created instead.
        const auto created = x.getNonexistentChildFile (name, {}, false);
        if (! created.isDirectory() && ! created.createDirectory())
            UserPrompt::get().showMessageAsync ("Create New Playlist Folder",
                                                "The folder could not be created:\n\n" + created.getFullPathName(),
                                                UserPrompt::Icon::warning);
        if (auto* panel = self.get())
            panel->playlistList->getFilesInCurrentDirectory();
    };
    // showPropertiesDialog takes the place of the built-in dialog when it is set; both get the
    // same title, suggestion and callback.
    if (PlaylistMenuHelpers::showPropertiesDialog)
        PlaylistMenuHelpers::showPropertiesDialog ("Create New Playlist Folder", proposed.getFileName(), {}, callback, true);
    else
        PlaylistPropertiesDialog::ShowDialog (this, "Create New Playlist Folder", proposed.getFileName(), {}, callback, true);
}
