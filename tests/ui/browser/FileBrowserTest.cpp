/*
 * Tests the whole browser panel, with its tabs for songs, audio, other files and playlists, on
 * temporary folders with its own settings and playlist model. SetUp writes the folders into the
 * settings, and make() then builds a panel, which takes its starting tab from the stored UI state.
 * Tests switch tabs, type into the filter, or set menuFile and menuFiles and call the menu
 * callback directly, without a mouse. Questions go to a scripted prompt and the name dialog to a
 * replaceable hook, so no test waits for a person. Results are read from the rows, the settings
 * and the disk.
 */
#include "model/library/PlaylistsTestHost.h"
#include "browser/FileBrowser.h"
#include "browser/GroupListBoxItem.h"
#include "browser/PlaylistListBoxItem.h"
#include "browser/PlaylistMenuHelpers.h"
#include "document/AppSettings.h"
#include "core/PlatformTrash.h"
#include "library/PlaylistsDataModel.h"
#include "look/AppLookAndFeel.h"

#include "BrowserTestSupport.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "support/MessageLoop.h"
#include "support/ScriptedPrompt.h"
#include "support/TestEnvironment.h"
#include "support/Snapshot.h"

#include <map>

using namespace browsertest;

namespace
{
    // The application's side of the browser: opens what the test says, and a
    // folder with audio files in it holds stems.
    struct TestBrowserActions : FileBrowser::Actions
    {
        // May stay empty: openFile then drops the file, which is the state the double-click test
        // starts in.
        std::function<void (const juce::File&)> onOpenFile;
        void openFile (const juce::File& file) override
        {
            if (onOpenFile)
                onOpenFile (file);
        }
        bool isStemFolder (const juce::File& folder) override
        {
            return folder.isDirectory() && ! PlaylistMenuHelpers::findAudioFilesInFolder (folder).empty();
        }
    };
}

namespace
{
    const juce::String playlistHeader = "# Tune Forge Playlist v1.00\r\n";

    // The items of a menu by id: text and enablement; sub-menus by their text.
    struct MenuItems
    {
        std::map<int, std::pair<juce::String, bool>> items;
        std::map<juce::String, bool> subMenus;

        // Callers pass a temporary menu, so texts and states are copied out here. The iterator
        // does not go into sub-menus; they are noted by their text alone, even if they carry an
        // id. Entries with id 0, such as separators, are left out.
        explicit MenuItems (const juce::PopupMenu& menu)
        {
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            {
                const auto& item = it.getItem();
                if (item.subMenu != nullptr)
                    subMenus[item.text] = item.isEnabled;
                else if (item.itemID != 0)
                    items[item.itemID] = { item.text, item.isEnabled };
            }
        }
        bool has (int id) const { return items.count (id) != 0; }
        // Also false for an item that is not in the menu. A test that must tell a greyed item from
        // a missing one has to ask has() as well.
        bool enabled (int id) const { return has (id) && items.at (id).second; }
        juce::String text (int id) const { return has (id) ? items.at (id).first : juce::String(); }
    };

    class FileBrowserTest : public MessageLoopTest
    {
    protected:
        void SetUp() override
        {
            juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
            root = testenv::makeTempFolder ("fbpanel");
            songs = root.getChildFile ("Songs");
            music = root.getChildFile ("Music");
            other = root.getChildFile ("Other");
            lists = root.getChildFile ("Playlists");
            for (auto& d : { songs, music, other, lists })
                d.createDirectory();
            for (auto name : { "Blue in Green.song", "Autumn Leaves.song", "Standards/Stella.song" })
                touch (songs, name);
            touch (songs, "Live.tfsong/Live.song");
            // "take 2.WAV" is there for the case of the extension, notes.txt to be filtered out,
            // and Band, with audio files in it, to count as a stem folder.
            for (auto name : { "take 1.wav", "take 2.WAV", "mix.mp3", "notes.txt", "Band/drums.wav", "Band/bass.wav" })
                touch (music, name);
            lists.getChildFile ("Gigs").createDirectory();
            lists.getChildFile ("Set.tfpl").replaceWithText (playlistHeader + "# Name=Set\r\n");

            auto& tree = settings->settingsTree;
            tree.setProperty (IDs::SongDir, songs.getFullPathName(), nullptr);
            tree.setProperty (IDs::AudioDir, music.getFullPathName(), nullptr);
            tree.setProperty (IDs::OtherDir, other.getFullPathName(), nullptr);
            tree.setProperty (IDs::PlaylistDir, lists.getFullPathName(), nullptr);
            prompt = std::make_unique<ScopedUserPrompt> (scripted);
        }
        void TearDown() override
        {
            // The hook outlives the fixture, and tests set it to lambdas that hold references to
            // their own locals. Left in place, a call from a later test would reach variables that
            // are gone.
            PlaylistMenuHelpers::showPropertiesDialog = nullptr;
            prompt.reset();
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        }

