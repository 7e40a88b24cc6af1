// The tabbed side panel at the right of the main window: file browser,
// playlist and song information.
#pragma once

#include "library/ui/FileBrowser.h"
#include "library/ui/PlaylistComponent.h"
#include "library/ui/SongInfoComponent.h"

class RightSidebarContent : public juce::TabbedComponent
{
public:
    RightSidebarContent();
    ~RightSidebarContent() override;

    FileBrowser browserPage;
    SongInfoComponent songInfoPage;
    PlaylistComponent playlistPage;
};
