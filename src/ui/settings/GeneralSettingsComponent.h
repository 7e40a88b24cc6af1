// The "General" page of the settings window: folders, stems, waveform view,
// behaviour and UI sizes as rows with info buttons. Edits stay in the page's
// own values until the window is closed with Ok.
#pragma once

#include "settings/PropertyGroupComponent.h"
#include "settings/SettingsPage.h"

#include <array>

class SettingsDialogHost;

class GeneralSettingsComponent : public juce::Component, public SettingsPage, public juce::Value::Listener
{
public:
    explicit GeneralSettingsComponent (SettingsDialogHost& host);
    ~GeneralSettingsComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void valueChanged (juce::Value&) override;
    void applySettings (AppSettings& settings) override;

    // Builds every row from the row values and hands them to the group.
    void createProperties();

    enum Row
    {
        songDir, audioDir, otherDir, playlistDir, stemCacheDir, saveStemsToSongFolder, copyAudioToSongFolder,
        stemAudioFormat, stemFormatQ, mirrorAudioDirForSongs,
        zoomRefPt, mouseWheelAction, reverseMouseWheel, autoScroll, useOpenGL,
        promptToSave, loadLastSong, autoPitchNewSongs, downloadLyrics, chordNotationFormat, showNumBarsInSection,
        markerTracksScaleFactor, bottomPanelScaleFactor,
        onAudioSongLoadedShowTab, onAudioSongLoadedStartPlaying, onPlaylistLoadedShowTab,
        numRows
    };

    // The quality option texts of a stem format ("mp3" means the external encoder).
    static juce::StringArray qualityOptionsFor (const juce::String& format);
    static const juce::String& infoText (int row);

    std::array<juce::Value, numRows> values;
    juce::Viewport viewport;
    PropertyGroupComponent group;

private:
    SettingsDialogHost& host;

    void readValues (AppSettings* settings);
    juce::PropertyComponent* createRow (int row);
    // The folder row's text when it is a full path; otherwise the user is told
    // and the stored folder stays.
    bool acceptFolder (int row);
};
