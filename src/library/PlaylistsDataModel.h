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

    // What the model needs of the song document and the main window, which
    // live in higher layers; the application fills these in at start-up.
    struct Services
    {
        // The song document's names (song, album, artist) into names, and the
        // absolute path of its audio file; empty when it cannot be read.
        std::function<juce::String (const juce::File& songFile, juce::StringArray& names)> readSongFileInfo;
        // Opens a song document for the main window's deferred load (start
        // mode 2 plays after loading, 0 does not); true when a document came back.
        std::function<bool (const juce::File& songFile, int startPlayingMode)> openSongFile;
        // The file of the open song document; empty when none or shutting down.
        std::function<juce::File()> currentSongFile;
        // True while the main window waits to load a song.
        std::function<bool()> isSongLoadPending;
        // The play command (counts in when the count-in is on).
        std::function<void()> commandPlay;
    };
    Services services;

    PlaylistsDataModel() = default;
    ~PlaylistsDataModel() override;

    // Wiring done by the application; all may be left unset in tests.
    void setSettings (AppSettings* appSettings) { settings = appSettings; }
    AppSettings* getSettings() const { return settings; }
    void setTransport (TransportModel* transportModel) { transport = transportModel; }
    void setPlayer (SongAudioPlayer* songPlayer);
    void setAudioModel (AudioDataModel* audio);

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
    int playStateValue() const;
    juce::File openSongPath() const;
    void saveSettingsLists();
    void resetRandomCycle();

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
    juce::File playlistFolder;
    juce::ListenerList<Listener> listeners;

    AppSettings* settings = nullptr;
    TransportModel* transport = nullptr;
    SongAudioPlayer* player = nullptr;
    AudioDataModel* audioModel = nullptr;

    JUCE_DECLARE_NON_COPYABLE (PlaylistsDataModel)
};
