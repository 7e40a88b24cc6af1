// One ".tfpl" playlist in memory: name, description, duration text and the
// song documents it lists (relative to its song base folder), with their tag records.
#pragma once

#include "library/MusicTrackInfo.h"

#include <JuceHeader.h>
#include <memory>
#include <vector>

class PlaylistsDataModel;

class Playlist : public std::enable_shared_from_this<Playlist>
{
public:
    enum ChangeKind
    {
        songAdded = 0,
        songRemoved = 1,
        songMoved = 2
    };

    struct SongEntry
    {
        juce::String path; // relative to the song base folder
        std::shared_ptr<MusicTrackInfo> info;
        bool resolved = false; // its tag record is known, or there is none to read
        juce::uint32 id = 0;   // tells a late tag callback which entry it was for
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void playlistChanged (int changeKind, int index) = 0;
        virtual void playlistTrackInfoArrived (std::shared_ptr<MusicTrackInfo> info) = 0;
    };

    static constexpr const char* headerText = "# Tune Forge Playlist v";
    // Room for far more songs than any collection holds.
    static constexpr juce::int64 maxFileBytes = 64 * 1024 * 1024;

    explicit Playlist (PlaylistsDataModel* ownerModel = nullptr) : owner (ownerModel) {}

    // Reads a playlist file; empty when the file is not a playlist.
    static std::shared_ptr<Playlist> readFromFile (const juce::File& file, PlaylistsDataModel* ownerModel);

    // The text the new-playlist writer and save() put into a file. Line breaks
    // and other control characters in name and description become blanks, so
    // they can never split into song lines.
    static juce::String makeFileText (const juce::String& name, const juce::String& description,
                                      const juce::String& durationText, bool isBundled,
                                      const juce::StringArray& paths);
    static juce::String singleLine (const juce::String& text);
    // Writes the text with CR LF line ends, UTF-8 without byte-order mark,
    // through a hidden temporary file; false when it could not be written.
    static bool writeFileText (const juce::File& file, const juce::String& text);

    // A relative song path whose file is gone but whose ".tfsong" package
    // exists becomes the path of the song file inside the package.
    static juce::String resolvePlaylistSongPath (const juce::String& path, const juce::File& base);

    void addSong (juce::String& path, int index, bool readTrackInfo);
    void removeSong (int index);
    void moveSong (int fromIndex, int toIndex);
    // Writes the file: for changes the user made.
    void save();

    juce::File getSongFile (int index) const;
    int indexOfSongFile (const juce::String& fullPath) const;
    juce::File songBaseFolder() const;
    int getNumSongs() const { return (int) songs.size(); }

    std::shared_ptr<MusicTrackInfo> getTrackInfo (int index);
    void requestTrackInfo (int index);
    juce::String readSongFileInfo (int index, juce::StringArray& names) const;
    void updateDuration();
    // The tag reader finished the record requested for the entry with that id
    // (at indexHint when the list has not changed since).
    void trackInfoRead (std::shared_ptr<MusicTrackInfo> info, juce::uint32 entryId, int indexHint = -1);

    // Every entry counts as unresolved again (the playlist became active anew).
    void resetResolved();

    // The total length as the file keeps it: "H hrs M mins" or "M mins S secs".
    static juce::String formatDuration (float totalSeconds);

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    int resolvedCount = 0;
    juce::File file;
    juce::String name;
    juce::String description;
    juce::String durationText;
    juce::Image coverImage;
    bool isBundled = false;
    bool coverOutOfDate = false;
    bool coverFileTried = false;
    std::vector<SongEntry> songs;

private:
    bool readFrom (const juce::File& source);
    void countResolved();
    void markResolved (juce::uint32 entryId, int indexHint);
    void notify (int changeKind, int index);

    juce::ListenerList<Listener> listeners;
    PlaylistsDataModel* owner = nullptr;
    juce::uint32 nextEntryId = 1;
    bool changedByUser = false;   // its songs were changed or it was written since it was read

    JUCE_DECLARE_NON_COPYABLE (Playlist)
};