        // The stored tab is read while the panel is built, so a test that wants a certain tab sets
        // FB_ActiveDirTab before calling this. The panel uses members of the fixture and must be
        // destroyed before them, which holds for a local of the test.
        std::unique_ptr<FileBrowser> make (int width = 300, int height = 500)
        {
            auto panel = std::make_unique<FileBrowser> (playlists, actions, pool);
            panel->setSize (width, height);
            runFor (50);
            return panel;
        }

        // Names come from the directory list of the tab now shown, not from the list box, and in
        // the list's own order, so comparing them checks the order too.
        juce::StringArray rowNames (FileBrowser& panel)
        {
            juce::StringArray names;
            for (const auto& p : panel.getBrowser().getDirectoryList()->getFiles())
                names.add (juce::File (p).getFileName());
            return names;
        }

        AppLookAndFeel lnf;
        ProgressMonitoredThreadPool pool;
        juce::File root, songs, music, other, lists;
        // From the defaults: made before the playlists made with them.
        std::unique_ptr<AppSettings> settings = [] {
            // A settings file left by an earlier test would bring its tab and folders along, so it
            // is deleted before the settings are read.
            AppSettings::getDefaultFileOptions().getDefaultFile().deleteFile();
            return std::make_unique<AppSettings> (AppSettings::getDefaultFileOptions());
        }();
        PlaylistsTestHost playlistsHost;
        PlaylistsDataModel playlists { playlistsHost, settings.get(), nullptr, nullptr };
        TestBrowserActions actions;
        ScriptedPrompt scripted;
        std::unique_ptr<ScopedUserPrompt> prompt;
    };
}

TEST_F (FileBrowserTest, TheStoredTabIsShownClampedAndSavedAgain)
{
    // Tabs run from 0 to 3, so 7 is brought down to 3 and -2 up to 0. With nothing stored, tab 1
    // is shown.
    const struct
    {
        juce::var stored;
        int shown;
    } cases[] = { { {}, 1 }, { 7, 3 }, { -2, 0 }, { 2, 2 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.toString());
        if (c.stored.isVoid())
            settings->uiStateTree.removeProperty (SettingsKeys::FB_ActiveDirTab, nullptr);
        else
            settings->uiStateTree.setProperty (SettingsKeys::FB_ActiveDirTab, c.stored, nullptr);
        auto panel = make();
        EXPECT_EQ (panel->getActiveTab(), c.shown);
        EXPECT_TRUE (panel->getTabButton (c.shown).getToggleState());
        EXPECT_EQ (panel->getBrowser().getDirectoryList(), panel->getList (c.shown));
        panel.reset();
        // Read after the panel is gone: the tab that was shown must be stored by then, so a stored
        // 7 has become 3 for the next start.
        EXPECT_EQ ((int) settings->uiStateTree.getProperty (SettingsKeys::FB_ActiveDirTab), c.shown);
    }
}

