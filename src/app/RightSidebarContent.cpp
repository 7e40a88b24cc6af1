/*
 * Fills the tabbed side panel with its browser, playlist and song-information pages and connects
 * the browser to the rest of the application through callbacks. The pages are members that receive
 * their models from the application's store during construction. The active tab is read from the
 * UI settings when the panel is made and written back when it is destroyed.
 */
#include "app/RightSidebarContent.h"
#include "app/TheApp.h"

#include "document/AppSettings.h"
#include "library/PlaylistsDataModel.h"
#include "library/SongInfoDataModel.h"
#include "document/TransportModel.h"
#include "app/WebLinks.h"
#include "stems/StemsDataModel.h"

// getModels() throws when there is no application object, so the panel can be made only while
// TheApp exists and its models are registered.
RightSidebarContent::RightSidebarContent()
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop),
      browserPage (TheApp::getModels().Get<PlaylistsDataModel> ("Playlists")),
      songInfoPage (&TheApp::getModels()),
      playlistPage (TheApp::getModels().Get<PlaylistsDataModel> ("Playlists"),
                    TheApp::getModels().Get<SongInfoDataModel> ("SongInfo"),
                    &TheApp::getModels().Get<TransportModel> ("Transport"),
                    TheApp::getInstance() != nullptr ? &TheApp::getInstance()->getCommandManager() : nullptr)
{
    setName ("RightSidebarContent");
    setOutline (0);
    getTabbedButtonBar().setMinimumTabScaleFactor (0.25);
    setIndent (0);

    // The final false leaves ownership here: the pages are members, and the tab component must not
    // delete them.
    addTab ("Browser", juce::Colours::transparentBlack, &browserPage, false);
    addTab ("Playlist", juce::Colours::transparentBlack, &playlistPage, false);
    addTab ("Song Info", juce::Colours::transparentBlack, &songInfoPage, false);

    // Follows the addTab() calls because a tab can be selected only once it exists. Without a
    // stored index the first tab is chosen.
    if (auto* settings = TheApp::GetAppSettings())
        setCurrentTabIndex ((int) settings->uiStateTree.getProperty (SettingsKeys::SB_ActiveTab, 0));

    // The file manager opens the folder that holds the entry, through the argument-list opener.
    browserPage.revealFile = [] (const juce::File& file) { return WebLinks::openFolder (file.getParentDirectory()); };
    // Without a registered "Stems" model the browser keeps the isStemFolder it came with. The
    // callback holds a reference, so the model has to outlive the page's use of it.
    if (TheApp::getModels().Contains ("Stems"))
    {
        auto& stems = TheApp::getModels().Get<StemsDataModel> ("Stems");
        browserPage.isStemFolder = [&stems] (const juce::File& folder) { return stems.isStemFolder (folder); };
    }
    browserPage.currentSongFile = []
    {
        auto& playlists = TheApp::getModels().Get<PlaylistsDataModel> ("Playlists");
        return playlists.currentSongFile();
    };

    // Opened one message-loop turn later, never inside the browser's mouse handling.
    browserPage.onOpenFile = [] (const juce::File& file)
    {
        // The file is captured by value because the reference may be gone when the call runs. The
        // application is looked up at that point too, as it may have gone in between.
        juce::MessageManager::callAsync ([file]
        {
            if (auto* app = TheApp::getInstance())
                app->openFiles (file);
        });
    };
}

RightSidebarContent::~RightSidebarContent()
{
    if (auto* settings = TheApp::GetAppSettings())
        settings->uiStateTree.setProperty (SettingsKeys::SB_ActiveTab, getCurrentTabIndex(), nullptr);
}
