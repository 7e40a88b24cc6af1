// The top of the playlist panel: the playlist's cover (its picture file, or one
// composed from its songs' covers), name, description and song count, in the
// colours of its first song's cover; a double-click edits name and description.
#pragma once

#include "library/Playlist.h"

#include <JuceHeader.h>
#include <array>
#include <memory>

class PlaylistsDataModel;

class PlaylistHeader : public juce::Component,
                       public Playlist::Listener
{
public:
    // model may be null: the header is then only shown (rows of a selection list).
    // coverMargin: the space kept clear around the cover.
    explicit PlaylistHeader (bool useCoverColours, PlaylistsDataModel* model = nullptr, int coverMargin = 0);
    ~PlaylistHeader() override;

    void setPlaylist (std::shared_ptr<Playlist> playlist);
    std::shared_ptr<Playlist> getPlaylist() const { return playlist; }

    void paint (juce::Graphics&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    void playlistChanged (int changeKind, int index) override;
    void playlistTrackInfoArrived (std::shared_ptr<MusicTrackInfo> info) override;

    // The edit dialog's result: a new description, and a new name that also
    // renames the playlist file.
    void applyProperties (int result, const juce::String& name, const juce::String& description);

    // Brings the playlist's cover up to date as the header does before drawing:
    // the picture file beside the playlist on the first try, else the first
    // song cover or a mosaic of four once every song's images are loaded.
    // True when a new cover was composed (the caller writes it).
    static bool updateCover (Playlist& playlist);
    static juce::File coverFileOf (const Playlist& playlist);
    // Writes a cover as PNG beside the playlist through a temporary file.
    static bool writeCoverFile (const juce::File& file, const juce::Image& cover);

    std::array<juce::Colour, 5> colours;

private:
    std::shared_ptr<Playlist> playlist;
    PlaylistsDataModel* const model;   // null for a header only shown (a row of a selection list): it renames nothing
    juce::Image shownCover;
    bool useCoverColours = false;
    const int margin;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaylistHeader)
};
