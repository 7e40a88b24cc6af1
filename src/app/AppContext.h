// The application's side of every interface the layers below declare for what
// they need from above. Each model, document and view that needs one receives
// it here by reference when it is made, so a connection the application must
// make is a compile error when it is missing, not a silent no-op.
#pragma once

#include "document/song/SongDocumentHost.h"
#include "library/PlaylistsDataModel.h"

class TheApp;

class AppContext : public SongDocumentHost,
                   public PlaylistsDataModel::Host
{
public:
    explicit AppContext (TheApp& application) : app (application) {}

    // SongDocumentHost
    AppSettings* settings() override;
    DataModelStore& models() override;
    void commandPlay() override;
    void showWaveform() override;
    void grabKeyboardFocus() override;
    void setPlayerSource (bool isStems) override;
    bool playerPosition (juce::int64& position, juce::int64& length) override;
    void setTracksEnabled (bool beats, bool chords, bool sections, bool key, bool enableLast) override;
    bool isLyricTrackVisible() override;
    void showLyricTrack() override;

    // PlaylistsDataModel::Host
    juce::String readSongFileInfo (const juce::File& songFile, juce::StringArray& names) override;
    bool openSongFile (const juce::File& songFile, int startPlayingMode) override;
    juce::File currentSongFile() override;
    bool isSongLoadPending() override;
    juce::File songFileForAudio (const juce::File& audio) override;

private:
    TheApp& app;

    JUCE_DECLARE_NON_COPYABLE (AppContext)
};
