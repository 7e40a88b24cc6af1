// The playlists model's host for tests: each answer comes from the test's own
// function where it sets one, else nothing is open, nothing loads and no song
// file is read or made; play commands are counted.
#pragma once

#include "library/PlaylistsDataModel.h"

#include <functional>

struct PlaylistsTestHost : PlaylistsDataModel::Host
{
    juce::String readSongFileInfo (const juce::File& songFile, juce::StringArray& names) override
    {
        return onReadSongFileInfo ? onReadSongFileInfo (songFile, names) : juce::String();
    }
    bool openSongFile (const juce::File& songFile, int mode) override
    {
        return onOpenSongFile ? onOpenSongFile (songFile, mode) : false;
    }
    juce::File currentSongFile() override { return onCurrentSongFile ? onCurrentSongFile() : juce::File(); }
    bool isSongLoadPending() override { return onIsSongLoadPending ? onIsSongLoadPending() : false; }
    void commandPlay() override { ++playCommands; }
    juce::File songFileForAudio (const juce::File& audio) override
    {
        return onSongFileForAudio ? onSongFileForAudio (audio) : juce::File();
    }

    std::function<juce::String (const juce::File&, juce::StringArray&)> onReadSongFileInfo;
    std::function<bool (const juce::File&, int)> onOpenSongFile;
    std::function<juce::File()> onCurrentSongFile;
    std::function<bool()> onIsSongLoadPending;
    std::function<juce::File (const juce::File&)> onSongFileForAudio;
    int playCommands = 0;
};
