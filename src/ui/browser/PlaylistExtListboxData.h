// The song list of the playlist panel: one "item" per song with its "SongFile",
// the row context menu, double-click to open, and the play-state icons.
#pragma once

#include "document/TransportModel.h"
#include "library/Playlist.h"
#include "look/ExtListboxContentData.h"

#include <JuceHeader.h>
#include <functional>
#include <memory>

class PlaylistComponent;
class PlaylistsDataModel;
class ProgressMonitoredThreadPool;

class PlaylistExtListboxData : public ExtListboxContentData,
                               public TransportModel::Listener
{
public:
    enum MenuIds
    {
        openSong = 1, playSong = 2, removeSongs = 3, showSong = 4, showAudio = 5, addLoadedSong = 6,
        otherPlaylist = 16, newPlaylist = 18,
        // The recent playlists get ids of their own range, so they never meet 16 or 18.
        firstRecentPlaylist = 100
    };

    // pool: where the playlist picker of the row menu searches its folders.
    PlaylistExtListboxData (PlaylistComponent& owner, PlaylistsDataModel& playlists, TransportModel& transport,
                            ProgressMonitoredThreadPool& pool);
    ~PlaylistExtListboxData() override;

    void setPlaylist (std::shared_ptr<Playlist> playlist);
    MusicTrackInfo* getTrackInfo (int row);
    void playItem (int row, bool startPlaying);
    juce::File songFileOfRow (int row) const;

    juce::var getDragSourceDescription() override { return "songFiles"; }
    ExtListboxItem* createItemComponent (int row, ExtListbox& list) override;
    void addPopupMenuItems (juce::PopupMenu& menu, const juce::SparseSet<int>& selection) override;
    bool handlePopupMenuResult (int itemId, const juce::SparseSet<int>& selection) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override { playItem (row, false); }
    void paintItem (int, juce::Graphics&, juce::Rectangle<int>, ExtListboxItem&) override {}

    void playStateChanged (PlayState state) override;

    PlaylistComponent& owner;
    PlaylistsDataModel& playlists;
    TransportModel& transport;
    ProgressMonitoredThreadPool& pool;
    std::unique_ptr<juce::Drawable> playIcon, playingIcon, pauseIcon, pausedIcon;
    std::shared_ptr<Playlist> playlist;
    bool transportPaused = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaylistExtListboxData)
};
