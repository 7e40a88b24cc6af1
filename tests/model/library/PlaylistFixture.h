// A playlists model on a temporary song folder: settings in the test sandbox,
// a transport, a tag reader on its own time-slice thread, and song documents
// faked as text files (audio path, song name, album, artist, one a line).
#pragma once

#include "document/AppSettings.h"
#include "document/TransportModel.h"
#include "core/Identifiers.h"
#include "library/Playlist.h"
#include "library/PlaylistsDataModel.h"
#include "model/library/PlaylistsTestHost.h"

#include "support/TestTransportHost.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

class PlaylistFixture : public MessageLoopTest
{
protected:
    void SetUp() override
    {
        root = testenv::makeTempFolder ("playlists");
        songDir = root.getChildFile ("Songs");
        songDir.createDirectory();
        settings->settingsTree.setProperty (IDs::SongDir, songDir.getFullPathName(), nullptr);

        transport.audioDeviceAvailable = true;
        host.onReadSongFileInfo = [] (const juce::File& songFile, juce::StringArray& names)
        {
            juce::StringArray lines;
            lines.addLines (songFile.loadFileAsString());
            while (lines.size() < 4)
                lines.add ({});
            names = { lines[1], lines[2], lines[3] };
            return lines[0];
        };
        thread.startThread();
        model.setTagReader (std::make_unique<MusicTrackInfoReader> (thread));
    }

    void TearDown() override
    {
        model.setTagReader (nullptr);
        thread.stopThread (2000);
    }

    // A fake song document under the song folder naming an audio file.
    juce::File makeSong (const juce::String& relativePath, const juce::File& audio = {},
                         const juce::String& title = {})
    {
        auto f = songDir.getChildFile (relativePath);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (audio.getFullPathName() + "\n" + title + "\n\n\n");
        return f;
    }

    juce::File writeFile (const juce::String& name, const juce::String& text)
    {
        auto f = root.getChildFile (name);
        f.replaceWithText (text, false, false, nullptr);
        return f;
    }

    static juce::String bytesOf (const juce::File& f)
    {
        juce::MemoryBlock block;
        f.loadFileAsData (block);
        return block.toString();
    }

    juce::File root, songDir;
    // From the defaults: made before the model that is made with them.
    std::unique_ptr<AppSettings> settings = [] {
        AppSettings::getDefaultFileOptions().getDefaultFile().deleteFile();
        return std::make_unique<AppSettings> (AppSettings::getDefaultFileOptions());
    }();
    TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, noLoopGrids(), noLoopGrids(), noLoopGrids() };
    juce::TimeSliceThread thread { "tslice" };
    PlaylistsTestHost host;
    PlaylistsDataModel model { host, settings.get(), &transport, nullptr };
};
