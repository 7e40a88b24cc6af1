// The file browser's preview: cover and tags of the selected song, audio file
// or folder holding one, in colours taken from the cover. It never loads the
// song; tags come from the playlists model's shared track records.
#pragma once

#include "library/MusicTrackInfo.h"

#include <JuceHeader.h>
#include <memory>

class PlaylistsDataModel;

class SongInfoPreviewComponent : public juce::FilePreviewComponent
{
public:
    // model: the shared track records the preview shows.
    explicit SongInfoPreviewComponent (PlaylistsDataModel& model);
    ~SongInfoPreviewComponent() override;

    void selectedFileChanged (const juce::File& file) override;
    void paint (juce::Graphics&) override;

    // The line below the names: duration (hours from one hour on), genre, year.
    static juce::String infoLine (float durationSeconds, const juce::String& genre, const juce::String& year);
    // The file whose record a selection shows: a folder's first song or audio
    // file, else the selection itself.
    static juce::File fileToShowFor (const juce::File& selection);

    const std::shared_ptr<MusicTrackInfo>& getTrackInfo() const noexcept { return trackInfo; }
    bool isFolder() const noexcept { return isFolderSelection; }

private:
    PlaylistsDataModel& playlists;
    juce::File currentFile;
    bool isFolderSelection = false;
    std::shared_ptr<MusicTrackInfo> trackInfo;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SongInfoPreviewComponent)
};
