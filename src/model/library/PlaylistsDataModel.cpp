/*
 * Keeps one playlist active and plays its songs through the host, and holds caches of loaded
 * playlists and tag records by file path. Next, previous, first and random playback all end in
 * loadSongAtIndex, which opens the file or rewinds it when it is already open, and then moves the
 * current index. Reports come back the other way: songEnded may advance, audioFileChanged follows
 * songs opened elsewhere, and playlistChanged finds the current song again after an edit. These
 * steps share the current index with its entry id, and the playingFromPlaylist flag that decides
 * whether a song's end leads to the next one.
 */
#include "library/PlaylistsDataModel.h"

#include "document/AppSettings.h"
#include "document/TransportModel.h"
#include "core/UserPrompt.h"

#include <cstdlib>

namespace
{
    // Key in the properties file, written both on activation and on a rename of the active
    // playlist, so the stored path follows the file.
    const juce::String activePlaylistKey { "ActivePlaylist" };
}

// Settings, transport and audio model may be null and are tested before use; the host is a
// reference and must exist. The destructor calls the audio model again, so it has to outlive this
// object.
PlaylistsDataModel::PlaylistsDataModel (Host& appSide, AppSettings* appSettings, TransportModel* transportModel,
                                        AudioDataModel* audio)
    : host (appSide), settings (appSettings), transport (transportModel), audioModel (audio)
{
    if (audioModel != nullptr)
        audioModel->addListener (this);
}

// Takes this object off everything it listens to, so that none of them calls into a destroyed
// model. Clearing the tag reader also destroys it, while the caches its results go into still
// exist.
PlaylistsDataModel::~PlaylistsDataModel()
{
    setPlayer (nullptr);
    if (audioModel != nullptr)
        audioModel->removeListener (this);
    if (activePlaylist != nullptr)
        activePlaylist->removeListener (this);
    setTagReader (nullptr);
}

// Null just detaches. The previous player is still called here, so it must be alive until it has
// been replaced or cleared.
void PlaylistsDataModel::setPlayer (SongAudioPlayer* songPlayer)
{
    if (player != nullptr)
        player->removeListener (this);
    player = songPlayer;
    if (player != nullptr)
        player->addListener (this);
}

// Takes ownership of the reader. The listener is removed first because the assignment below
// destroys the old reader.
void PlaylistsDataModel::setTagReader (std::unique_ptr<MusicTrackInfoReader> reader)
{
    if (tagReader != nullptr)
        tagReader->removeChangeListener (this);
    tagReader = std::move (reader);
    if (tagReader != nullptr)
        tagReader->addChangeListener (this);
}

juce::File PlaylistsDataModel::getSongFolder() const
{
    if (settings != nullptr)
        return juce::File (settings->GetSongDir());
    return juce::File (AppSettings::GetDefaultDir (IDs::SongDir));
}

juce::String PlaylistsDataModel::readSongFileInfo (const juce::File& songFile, juce::StringArray& names) const
{
    return host.readSongFileInfo (songFile, names);
}

//==============================================================================
std::shared_ptr<Playlist> PlaylistsDataModel::getOrLoadPlaylist (const juce::File& file)
{
    // Tested before the cache is looked at, so a playlist whose file has been deleted gives null
    // even if it is still cached.
    if (file == juce::File() || ! file.existsAsFile())
        return nullptr;
    const auto key = file.getFullPathName();
    if (auto it = playlistCache.find (key); it != playlistCache.end())
        return it->second;
    auto playlist = Playlist::readFromFile (file, this);
    // A failed read is not cached, so the next call tries the file again.
    if (playlist != nullptr)
        playlistCache[key] = playlist;
    return playlist;
}

bool PlaylistsDataModel::openPlaylist (const juce::File& file)
{
    if (file.getFileName().isEmpty())
        return false;
    // A file that gives no playlist still replaces the active one: the model then has no active
    // playlist and the result is false. Only a file without a name leaves things as they were.
    setActivePlaylist (getOrLoadPlaylist (file));
    return activePlaylist != nullptr;
}

