// The "Playlists" model: the playlists folder and the active playlist.
// STAND-IN: keeps the preferences, the folder and the tag records; playlists
// are not read yet.
#pragma once

#include "audio/AudioDataModel.h"
#include "library/MusicTrackInfoReader.h"

#include <functional>
#include <memory>
#include <unordered_map>

class PlaylistsDataModel : public juce::ChangeListener,
                           public AudioDataModel::Listener
{
public:
    PlaylistsDataModel() = default;
    ~PlaylistsDataModel() override { setTagReader (nullptr); }

    void setRandomize (bool on) { randomize = on; }
    void setAutoAdvance (bool on) { autoAdvance = on; }
    bool getRandomize() const { return randomize; }
    bool getAutoAdvance() const { return autoAdvance; }

    void setPlaylistFolder (const juce::File& folder) { playlistFolder = folder; }
    juce::File getPlaylistFolder() const { return playlistFolder; }

    // Opens nothing for an empty file; reading playlists is not built yet.
    bool openPlaylist (const juce::File& file) { juce::ignoreUnused (file); return false; }
    void addToRecentPlaylists (const juce::File& file) { juce::ignoreUnused (file); }

    // The model owns its tag reader and collects its results; a previous one is deleted.
    void setTagReader (std::unique_ptr<MusicTrackInfoReader> reader)
    {
        if (tagReader != nullptr)
            tagReader->removeChangeListener (this);
        tagReader = std::move (reader);
        if (tagReader != nullptr)
            tagReader->addChangeListener (this);
    }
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

    // The shared tag record of an audio file. A cached record takes the
    // non-empty names and is handed to the callback at once; a new one takes
    // all three and is queued for the reader, which fills it later.
    std::shared_ptr<MusicTrackInfo> getTrackInfo (const juce::String& audioPath, const juce::StringArray& names,
                                                  std::function<void (std::shared_ptr<MusicTrackInfo>)> callback)
    {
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
            if (callback)
                callback (it->second);
            return it->second;
        }
        if (! juce::File::isAbsolutePath (audioPath) || ! juce::File (audioPath).exists() || tagReader == nullptr)
            return {};
        auto info = std::make_shared<MusicTrackInfo> (audioPath);
        setNames (*info, false);
        trackInfoCache[audioPath] = info;
        tagReader->addRequest (audioPath, 2, std::move (callback));
        return info;
    }

    // The cached record of an audio file, or none.
    std::shared_ptr<MusicTrackInfo> getCachedTrackInfo (const juce::String& audioPath) const
    {
        auto it = trackInfoCache.find (audioPath);
        return it != trackInfoCache.end() ? it->second : nullptr;
    }

    // Finished reads are merged into the cached records; names already in a
    // record (from the song document) win over the tags.
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        if (tagReader == nullptr)
            return;
        for (auto& result : tagReader->takeResults())
        {
            auto it = trackInfoCache.find (result.info->file);
            if (it == trackInfoCache.end())
                continue;
            auto& cached = *it->second;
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
            if (result.callback)
                result.callback (it->second);
        }
    }

private:
    std::unordered_map<juce::String, std::shared_ptr<MusicTrackInfo>> trackInfoCache;
    bool randomize = false;
    bool autoAdvance = false;
    juce::File playlistFolder;
    std::unique_ptr<MusicTrackInfoReader> tagReader;
};
