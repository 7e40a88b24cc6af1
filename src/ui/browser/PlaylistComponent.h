// The playlist page of the side panel: header, tool bar and song list of the
// active playlist, kept in step with the playlist in both directions.
#pragma once

#include "library/Playlist.h"
#include "library/PlaylistsDataModel.h"
#include "library/SongInfoDataModel.h"
#include "browser/PlaylistExtListboxData.h"
#include "browser/PlaylistHeader.h"
#include "browser/PlaylistToolbar.h"
#include "look/ExtListboxDraggable.h"

#include <JuceHeader.h>
#include <memory>

class PlaylistComponent : public juce::Component,
                          public PlaylistsDataModel::Listener,
                          public Playlist::Listener,
                          public juce::ValueTree::Listener,
                          public SongInfoDataModel::Listener
{
public:
    // pool: where the row menu's playlist picker searches its folders;
    // commands: what the tool bar and the current song's cover run.
    PlaylistComponent (PlaylistsDataModel& playlists, SongInfoDataModel& songInfo, TransportModel& transport,
                       ProgressMonitoredThreadPool& pool, juce::ApplicationCommandManager& commands);
    ~PlaylistComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    bool playSongAtIndex (int index, bool startPlaying, bool playlistPlayback);
    int getCurrentSongIndex() const;
    void repaintCurrentSongRow();
    // The cover of the current song was clicked: play or pause it through the play command.
    void resumeOrPauseCurrent();
    void deselectAndRepaint();
    std::shared_ptr<Playlist> getPlaylist() const { return playlist; }

    void activePlaylistChanged (std::shared_ptr<Playlist>& newPlaylist) override;
    void currentSongChanged (int index, bool startPlaying) override;
    void activePlaylistContentsChanged() override;
    void randomPlaybackChanged (bool on) override { toolbar.setRandomState (on); }
    void autoAdvanceChanged (bool on) override { toolbar.setAdvanceState (on); }

    void playlistChanged (int changeKind, int index) override;
    void playlistTrackInfoArrived (std::shared_ptr<MusicTrackInfo>) override { repaint(); }
    void songInfoChanged (SongInfoDataModel*) override { repaint(); }

    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeChildOrderChanged (juce::ValueTree& parent, int oldIndex, int newIndex) override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}
    void valueTreeRedirected (juce::ValueTree&) override {}

    PlaylistsDataModel& playlists;
    SongInfoDataModel& songInfo;
    TransportModel& transport;
    juce::ApplicationCommandManager& commands;

    std::shared_ptr<Playlist> playlist;
    PlaylistHeader header;
    PlaylistToolbar toolbar;
    PlaylistExtListboxData listData;
    ExtListboxDraggable list;
    juce::String currentSongPath;
    bool rebuilding = false;
    bool writingToPlaylist = false;

private:
    void refreshCommandButtons();
    void rebuildList();
    juce::File openSongFile() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaylistComponent)
};
