// The "Playlists" model: reads and caches playlist files, holds the active
// playlist and its current song, steps through it in order or at random with
// auto-advance, shares the tag records of songs, and keeps the recent playlists.
#pragma once

#include "audio/AudioDataModel.h"
#include "audio/SongAudioPlayer.h"
#include "library/MusicTrackInfoReader.h"
#include "library/Playlist.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class AppSettings;
class TransportModel;

class PlaylistsDataModel : public juce::ChangeListener,
                           public Playlist::Listener,
                           public SongAudioPlayer::Listener,
                           public AudioDataModel::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void activePlaylistChanged (std::shared_ptr<Playlist>& playlist) = 0;
        virtual void currentSongChanged (int index, bool startPlaying) = 0;
        virtual void activePlaylistContentsChanged() = 0;
        virtual void randomPlaybackChanged (bool on) = 0;
        virtual void autoAdvanceChanged (bool on) = 0;
    };

    // What the model needs of the song documents and the main window, which
    // live in higher layers. The application implements it.
    class Host
    {
    public:
        virtual ~Host() = default;
        // The song document's names (song, album, artist) into names, and the
        // absolute path of its audio file; empty when it cannot be read.
        virtual juce::String readSongFileInfo (const juce::File& songFile, juce::StringArray& names) = 0;
        // Opens a song document for the main window's deferred load (start
        // mode 2 plays after loading, 0 does not); true when a document came back.
        virtual bool openSongFile (const juce::File& songFile, int startPlayingMode) = 0;
        // The file of the open song document; empty when none or shutting down.
        virtual juce::File currentSongFile() = 0;
        // True while the main window waits to load a song.
        virtual bool isSongLoadPending() = 0;
        // The play command (counts in when the count-in is on).
        virtual void commandPlay() = 0;
        // The song document of an audio file or a folder of stems: the one it
        // already has, else a new one written for it; none when that fails.
        virtual juce::File songFileForAudio (const juce::File& audio) = 0;
    };

    // settings: where the playlist folder, the recent playlists and the
    // playback choices are kept; null keeps them for this run only.
    // transport and audio: the playback the entries start and follow; null
    // where a model works without playback (a browser or dialog on its
    // own). All outlive the model.
    PlaylistsDataModel (Host& appSide, AppSettings* settings, TransportModel* transport, AudioDataModel* audio);
    ~PlaylistsDataModel() override;

    AppSettings* getSettings() const { return settings; }
    // The song player, whose end of song advances the playlist: it starts
    // after the models and stops before them (null before and after, and
    // while there is no player).
    void setPlayer (SongAudioPlayer* songPlayer);

    std::shared_ptr<Playlist> getOrLoadPlaylist (const juce::File& file);
    bool openPlaylist (const juce::File& file);
    void setActivePlaylist (std::shared_ptr<Playlist> playlist);
    std::shared_ptr<Playlist> getActivePlaylist() const { return activePlaylist; }
    bool hasActivePlaylist() const { return activePlaylist != nullptr; }
    int getNumActiveSongs() const { return activePlaylist != nullptr ? activePlaylist->getNumSongs() : 0; }

    // Moves a playlist's file to a new name, keeping the cache, the active
    // playlist setting and the recent playlists pointing at it. False when the
    // file could not be moved.
    bool renamePlaylistFile (const std::shared_ptr<Playlist>& playlist, const juce::File& newFile);

    void setAutoAdvance (bool on);
    void setRandomize (bool on);
    bool getAutoAdvance() const { return autoAdvance; }
    bool getRandomize() const { return randomPlayback; }

    void playNextSong();
    void playPreviousSong();
    void playFirstSong();
    bool canPlayNextSong() const;
    bool canPlayPreviousSong() const;
    bool playRandomSong();
    bool loadSongAtIndex (int index, bool startPlaying, bool fromPlaylist);

    int getCurrentIndex() const { return currentIndex; }
    bool isPlayingFromPlaylist() const { return playingFromPlaylist; }
    void setPlayingFromPlaylist (bool fromPlaylist) { playingFromPlaylist = fromPlaylist; }

    void setPlaylistFolder (const juce::File& folder) { playlistFolder = folder; }
    juce::File getPlaylistFolder() const { return playlistFolder; }
    // The base of every playlist whose songs are not in its own folder.
    juce::File getSongFolder() const;

    // The shared tag record of an audio file; names are song, album and artist
    // from the song document, which win over the tags. A cached record takes
    // the non-empty names and goes to the callback at once; a new one is queued
    // for the reader. Empty (and no callback) when nothing exists at the path.
    std::shared_ptr<MusicTrackInfo> getTrackInfo (const juce::String& audioPath, const juce::StringArray& names,
                                                  std::function<void (std::shared_ptr<MusicTrackInfo>)> callback);
    std::shared_ptr<MusicTrackInfo> getCachedTrackInfo (const juce::String& audioPath) const;
    juce::String readSongFileInfo (const juce::File& songFile, juce::StringArray& names) const;
    juce::File currentSongFile() const { return host.currentSongFile(); }
    juce::File songFileForAudio (const juce::File& audio) const { return host.songFileForAudio (audio); }

    void addToRecentPlaylists (const juce::File& file);
    std::vector<std::shared_ptr<Playlist>> getRecentPlaylists();

    // The model owns its tag reader and collects its results; a previous one is deleted.
    void setTagReader (std::unique_ptr<MusicTrackInfoReader> reader);
    MusicTrackInfoReader* getTagReader() const { return tagReader.get(); }

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void playlistChanged (int changeKind, int index) override;
    void playlistTrackInfoArrived (std::shared_ptr<MusicTrackInfo>) override {}
    void songEnded() override;
    void audioFileChanged (juce::String path) override;

private:
    Host& host;
    int playStateValue() const;
    juce::File openSongPath() const;
    void saveSettingsLists();
    void resetRandomCycle();
    void setCurrentIndex (int index);
    void followCurrentSong();

    std::vector<bool> playedSongs;
    int playedCount = 0;
    std::shared_ptr<Playlist> activePlaylist;
    std::vector<std::shared_ptr<Playlist>> recentPlaylists;
    std::unique_ptr<MusicTrackInfoReader> tagReader;
    std::unordered_map<juce::String, std::shared_ptr<Playlist>> playlistCache;
    std::unordered_map<juce::String, std::shared_ptr<MusicTrackInfo>> trackInfoCache;
    bool autoAdvance = false;
    bool randomPlayback = false;
    bool playingFromPlaylist = false;
    bool loadingSong = false;
    int currentIndex = -1;
    juce::uint32 currentEntryId = 0; // the playlist entry currentIndex named when it was set
    bool currentSongRemoved = false;  // the current song's entry went; it may come back
    juce::File playlistFolder;
    juce::ListenerList<Listener> listeners;

    AppSettings* const settings;
    TransportModel* const transport;
    AudioDataModel* const audioModel;
    // See setPlayer; every use checks it.
    SongAudioPlayer* player = nullptr;

    JUCE_DECLARE_NON_COPYABLE (PlaylistsDataModel)
};