TEST_F (FileBrowserTest, EachTabKeepsItsFolderSelectionRowHeightAndFilter)
{
    settings->uiStateTree.setProperty (SettingsKeys::FB_ActiveDirTab, 0, nullptr);
    auto panel = make();
    auto& browser = panel->getBrowser();
    auto& box = browser.getListBox();
    EXPECT_EQ (rowNames (*panel), juce::StringArray ({ "Autumn Leaves.song", "Blue in Green.song", "Live.tfsong", "Standards" }));
    writePng (panel->createComponentSnapshot (panel->getLocalBounds()), "browser-panel-songs.png");
    // Folder and selection are moved away from where the tab starts, so that the checks after
    // coming back cannot pass on a freshly opened tab.
    browser.setRoot (songs.getChildFile ("Standards"));
    runFor (30);
    box.selectRow (0);

    panel->showTab (FileBrowser::playlistTab);
    runFor (30);
    EXPECT_EQ (box.getRowHeight(), 60);
    EXPECT_FALSE (browser.getPathBox().isEnabled());
    EXPECT_EQ (rowNames (*panel), juce::StringArray ({ "Gigs", "Set.tfpl" }));
    // Given no component to reuse, the model makes a new one, and in JUCE the caller then owns it;
    // here that is the unique_ptr, as no list box takes it.
    std::unique_ptr<juce::Component> folderRow (box.refreshComponentForRow (0, false, nullptr));
    std::unique_ptr<juce::Component> playlistRow (box.refreshComponentForRow (1, false, nullptr));
    EXPECT_NE (dynamic_cast<GroupListBoxItem*> (folderRow.get()), nullptr);
    auto* item = dynamic_cast<PlaylistListBoxItem*> (playlistRow.get());
    ASSERT_NE (item, nullptr);
    ASSERT_NE (item->getPlaylist(), nullptr);
    EXPECT_EQ (item->getPlaylist()->name, "Set");
    writePng (panel->createComponentSnapshot (panel->getLocalBounds()), "browser-panel-playlists.png");

    // The row keeps 4 pixels clear around the cover box: only the background
    // shows there (the row's bottom line aside), and the box's outline starts
    // inside them.
    item->setSize (300, 60);
    const auto row = item->createComponentSnapshot (item->getLocalBounds(), true, 1.0f);
    writePng (row, "browser-playlist-row.png");
    // The top right corner lies in the clear margin and serves as the background colour. A pixel
    // counts as outlined as soon as it differs from it.
    const auto clear = row.getPixelAt (299, 0);
    auto outlined = [&] (int x, int y) { return row.getPixelAt (x, y) != clear; };
    // k is the distance from the edge. The columns run from 299 down to 296, the top rows from 0
    // to 3 and the bottom rows from 58 to 56; k = 0 is left out at the bottom because row 59 holds
    // the row's own line. The rows are checked from x = 250, the part with the cover box.
    for (int k = 0; k < 4; ++k)
    {
        for (int y = 0; y < 59; ++y)
            EXPECT_FALSE (outlined (299 - k, y)) << 299 - k << ", " << y;
        for (int x = 250; x < 300; ++x)
        {
            EXPECT_FALSE (outlined (x, k)) << x << ", " << k;
            if (k > 0)
            {
                EXPECT_FALSE (outlined (x, 59 - k)) << x << ", " << 59 - k;
            }
        }
    }
    // Without this check a row that draws no box at all would pass the margin test. At half
    // height, one of the pixels from 290 to 295 has to show the outline.
    bool outlineInside = false;
    for (int x = 290; x < 296; ++x)
        outlineInside = outlineInside || outlined (x, 30);
    EXPECT_TRUE (outlineInside);

    panel->showTab (FileBrowser::songsTab);
    runFor (30);
    EXPECT_EQ (browser.getCurrentRoot(), songs.getChildFile ("Standards"));
    EXPECT_EQ (box.getRowHeight(), 22);
    EXPECT_TRUE (browser.getPathBox().isEnabled());
    EXPECT_EQ (box.getSelectedFile (0), songs.getChildFile ("Standards/Stella.song").getFullPathName());

    // A search typed in one tab stays with that tab.
    panel->showTab (FileBrowser::playlistTab);
    panel->getFilterEditor().setText ("se", true);
    auto playlistList = panel->getList (FileBrowser::playlistTab);
    // Three things must have happened: the text has reached the list, the search is over, and the
    // veil is off the browser. Reading the rows earlier could still give the unfiltered folder.
    ASSERT_TRUE (runUntil ([&] { return playlistList->getSearchText() == "se" && ! playlistList->isCachingNow()
                                        && ! browser.getBlankingWindow().isVisible(); }, 10000));
    EXPECT_EQ (rowNames (*panel), juce::StringArray ({ "Set.tfpl" }));
    panel->showTab (FileBrowser::songsTab);
    runFor (30);
    EXPECT_EQ (panel->getFilterEditor().getText(), "");
    // The filter editor and the list box each hold the search text, and both have to change with
    // the tab.
    EXPECT_EQ (box.searchText, "");
    panel->showTab (FileBrowser::playlistTab);
    runFor (30);
    EXPECT_EQ (panel->getFilterEditor().getText(), "se");
}