void PlaylistsDataModel::setActivePlaylist (std::shared_ptr<Playlist> playlist)
{
    if (activePlaylist != nullptr)
        activePlaylist->removeListener (this);
    activePlaylist = std::move (playlist);

    if (activePlaylist != nullptr)
    {
        activePlaylist->removeListener (this);
        activePlaylist->addListener (this);
        // A playlist with all its records known is left alone. Otherwise every entry is asked for
        // again: with 10 of 12 resolved, the count is reset and all 12 are requested.
        if (activePlaylist->resolvedCount != activePlaylist->getNumSongs())
        {
            activePlaylist->resetResolved();
            for (int i = 0; i < activePlaylist->getNumSongs(); ++i)
                activePlaylist->requestTrackInfo (i);
        }
    }

    // Has to follow the assignment of activePlaylist, since the played flags are sized by the
    // active playlist's song count.
    resetRandomCycle();
    // With this off, a song still sounding from the previous playlist does not advance into the
    // new one when it ends.
    playingFromPlaylist = false;
    setCurrentIndex (-1);

    listeners.call ([this] (Listener& l) { l.activePlaylistChanged (activePlaylist); });
    listeners.call ([] (Listener& l) { l.currentSongChanged (-1, false); });

    // Having no active playlist is stored as an empty string, which replaces the earlier path.
    if (settings != nullptr && settings->getPropertiesFile() != nullptr)
        settings->getPropertiesFile()->setValue (activePlaylistKey,
                                                 activePlaylist != nullptr ? activePlaylist->file.getFullPathName() : juce::String());
    saveSettingsLists();
}

// Moves the file first and touches the state in memory only when that worked, so a failed move
// changes nothing. An existing target is refused, not overwritten.
bool PlaylistsDataModel::renamePlaylistFile (const std::shared_ptr<Playlist>& playlist, const juce::File& newFile)
{
    if (playlist == nullptr || newFile == juce::File() || newFile.exists())
        return false;
    // A copy, because playlist->file is overwritten below while the old path is still needed for
    // the cache key and the recent list.
    const auto oldFile = playlist->file;
    if (! oldFile.moveFileTo (newFile))
        return false;
    playlist->file = newFile;

    // The cache is keyed by path, so the same object moves to the new key; otherwise opening the
    // renamed file would load a second copy.
    playlistCache.erase (oldFile.getFullPathName());
    playlistCache[newFile.getFullPathName()] = playlist;

    if (settings != nullptr)
    {
        auto& recent = settings->recentPlaylists;
        for (int i = 0; i < recent.getNumFiles(); ++i)
            if (recent.getFile (i) == oldFile)
            {
                // Rebuilt in order, with the new path where the old one was.
                juce::StringArray paths;
                for (int j = 0; j < recent.getNumFiles(); ++j)
                    paths.add (j == i ? newFile.getFullPathName() : recent.getFile (j).getFullPathName());
                recent.clear();
                // addFile puts each file at the front, so adding from last to first restores the
                // order. With A, B, C and B renamed to D, adding C, D, A gives A, D, C.
                for (int j = paths.size(); --j >= 0;)
                    recent.addFile (juce::File (paths[j]));
                break;
            }
        if (playlist == activePlaylist && settings->getPropertiesFile() != nullptr)
            settings->getPropertiesFile()->setValue (activePlaylistKey, newFile.getFullPathName());
        recentPlaylists.clear();
        saveSettingsLists();
    }
    return true;
}

void PlaylistsDataModel::saveSettingsLists()
{
    if (settings != nullptr)
        settings->SaveAll();
}

void PlaylistsDataModel::resetRandomCycle()
{
    // One flag for each active song, all unplayed; playedCount starts again with them.
    playedSongs.assign ((size_t) getNumActiveSongs(), false);
    playedCount = 0;
}

