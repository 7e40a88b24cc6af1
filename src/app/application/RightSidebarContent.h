// The tabbed side panel at the right of the main window: file browser,
// playlist and song information.
#pragma once

#include "browser/FileBrowser.h"
#include "browser/PlaylistComponent.h"
#include "browser/SongInfoComponent.h"

class RightSidebarContent : public juce::TabbedComponent
{
public:
    RightSidebarContent();
    ~RightSidebarContent() override;

    FileBrowser browserPage;
    SongInfoComponent songInfoPage;
    PlaylistComponent playlistPage;
};