TEST_F (FileBrowserTest, TheAudioFilterTakesEveryFormatAndMoggWithoutCase)
{
    // The formats come out in reverse order behind "mogg", which is not in the list passed in.
    EXPECT_EQ (FileBrowser::audioFilterText ("*.wav;*.aiff;*.flac"), "\\.(?:mogg|flac|aiff|wav)");
    settings->uiStateTree.setProperty (SettingsKeys::FB_ActiveDirTab, 1, nullptr);
    auto panel = make();
    const struct
    {
        const char* extension;
        bool matches;
    } cases[] = { { ".wav", true }, { ".WAV", true }, { ".mogg", true }, { ".mp3", true },
                  { ".txt", false }, { ".wav.bak", false }, { "", false } };
    // regex_match has to cover the whole text, so ".wav.bak" fails although it begins with a good
    // extension, and an empty extension fails too.
    for (const auto& c : cases)
        EXPECT_EQ (std::regex_match (std::string (c.extension), panel->getAudioFilter()), c.matches) << c.extension;
    EXPECT_EQ (rowNames (*panel), juce::StringArray ({ "Band", "mix.mp3", "take 1.wav", "take 2.WAV" }));
}

TEST_F (FileBrowserTest, TabStripAndRowsFollowTheWidth)
{
    const struct
    {
        int width;
        int firstX, tab, playlistTab;
        const char* songsText;
    } cases[] = { { 100, 4, 20, 30, "S" }, { 300, 25, 56, 84, "Songs" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        auto panel = make (c.width, 400);
        // At width 100 the strip runs from 4 to 4 + 3 * 20 + 30 = 94, at 300 from 25 to 25 + 3 *
        // 56 + 84 = 277. The playlist tab is the wider one at the end, and the narrow panel
        // shortens "Songs" to "S".
        EXPECT_EQ (panel->getTabButton (0).getBounds(), juce::Rectangle<int> (c.firstX, 10, c.tab, 24));
        EXPECT_EQ (panel->getTabButton (3).getBounds(), juce::Rectangle<int> (c.firstX + 3 * c.tab, 10, c.playlistTab, 24));
        EXPECT_EQ (panel->getTabButton (0).getButtonText(), c.songsText);
        // 4 pixels are kept free on either side. At width 300, w is 292: the filter runs from 42
        // to 252, the clear button from 253 to 273 and the refresh button from 275 to 295.
        const int w = c.width - 8;
        EXPECT_EQ (panel->getFilterEditor().getBounds(), juce::Rectangle<int> (42, 48, w - 82, 22));
        EXPECT_EQ (panel->getClearButton().getBounds(), juce::Rectangle<int> (w - 39, 49, 20, 20));
        EXPECT_EQ (panel->getRefreshButton().getBounds(), juce::Rectangle<int> (w - 17, 49, 20, 20));
        // For a height of 400 this is 322 pixels from y = 74, so the browser ends at 396 and
        // leaves 4 pixels below.
        EXPECT_EQ (panel->getBrowser().getBounds(), juce::Rectangle<int> (4, 74, w, 392 - 70));
    }
}

TEST_F (FileBrowserTest, AnEmptyFolderShowsWhereToChangeItUnlessFiltering)
{
    settings->uiStateTree.setProperty (SettingsKeys::FB_ActiveDirTab, 2, nullptr);
    auto panel = make();
    EXPECT_EQ (panel->emptyFolderHint(), "You can change the directory of your Audio files in the Preferences dialog");
    // With a filter typed, an empty list may just mean that nothing matches, so the advice to
    // change the folder must go. It goes at once, without the message loop running.
    panel->getFilterEditor().setText ("zz", true);
    EXPECT_EQ (panel->emptyFolderHint(), "");
}

TEST_F (FileBrowserTest, AFolderSettingReplacesOnlyItsTabsList)
{
    settings->uiStateTree.setProperty (SettingsKeys::FB_ActiveDirTab, 0, nullptr);
    auto panel = make();
    // The visit to the playlist tab and back is needed: leaving a tab saves its view state, and
    // the test wants one there to see it dropped.
    panel->showTab (FileBrowser::playlistTab);
    panel->showTab (FileBrowser::songsTab);
    const auto songsList = panel->getList (FileBrowser::songsTab);
    const auto oldPlaylists = panel->getList (FileBrowser::playlistTab);
    ASSERT_NE (panel->getViewState (FileBrowser::playlistTab).directoryList, nullptr);

    settings->settingsTree.setProperty (IDs::PlaylistDir, lists.getChildFile ("Gigs").getFullPathName(), nullptr);
    // The change must take effect before setProperty returns, as nothing waits here. The saved
    // state has to go with the old list, or the next visit would bring the old folder back.
    EXPECT_NE (panel->getList (FileBrowser::playlistTab), oldPlaylists);
    EXPECT_EQ (panel->getViewState (FileBrowser::playlistTab).directoryList, nullptr);
    EXPECT_EQ (panel->getList (FileBrowser::songsTab), songsList);
    EXPECT_EQ (panel->getActiveTab(), FileBrowser::songsTab);

    // The folder the list already shows keeps the list.
    panel->getBrowser().setRoot (songs.getChildFile ("Standards"));
    settings->settingsTree.setProperty (IDs::SongDir, songs.getChildFile ("Standards").getFullPathName(), nullptr);
    EXPECT_EQ (panel->getList (FileBrowser::songsTab), songsList);
}

TEST_F (FileBrowserTest, DoubleClicksOpenThroughTheOwnerAndAnUnsetOwnerIsHarmless)
{
    auto panel = make();
    panel->fileDoubleClicked (songs.getChildFile ("Autumn Leaves.song"));
    juce::File opened;
    actions.onOpenFile = [&] (const juce::File& f) { opened = f; };
    panel->fileDoubleClicked (songs.getChildFile ("Autumn Leaves.song"));
    EXPECT_EQ (opened, songs.getChildFile ("Autumn Leaves.song"));
}

TEST_F (FileBrowserTest, MenuNounsAndEnablementFollowTheTargets)
{
    settings->uiStateTree.setProperty (SettingsKeys::FB_ActiveDirTab, 1, nullptr);
    auto panel = make();
    const auto band = music.getChildFile ("Band"), take1 = music.getChildFile ("take 1.wav"),
               take2 = music.getChildFile ("take 2.WAV");

    // A mix of files and folders gives "items", and a path that does not exist counts as a file.
    // The plural is asked for by the second argument, which is true here for more than one target.
    const struct
    {
        std::vector<juce::File> targets;
        const char* noun;
    } nouns[] = { { { take1 }, "file" }, { { band }, "folder" }, { { take1, take2 }, "files" },
                  { { band, take1 }, "items" }, { { music.getChildFile ("gone") }, "file" } };
    for (const auto& n : nouns)
        EXPECT_EQ (FileBrowser::nounFor (n.targets, n.targets.size() > 1), n.noun);

    // One file: open and reveal enabled; a folder with audio also opens as stems.
    panel->menuFile = take1;
    panel->menuFiles = { take1 };
    MenuItems one (panel->buildContextMenu());
    EXPECT_TRUE (one.enabled (FileBrowser::openId));
    EXPECT_TRUE (one.enabled (FileBrowser::revealId));
    EXPECT_FALSE (one.has (FileBrowser::openAsStemsId));
    EXPECT_FALSE (one.has (FileBrowser::browseFolderId));
    EXPECT_EQ (one.text (FileBrowser::deleteId), "Delete file");
    EXPECT_TRUE (one.subMenus.at ("Add to playlist"));

    panel->menuFile = band;
    panel->menuFiles = { band };
    MenuItems folder (panel->buildContextMenu());
    EXPECT_FALSE (folder.enabled (FileBrowser::openId));
    EXPECT_TRUE (folder.enabled (FileBrowser::openAsStemsId));
    EXPECT_EQ (folder.text (FileBrowser::deleteId), "Delete folder");

    panel->menuFiles = { band, take1, take2 };
    panel->getBrowser().getListBox().searchText = "t";
    MenuItems many (panel->buildContextMenu());
    // Band alone could be opened as stems, but with three targets the commands for a single one
    // must not be available. Whether they are greyed or missing is left open, since enabled() is
    // false for both.
    EXPECT_FALSE (many.enabled (FileBrowser::openId));
    EXPECT_FALSE (many.enabled (FileBrowser::revealId));
    EXPECT_FALSE (many.enabled (FileBrowser::openAsStemsId));
    EXPECT_FALSE (many.enabled (FileBrowser::browseFolderId));
    EXPECT_EQ (many.text (FileBrowser::deleteId), "Delete items");

    // Songs tab: a package opens; no stems item; the playlist tab has its own items.
    panel->showTab (FileBrowser::songsTab);
    panel->getBrowser().getListBox().searchText = {};
    panel->menuFile = songs.getChildFile ("Live.tfsong");
    panel->menuFiles = { panel->menuFile };
    MenuItems package (panel->buildContextMenu());
    EXPECT_TRUE (package.enabled (FileBrowser::openId));
    EXPECT_FALSE (package.has (FileBrowser::openAsStemsId));

    panel->showTab (FileBrowser::playlistTab);
    MenuItems playlistTab (panel->buildContextMenu());
    EXPECT_TRUE (playlistTab.has (FileBrowser::newPlaylistHereId));
    EXPECT_TRUE (playlistTab.has (FileBrowser::addFolderId));
    EXPECT_EQ (playlistTab.subMenus.count ("Add to playlist"), 0u);
}

TEST_F (FileBrowserTest, DeletingMovesToTheTrashWithTheCoverAndClearsTheActivePlaylist)
{
    settings->uiStateTree.setProperty (SettingsKeys::FB_ActiveDirTab, 3, nullptr);
    auto panel = make();
    const auto set = lists.getChildFile ("Set.tfpl"), cover = lists.getChildFile ("Set.png");
    ASSERT_TRUE (cover.replaceWithText ("png"));
    playlists.setActivePlaylist (playlists.getOrLoadPlaylist (set));
    ASSERT_NE (playlists.getActivePlaylist(), nullptr);

    panel->menuFile = set;
    panel->menuFiles = { set };
    scripted.okCancelAnswers = { false };
    FileBrowser::contextMenuCallback (FileBrowser::deleteId, panel.get());
    EXPECT_TRUE (set.existsAsFile());
    ASSERT_EQ (scripted.asked.size(), 1u);
    EXPECT_EQ (scripted.asked[0].title, "Delete file");
    EXPECT_EQ (scripted.asked[0].message, "Are you sure you want to delete:\n\n" + set.getFullPathName());
    // Cancelling empties the targets as well, so they have to be set again before the callback is
    // called a second time.
    EXPECT_TRUE (panel->menuFiles.empty());

    panel->menuFile = set;
    panel->menuFiles = { set };
    scripted.okCancelAnswers = { true };
    FileBrowser::contextMenuCallback (FileBrowser::deleteId, panel.get());
    EXPECT_FALSE (set.exists());
    // The cover is found by its name, Set.png beside Set.tfpl, and must not stay behind when its
    // playlist goes.
    EXPECT_FALSE (cover.exists());
    // The usual Linux trash layout: the file itself goes under files, and a record of the same
    // name with .trashinfo added goes under info.
    const auto trash = PlatformTrash::getTrashFolder();
    EXPECT_TRUE (trash.getChildFile ("files/Set.tfpl").existsAsFile());
    EXPECT_TRUE (trash.getChildFile ("files/Set.png").existsAsFile());
    EXPECT_TRUE (trash.getChildFile ("info/Set.tfpl.trashinfo").existsAsFile());
    EXPECT_EQ (playlists.getActivePlaylist(), nullptr);
    // The loop has not run since the callback, so the list must already have been read again when
    // it returns.
    EXPECT_EQ (rowNames (*panel), juce::StringArray ({ "Gigs" }));

    // Several targets: counted in the question.
    settings->uiStateTree.setProperty (SettingsKeys::FB_ActiveDirTab, 1, nullptr);
    panel->showTab (FileBrowser::audioTab);
    panel->menuFile = music.getChildFile ("mix.mp3");
    panel->menuFiles = { music.getChildFile ("mix.mp3"), music.getChildFile ("Band") };
    scripted.okCancelAnswers = { false };
    FileBrowser::contextMenuCallback (FileBrowser::deleteId, panel.get());
    // Several targets are counted, not listed by path. The title keeps the singular noun, "item"
    // for a file together with a folder.
    EXPECT_EQ (scripted.asked.back().message, "Are you sure you want to delete 2 items?");
    EXPECT_EQ (scripted.asked.back().title, "Delete item");
}

TEST_F (FileBrowserTest, NewPlaylistFoldersGetFreeNames)
{
    settings->uiStateTree.setProperty (SettingsKeys::FB_ActiveDirTab, 3, nullptr);
    auto panel = make();
    // Two names are taken, and each is avoided in its own way: the proposed "folder" becomes
    // "folder(2)", while the typed "Gigs", there since SetUp, becomes "Gigs2" on disk.
    lists.getChildFile ("folder").createDirectory();
    juce::String proposed;
    juce::String typed = "Gigs";
    PlaylistMenuHelpers::showPropertiesDialog = [&] (juce::String title, const juce::String& name, const juce::String&,
                                                     PlaylistPropertiesDialog::Callback callback, bool nameOnly)
    {
        EXPECT_EQ (title, "Create New Playlist Folder");
        EXPECT_TRUE (nameOnly);
        proposed = name;
        // The hook answers at once with result 1 and the typed name, so the folder must exist as
        // soon as contextMenuCallback returns.
        callback (1, typed, {});
    };
    // The target is a playlist file, so the new folder goes beside it, in the folder that holds
    // it.
    panel->menuFile = lists.getChildFile ("Set.tfpl");
    panel->menuFiles = { panel->menuFile };
    FileBrowser::contextMenuCallback (FileBrowser::addFolderId, panel.get());
    EXPECT_EQ (proposed, "folder(2)");
    EXPECT_TRUE (lists.getChildFile ("Gigs2").isDirectory());
    EXPECT_TRUE (rowNames (*panel).contains ("Gigs2"));
}

TEST_F (FileBrowserTest, APlaylistFolderNameThatIsNotOneShownFolderIsRefused)
{
    settings->uiStateTree.setProperty (SettingsKeys::FB_ActiveDirTab, 3, nullptr);
    auto panel = make();
    juce::String typed;
    PlaylistMenuHelpers::showPropertiesDialog = [&] (juce::String, const juce::String&, const juce::String&,
                                                     PlaylistPropertiesDialog::Callback callback, bool)
    {
        callback (1, typed, {});
    };
    panel->menuFile = lists.getChildFile ("Set.tfpl");
    panel->menuFiles = { panel->menuFile };
    const auto before = rowNames (*panel);
    // ".." is caught by the rule against a leading dot, and a name of spaces alone gets the same
    // answer as an empty one. Each case must ask exactly once, which is why the list of questions
    // is emptied in the loop.
    const struct
    {
        const char* name;
        const char* reason;
    } cases[] = {
        { "/", "cannot contain \"/\"" },   { "Live/2024", "cannot contain \"/\"" },
        { ".hidden", "cannot begin with \".\"" }, { "..", "cannot begin with \".\"" },
        { "", "needs a name" },           { "   ", "needs a name" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        typed = c.name;
        scripted.asked.clear();
        FileBrowser::contextMenuCallback (FileBrowser::addFolderId, panel.get());
        ASSERT_EQ (scripted.asked.size(), 1u);
        EXPECT_EQ (scripted.asked[0].title, "Create New Playlist Folder");
        EXPECT_TRUE (scripted.asked[0].message.contains (c.reason)) << scripted.asked[0].message;
        EXPECT_EQ (rowNames (*panel), before);
    }
    // "Live/2024" must not leave its first part behind either.
    EXPECT_FALSE (lists.getChildFile ("Live").exists());
    EXPECT_FALSE (lists.getChildFile (".hidden").exists());

    // Spaces around a good name are not part of it.
    typed = "  Gigs ";
    scripted.asked.clear();
    FileBrowser::contextMenuCallback (FileBrowser::addFolderId, panel.get());
    EXPECT_TRUE (scripted.asked.empty());
    EXPECT_TRUE (lists.getChildFile ("Gigs").isDirectory());
}

TEST_F (FileBrowserTest, TheEmptyFolderHintGoesWhenTheFolderGetsFiles)
{
    // Paints of a see-through strip where the hint is drawn, below the rows
    // the new files take: the hint is only wiped where the window repaints.
    struct PaintCounter : juce::Component
    {
        void paint (juce::Graphics&) override { ++paints; }
        int paints = 0;
    };
    settings->uiStateTree.setProperty (SettingsKeys::FB_ActiveDirTab, 2, nullptr);
    auto panel = make (300, 500);
    // Only a component with a window of its own, and a visible one, gets real paint calls; a
    // snapshot would paint it whether or not a repaint was due.
    panel->addToDesktop (0);
    panel->setVisible (true);
    ASSERT_NE (panel->emptyFolderHint(), "");
    PaintCounter strip;
    strip.setInterceptsMouseClicks (false, false);
    const auto area = panel->getBrowser().getBounds();
    panel->addAndMakeVisible (strip);
    // The strip is 30 pixels high with its middle about a third of the way down the browser. For a
    // browser 300 high at y = 74 the top would be 74 + 99 - 15 = 158.
    strip.setBounds (area.getX(), area.getY() + (int) (0.33 * area.getHeight()) - 15, area.getWidth(), 30);
    runFor (200);

    touch (other, "take 3.wav");
    // The first paints are over after the wait above, and no message has been handled since the
    // file was made, so a higher count later can only come from the list taking up the file.
    const int before = strip.paints;
    // Asking for the files makes the list look at the folder again; the new file is then waited
    // for, with further time for the repaint.
    panel->getBrowser().getDirectoryList()->getFilesInCurrentDirectory();
    ASSERT_TRUE (runUntil ([&] { return panel->getBrowser().getDirectoryList()->getNumFiles() == 1; }, 3000));
    runFor (200);
    EXPECT_EQ (panel->emptyFolderHint(), "");
    EXPECT_GT (strip.paints, before) << "the hint stays on the screen over the list";
    panel->removeChildComponent (&strip);

    testenv::writeSnapshot (*panel, testenv::snapshotFile ("file-browser-with-files.png"));
}
