// The tabbed side panel at the right of the main window: file browser,
// playlist and song information.
#pragma once

#include "browser/FileBrowser.h"
#include "browser/PlaylistComponent.h"
#include "browser/SongInfoComponent.h"

class AppSettings;

class RightSidebarContent : public juce::TabbedComponent
{
public:
    // settings: the application's (the chosen tab is kept there); null only
    // where there is no settings file.
    explicit RightSidebarContent (AppSettings* settings);
    ~RightSidebarContent() override;

    FileBrowser browserPage;
    SongInfoComponent songInfoPage;
    PlaylistComponent playlistPage;

private:
    AppSettings* settings;
};
