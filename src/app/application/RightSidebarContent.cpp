/*
 * Builds the three pages from the application's shared models and services and shows them as tabs.
 * The chosen tab is read from the settings tree at construction and written back at destruction,
 * so the settings object must outlive the panel. The application instance is used without a null
 * test and must exist first.
 */
#include "application/RightSidebarContent.h"
#include "application/TheApp.h"

#include "document/AppSettings.h"
#include "library/PlaylistsDataModel.h"
#include "library/SongInfoDataModel.h"
#include "document/TransportModel.h"

RightSidebarContent::RightSidebarContent (AppSettings* appSettings)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop),
      browserPage (TheApp::getModels().Get<PlaylistsDataModel> ("Playlists"), TheApp::getInstance()->getContext(),
                   TheApp::getInstance()->getThreadPool()),
      songInfoPage (TheApp::getInstance()->getContext(), TheApp::getModels()),
      playlistPage (TheApp::getModels().Get<PlaylistsDataModel> ("Playlists"),
                    TheApp::getModels().Get<SongInfoDataModel> ("SongInfo"),
                    TheApp::getModels().Get<TransportModel> ("Transport"), TheApp::getInstance()->getThreadPool(),
                    TheApp::getInstance()->getCommandManager()),
      settings (appSettings)
{
    setName ("RightSidebarContent");
    setOutline (0);
    getTabbedButtonBar().setMinimumTabScaleFactor (0.25);
    setIndent (0);

    // The pages are members, so false keeps the tab component from deleting them. The saved index
    // follows this order of adding.
    addTab ("Browser", juce::Colours::transparentBlack, &browserPage, false);
    addTab ("Playlist", juce::Colours::transparentBlack, &playlistPage, false);
    addTab ("Song Info", juce::Colours::transparentBlack, &songInfoPage, false);

    // Must follow the addTab calls, since an index can only select a tab that exists. Without a
    // stored value the first tab opens.
    if (settings != nullptr)
        setCurrentTabIndex ((int) settings->uiStateTree.getProperty (SettingsKeys::SB_ActiveTab, 0));
}

RightSidebarContent::~RightSidebarContent()
{
    if (settings != nullptr)
        settings->uiStateTree.setProperty (SettingsKeys::SB_ActiveTab, getCurrentTabIndex(), nullptr);
}
