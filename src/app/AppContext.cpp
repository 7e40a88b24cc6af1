/*
 * Answers what the song document and the playlists model ask of the application by forwarding to
 * its command manager, main window, player, work area and models. The window, player and work area
 * can be missing, so calls that reach them check first and then do nothing or return false. The
 * longest path finds the song file of an audio file or stem folder, or creates one through a
 * short-lived document.
 */
#include "app/AppContext.h"

#include "app/MainComponent.h"
#include "app/MainWindow.h"
#include "app/TheApp.h"
#include "audio/SongAudioPlayer.h"
#include "document/core/CommandIDs.h"
#include "document/song/SongDocument.h"
#include "library/ui/PlaylistMenuHelpers.h"
#include "views/WaveformWorkArea.h"

//==============================================================================
// SongDocumentHost
AppSettings* AppContext::settings() { return TheApp::GetAppSettings(); }
DataModelStore& AppContext::models() { return app.models; }

void AppContext::commandPlay()
{
    // The second argument makes the call asynchronous: the command runs from the message loop
    // after this method has returned.
    app.getCommandManager().invokeDirectly (CommandIDs::playResume, true);
}

void AppContext::showWaveform()
{
    app.getCommandManager().invokeDirectly (CommandIDs::showWaveform, true);
}

void AppContext::grabKeyboardFocus()
{
    if (auto* window = app.getMainWindow(); window != nullptr && window->getMainComponent() != nullptr)
        window->getMainComponent()->grabKeyboardFocus();
}

void AppContext::setPlayerSource (bool isStems)
{
    if (auto* player = app.getPlayer())
        player->SetAudioSource (isStems);
}

// Both outputs are written only on success. Without a player or a loaded source the caller's
// values stay as they were.
bool AppContext::playerPosition (juce::int64& position, juce::int64& length)
{
    auto* player = app.getPlayer();
    if (player == nullptr || player->getSource() == nullptr)
        return false;
    position = (juce::int64) player->getProcessor().getPosition();
    length = player->getSource()->getTotalLength();
    return true;
}

void AppContext::setTracksEnabled (bool beats, bool chords, bool sections, bool key, bool enableLast)
{
    if (app.workArea != nullptr)
        app.workArea->setTracksEnabled (beats, chords, sections, key, enableLast);
}

bool AppContext::isLyricTrackVisible()
{
    return app.workArea != nullptr && app.workArea->isTrackVisible (WaveformWorkArea::lyricTrack);
}

void AppContext::showLyricTrack()
{
    if (app.workArea != nullptr)
        app.workArea->setTrackVisible (WaveformWorkArea::lyricTrack, true);
}

//==============================================================================
// PlaylistsDataModel::Host
juce::String AppContext::readSongFileInfo (const juce::File& songFile, juce::StringArray& names)
{
    // An empty File from the reader means failure; the result is then an empty string and names is
    // not touched.
    SongFileInfo info;
    const auto audio = SongDocument::ReadSongFileInfo (songFile, &info, settings());
    if (audio == juce::File())
        return {};
    // Pads the list to at least three entries, so that slots 0, 1 and 2 exist for song, album and
    // artist. A list of one entry grows to three, and entries from the fourth on are kept.
    while (names.size() < 3)
        names.add ({});
    names.set (0, info.songName);
    names.set (1, info.albumNameMeta);
    names.set (2, info.artistNameMeta);
    return audio.getFullPathName();
}

bool AppContext::openSongFile (const juce::File& songFile, int startPlayingMode)
{
    return app.openSongFile (songFile, startPlayingMode) != nullptr;
}

juce::File AppContext::currentSongFile()
{
    auto song = app.getCurrentSongDocument();
    return song != nullptr ? song->getFile() : juce::File();
}

bool AppContext::isSongLoadPending()
{
    return app.getMainWindow() != nullptr && app.getMainWindow()->isSongPending();
}

// An existing song file is returned as it is. Otherwise one is created and saved, and an empty
// File tells the caller that the folder held no audio files or that saving failed.
juce::File AppContext::songFileForAudio (const juce::File& audio)
{
    const auto existing = SongDocument::GetSongFileForAudioFile (audio, settings());
    if (existing.existsAsFile())
        return existing;

    // This document lives only until the method returns; what the caller gets is the path of the
    // file it wrote.
    SongDocument document (*this, app.audioModel, nullptr, 0);
    if (audio.isDirectory())
    {
        const auto stems = PlaylistMenuHelpers::findAudioFilesInFolder (audio);
        if (stems.empty())
            return {};
        document.CreateSongFileForExternalStems (stems);
    }
    else
    {
        document.CreateSongFileForAudio (audio);
    }
    return document.SaveTreeToFile().wasOk() ? document.getFile() : juce::File();
}