//==============================================================================
void PlaylistsDataModel::setRandomize (bool on)
{
    // Setting the same value again must not restart the random cycle or call the listeners.
    if (on == randomPlayback)
        return;
    randomPlayback = on;
    if (settings != nullptr)
        settings->settingsTree.setProperty (IDs::PLRandomize, on, nullptr);
    resetRandomCycle();
    listeners.call ([on] (Listener& l) { l.randomPlaybackChanged (on); });
}

void PlaylistsDataModel::setAutoAdvance (bool on)
{
    if (on == autoAdvance)
        return;
    autoAdvance = on;
    if (settings != nullptr)
        settings->settingsTree.setProperty (IDs::PLAutoAdvance, on, nullptr);
    listeners.call ([on] (Listener& l) { l.autoAdvanceChanged (on); });
}

int PlaylistsDataModel::playStateValue() const
{
    // Without a transport the state reads as stopped. The play functions do nothing while this
    // value is 0.
    return transport != nullptr ? (int) transport->playState.get() : (int) PlayState::stopped;
}

void PlaylistsDataModel::playNextSong()
{
    if (randomPlayback)
    {
        playRandomSong();
        return;
    }
    const int n = getNumActiveSongs();
    // Index -1, no current song, is allowed and leads to song 0. There is no wrap at the end: with
    // 3 songs, index 1 goes to 2, and index 2 stays.
    if (activePlaylist != nullptr && n > 0 && currentIndex >= -1 && currentIndex < n - 1 && playStateValue() != 0)
        loadSongAtIndex (currentIndex + 1, true, true);
}

void PlaylistsDataModel::playPreviousSong()
{
    // Random playback keeps no history to go back through, so previous draws another unplayed song
    // just as next does.
    if (randomPlayback)
    {
        playRandomSong();
        return;
    }
    const int n = getNumActiveSongs();
    if (activePlaylist != nullptr && n > 0 && currentIndex > 0 && playStateValue() != 0)
        loadSongAtIndex (currentIndex - 1, true, true);
}

void PlaylistsDataModel::playFirstSong()
{
    if (activePlaylist != nullptr && getNumActiveSongs() > 0 && playStateValue() != 0)
        loadSongAtIndex (0, true, true);
}

bool PlaylistsDataModel::canPlayNextSong() const
{
    const int n = getNumActiveSongs();
    if (activePlaylist == nullptr || n == 0)
        return false;
    if (randomPlayback)
        return (int) playedSongs.size() > playedCount;
    // The same test as playNextSong, so a single song not yet played can be started.
    return currentIndex >= -1 && currentIndex < n - 1 && playStateValue() != 0;
}

bool PlaylistsDataModel::canPlayPreviousSong() const
{
    const int n = getNumActiveSongs();
    if (activePlaylist == nullptr || n == 0)
        return false;
    if (randomPlayback)
        return (int) playedSongs.size() > playedCount;
    return currentIndex > 0 && playStateValue() != 0;
}

bool PlaylistsDataModel::playRandomSong()
{
    if (activePlaylist == nullptr || playStateValue() == 0)
        return false;
    const int n = getNumActiveSongs();
    bool pick = false;
    if ((int) playedSongs.size() != n)
    {
        playedSongs.resize ((size_t) n, false);
        playedCount = 0;
        pick = n > 0;
    }
    else
    {
        pick = playedCount != (int) playedSongs.size();
    }

    if (pick)
    {
        const int size = (int) playedSongs.size();
        int col = 0;
        bool found = false;
        // Random draws are quick while many songs are unplayed but may keep hitting played ones
        // near the end of a cycle, so they stop after 100.
        for (int tries = 0; tries < 100; ++tries)
        {
            col = std::rand() % size;
            if (! playedSongs[(size_t) col])
            {
                found = true;
                break;
            }
        }
        // The fallback looks at the other songs in order from the last draw, wrapping round: with
        // 5 songs and a last draw of 3 it tests 4, 0, 1, 2. A single song has no others to test.
        if (! found && n >= 2)
            for (int k = 1; k < n; ++k)
                if (! playedSongs[(size_t) ((col + k) % n)])
                {
                    col = (col + k) % n;
                    break;
                }
        // Marked before the load, so a song whose file turns out to be missing counts as played
        // and is not drawn again in this cycle.
        playedSongs[(size_t) col] = true;
        ++playedCount;
        return loadSongAtIndex (col, true, true);
    }

    UserPrompt::get().showMessageAsync ("Playlist: Random Song Playback", "All songs have been played!",
                                        UserPrompt::Icon::info, "OK");
    // The finished cycle only shows the message; the next call starts drawing from the whole
    // playlist again.
    resetRandomCycle();
    return false;
}

