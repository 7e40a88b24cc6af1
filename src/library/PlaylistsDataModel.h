// The "Playlists" model: the playlists folder and the active playlist.
// STAND-IN: keeps the preferences and the folder; playlists are not read yet.
#pragma once

#include "audio/AudioDataModel.h"
#include "library/MusicTrackInfoReader.h"

#include <memory>

class PlaylistsDataModel : public AudioDataModel::Listener
{
public:
    PlaylistsDataModel() = default;

    void setRandomize (bool on) { randomize = on; }
    void setAutoAdvance (bool on) { autoAdvance = on; }
    bool getRandomize() const { return randomize; }
    bool getAutoAdvance() const { return autoAdvance; }

    void setPlaylistFolder (const juce::File& folder) { playlistFolder = folder; }
    juce::File getPlaylistFolder() const { return playlistFolder; }

    // Opens nothing for an empty file; reading playlists is not built yet.
    bool openPlaylist (const juce::File& file) { juce::ignoreUnused (file); return false; }
    void addToRecentPlaylists (const juce::File& file) { juce::ignoreUnused (file); }

    // The model owns its tag reader; a previous one is deleted.
    void setTagReader (std::unique_ptr<MusicTrackInfoReader> reader) { tagReader = std::move (reader); }
    MusicTrackInfoReader* getTagReader() const { return tagReader.get(); }

    // Playlist playback. No playlist is ever active until reading playlists is
    // built, so there is nothing to step through.
    bool hasActivePlaylist() const { return false; }
    int getNumActiveSongs() const { return 0; }
    bool canPlayPreviousSong() const { return false; }
    bool canPlayNextSong() const { return false; }
    void playPreviousSong() {}
    void playNextSong() {}
    void playFirstSong() {}

private:
    bool randomize = false;
    bool autoAdvance = false;
    juce::File playlistFolder;
    std::unique_ptr<MusicTrackInfoReader> tagReader;
};
