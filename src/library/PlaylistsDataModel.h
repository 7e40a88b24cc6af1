// The "Playlists" model: the playlists folder and the active playlist.
// STAND-IN: keeps the preferences and the folder; playlists are not read yet.
#pragma once

#include "audio/AudioDataModel.h"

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

private:
    bool randomize = false;
    bool autoAdvance = false;
    juce::File playlistFolder;
};