juce::File PlaylistsDataModel::openSongPath() const
{
    return host.currentSongFile();
}

// Makes the song at index current and opens it, or rewinds it if it is already open. False means
// that the index is out of range, a load is pending, the file is missing or the host did not open
// it.
bool PlaylistsDataModel::loadSongAtIndex (int index, bool startPlaying, bool fromPlaylist)
{
    if (index < 0 || activePlaylist == nullptr || index >= getNumActiveSongs())
        return false;
    if (host.isSongLoadPending())
        return false;

    // While this is set, audioFileChanged returns at once, so opening the song here is not taken
    // for one opened elsewhere. The setter restores the old value on every return path.
    const juce::ScopedValueSetter<bool> loading (loadingSong, true);
    auto path = activePlaylist->getSongFile (index);
    if (! path.existsAsFile())
    {
        auto& entry = activePlaylist->songs[(size_t) index];
        const auto base = activePlaylist->songBaseFolder();
        const auto rel = Playlist::resolvePlaylistSongPath (entry.path, base);
        if (rel != entry.path && base.getChildFile (rel).existsAsFile())
        {
            // The entry keeps the path found inside the package, so later lookups hit directly.
            // Only the list in memory changes here; the playlist file is not written.
            entry.path = rel;
            path = base.getChildFile (rel);
        }
    }

    if (! path.existsAsFile())
    {
        // The index moves even though nothing was opened, so stepping on gets past the gap: if
        // song 4 is missing, the next step tries song 5, not 4 again.
        setCurrentIndex (index);
        UserPrompt::get().showMessageAsync ("Song file was not found", "Missing song file: " + path.getFullPathName(),
                                            UserPrompt::Icon::warning, "OK");
        juce::Logger::writeToLog ("Song file was not found.  Missing song file: " + path.getFullPathName());
        listeners.call ([index, startPlaying] (Listener& l) { l.currentSongChanged (index, startPlaying); });
        return false;
    }

    const auto openPath = openSongPath();
    if (! openPath.getFullPathName().equalsIgnoreCase (path.getFullPathName()))
    {
        // When the host refuses, the current index and playingFromPlaylist stay as they were.
        if (! host.openSongFile (path, startPlaying ? 2 : 0))
            return false;
        listeners.call ([index, startPlaying] (Listener& l) { l.currentSongChanged (index, startPlaying); });
        setCurrentIndex (index);
        playingFromPlaylist = fromPlaylist;
        return true;
    }

    // The wanted file is already open, for instance when a playlist lists it twice in a row. It is
    // paused and set back to the start instead of being loaded again, and only then played if
    // asked for.
    if (transport != nullptr)
    {
        if (transport->playState.get() != PlayState::paused)
            transport->SetPlayState (PlayState::paused);
        transport->SetPlayheadTime (true, 0.0);
    }
    if (startPlaying)
        host.commandPlay();
    setCurrentIndex (index);
    playingFromPlaylist = fromPlaylist;
    return true;
}

void PlaylistsDataModel::songEnded()
{
    // Advances only for songs started as part of the playlist. One opened by other means ends
    // without starting the next, even when it is listed.
    if (autoAdvance && playingFromPlaylist && activePlaylist != nullptr && currentIndex >= 0)
        playNextSong();
}

void PlaylistsDataModel::audioFileChanged (juce::String path)
{
    // A change caused by loadSongAtIndex itself, which sets the index and the flag on its own.
    if (loadingSong)
        return;
    if (activePlaylist == nullptr)
    {
        playingFromPlaylist = false;
        return;
    }
    if (path.isEmpty())
        return;
    const auto songFile = activePlaylist->getSongFile (currentIndex);
    const auto openPath = openSongPath();
    // The path argument is only tested for being empty; the comparison uses the song the host has
    // open. If that is not the current entry's file, the playlist no longer drives playback and
    // the index moves to wherever the open song is listed.
    if (openPath != juce::File() && ! openPath.getFullPathName().equalsIgnoreCase (songFile.getFullPathName()))
    {
        playingFromPlaylist = false;
        const int c = activePlaylist->indexOfSongFile (openPath.getFullPathName());
        if (c != currentIndex)
        {
            setCurrentIndex (c);
            listeners.call ([c] (Listener& l) { l.currentSongChanged (c, false); });
        }
    }
}

void PlaylistsDataModel::setCurrentIndex (int index)
{
    currentIndex = index;
    const bool valid = activePlaylist != nullptr && juce::isPositiveAndBelow (index, activePlaylist->getNumSongs());
    // The id is kept beside the index because an index goes stale when songs are added, removed or
    // moved, while the id stays with its entry. 0 stands for no entry.
    currentEntryId = valid ? activePlaylist->songs[(size_t) index].id : 0;
    currentSongRemoved = false;
}

// Puts the index back on the current song after the list has changed. If the current entry is at
// index 2 and the song at 0 is removed, its id is found at 1, and listeners are told 1. With no
// current song there is nothing to follow, unless the song was lost through a removal and may come
// back.
void PlaylistsDataModel::followCurrentSong()
{
    if (activePlaylist == nullptr || (currentIndex < 0 && ! currentSongRemoved))
        return;
    const auto& songs = activePlaylist->songs;
    if (juce::isPositiveAndBelow (currentIndex, (int) songs.size()) && songs[(size_t) currentIndex].id == currentEntryId)
        return;
    // The entry itself wherever it went; else the open song's entry (a removal
    // undone puts it back as a new entry); else there is no current song.
    int found = -1;
    for (int i = 0; i < (int) songs.size() && found < 0; ++i)
        if (songs[(size_t) i].id == currentEntryId)
            found = i;
    if (found < 0)
        if (const auto open = openSongPath(); open != juce::File())
            found = activePlaylist->indexOfSongFile (open.getFullPathName());
    // If the removed song is still not back, both are -1 and this return leaves currentSongRemoved
    // set, so the next change looks again.
    if (found == currentIndex)
        return;
    const bool removed = found < 0;
    setCurrentIndex (found);
    // Set after setCurrentIndex, which clears it.
    currentSongRemoved = removed;
    listeners.call ([found] (Listener& l) { l.currentSongChanged (found, false); });
}

void PlaylistsDataModel::playlistChanged (int, int)
{
    // Next and previous step from where the current song is now.
    followCurrentSong();
    // Called after the index has been corrected, so listeners that ask for the current song get
    // its new place.
    listeners.call ([] (Listener& l) { l.activePlaylistContentsChanged(); });
}

//==============================================================================
std::shared_ptr<MusicTrackInfo> PlaylistsDataModel::getTrackInfo (const juce::String& audioPath, const juce::StringArray& names,
                                                                  std::function<void (std::shared_ptr<MusicTrackInfo>)> callback)
{
    // An index beyond the end of names reads as an empty string. For a cached record empty names
    // are skipped, so they don't wipe values it already has.
    auto setNames = [&names] (MusicTrackInfo& info, bool skipEmpty)
    {
        juce::String* fields[] = { &info.tags.title, &info.tags.album, &info.tags.artist };
        for (int i = 0; i < 3; ++i)
            if (! (skipEmpty && names[i].isEmpty()))
                *fields[i] = names[i];
    };
    if (auto it = trackInfoCache.find (audioPath); it != trackInfoCache.end())
    {
        setNames (*it->second, true);
        // On a cache hit the callback runs before this function returns, even if the reader has
        // not delivered the tags yet. They are later filled into this same shared record.
        if (callback)
            callback (it->second);
        return it->second;
    }
    // Nothing is cached and the callback is not called, so a later call can succeed once the file
    // or the reader is there.
    if (! juce::File::isAbsolutePath (audioPath) || ! juce::File (audioPath).exists() || tagReader == nullptr)
        return {};
    auto info = std::make_shared<MusicTrackInfo> (audioPath);
    setNames (*info, false);
    // Cached before the request, since changeListenerCallback drops results without a cache entry.
    // It also keeps a second call for the same path from queuing another read.
    trackInfoCache[audioPath] = info;
    tagReader->addRequest (audioPath, 2, std::move (callback));
    return info;
}

// Only looks in the cache; unlike getTrackInfo it starts no read.
std::shared_ptr<MusicTrackInfo> PlaylistsDataModel::getCachedTrackInfo (const juce::String& audioPath) const
{
    auto it = trackInfoCache.find (audioPath);
    return it != trackInfoCache.end() ? it->second : nullptr;
}

void PlaylistsDataModel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (tagReader == nullptr)
        return;
    for (auto& result : tagReader->takeResults())
    {
        auto it = trackInfoCache.find (result.info->file);
        if (it == trackInfoCache.end())
            continue;
        // The record is filled in place, not replaced, so everyone already holding the shared
        // pointer sees the tags.
        auto& cached = *it->second;
        // Saved before the tags are overwritten, because names given earlier win over those in the
        // audio file. With a given title "Intro" and no album, file tags "Track 01" and "Live" end
        // as "Intro" and "Live".
        const juce::String names[] = { cached.tags.title, cached.tags.album, cached.tags.artist };
        cached.file = result.info->file;
        cached.status = result.info->status;
        cached.imagesLoaded = result.info->imagesLoaded;
        cached.tags = result.info->tags;
        cached.fullCover = result.info->fullCover;
        cached.thumbnail = result.info->thumbnail;
        cached.innerThumbnail = result.info->innerThumbnail;
        cached.coverColours = result.info->coverColours;
        juce::String* fields[] = { &cached.tags.title, &cached.tags.album, &cached.tags.artist };
        for (int i = 0; i < 3; ++i)
            if (names[i].isNotEmpty())
                *fields[i] = names[i];
        // The callback gets the cached record that others share, not the reader's own result.
        if (result.callback)
            result.callback (it->second);
    }
}

//==============================================================================
void PlaylistsDataModel::addToRecentPlaylists (const juce::File& file)
{
    if (settings != nullptr)
    {
        settings->recentPlaylists.addFile (file);
        saveSettingsLists();
    }
    recentPlaylists.clear();
}

std::vector<std::shared_ptr<Playlist>> PlaylistsDataModel::getRecentPlaylists()
{
    // Built anew on each call, so files deleted since the last one drop out.
    recentPlaylists.clear();
    if (settings != nullptr)
    {
        const auto& recent = settings->recentPlaylists;
        for (int i = 0; i < recent.getNumFiles(); ++i)
        {
            const auto file = recent.getFile (i);
            if (! file.existsAsFile() || ! file.hasFileExtension (".tfpl"))
                continue;
            // The active playlist is matched without regard to case, while the cache key is exact.
            // A path spelled differently would otherwise load a second object beside the active
            // one.
            if (activePlaylist != nullptr
                && activePlaylist->file.getFullPathName().equalsIgnoreCase (file.getFullPathName()))
                recentPlaylists.push_back (activePlaylist);
            else
                recentPlaylists.push_back (getOrLoadPlaylist (file));
        }
    }
    return recentPlaylists;
}
