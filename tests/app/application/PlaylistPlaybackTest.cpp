// Playlist playback in the whole application: opening a ".tfpl" file, the
// playlist commands, and auto-advance from one song to the next when the
// first ends on the JACK dummy device.
#include "application/MainComponent.h"
#include "core/CommandIDs.h"

#include "RunningAppFixture.h"

namespace
{
    const juce::String header = "# Tune Forge Playlist v1.00\r\n";
}

class PlaylistPlayback : public RunningApp
{
protected:
    // Song documents for two new WAVs, written to disk, and a playlist of both.
    juce::File playlistOfTwoSongs (double firstSeconds, double secondSeconds)
    {
        const juce::File wavs[] = { writeTestWav (folder.getChildFile ("first.wav"), firstSeconds),
                                    writeTestWav (folder.getChildFile ("second.wav"), secondSeconds) };
        juce::String text = header + "# Name=Two\r\n";
        for (const auto& wav : wavs)
        {
            SongDocument document (app->getContext(), app->audioModel, nullptr, 0);
            document.CreateSongFileForAudio (wav);
            EXPECT_TRUE (document.SaveTreeToFile().wasOk());
            songs.push_back (document.getFile());
            text << document.getFile().getFullPathName() << "\r\n";
        }
        auto list = folder.getChildFile ("two.tfpl");
        list.replaceWithText (text, false, false, nullptr);
        return list;
    }

    void SetUp() override
    {
        RunningApp::SetUp();
        // A song that took its name from its tags meanwhile is not saved when left.
        prompt.yesNoCancelAnswers.assign (4, UserPrompt::Answer::no);
    }

    std::vector<juce::File> songs;
};

TEST_F (PlaylistPlayback, ADroppedPlaylistBecomesActiveAndABrokenOneIsReported)
{
    const auto list = playlistOfTwoSongs (0.5, 0.5);
    app->openFiles (list);
    auto& playlists = app->playlistsModel;
    ASSERT_NE (playlists.getActivePlaylist(), nullptr);
    EXPECT_EQ (playlists.getActivePlaylist()->getNumSongs(), 2);
    EXPECT_EQ (playlists.getActivePlaylist()->getSongFile (1), songs[1]);
    EXPECT_EQ (app->GetAppSettings()->recentPlaylists.getFile (0), list);

    const auto broken = folder.getChildFile ("broken.tfpl");
    broken.replaceWithText ("nothing here\r\n");
    app->openFiles (broken);
    ASSERT_FALSE (prompt.asked.empty());
    EXPECT_EQ (prompt.asked.back().title, "Playlist is not a valid Tune Forge Playlist file.");
    EXPECT_EQ (playlists.getActivePlaylist(), nullptr);
}

TEST_F (PlaylistPlayback, WithAutoAdvanceTheSecondSongPlaysAfterTheFirstEnds)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    auto& playlists = app->playlistsModel;
    ASSERT_TRUE (app->openPlaylistFile (playlistOfTwoSongs (1.0, 3.0)));
    playlists.setRandomize (false);
    playlists.setAutoAdvance (true);

    ASSERT_TRUE (playlists.loadSongAtIndex (0, true, true));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_NE (current(), nullptr);
    EXPECT_EQ (current()->getFile(), songs[0]);
    auto& transport = app->transportModel;
    transport.SetLooping (false);

    // The first song plays to its end; then the second is opened and plays.
    const bool advanced = runUntil ([&] { return current() != nullptr && current()->getFile() == songs[1]; }, 15000);
    ASSERT_TRUE (advanced) << "current index " << playlists.getCurrentIndex();
    EXPECT_EQ (playlists.getCurrentIndex(), 1);
    EXPECT_TRUE (playlists.isPlayingFromPlaylist());
    EXPECT_TRUE (runUntil ([&] { return transport.playState.get() == PlayState::playing
                                        && transport.playheadTime.get() > 0.2; }, 8000));
    transport.SetPlayState (PlayState::paused);

    // The end of the last song starts nothing further.
    EXPECT_FALSE (playlists.canPlayNextSong());
}

TEST_F (PlaylistPlayback, ThePlaylistCommandsFollowTheModel)
{
    auto& playlists = app->playlistsModel;
    auto& commands = app->getCommandManager();
    ASSERT_TRUE (app->openPlaylistFile (playlistOfTwoSongs (0.5, 0.5)));
    auto flagsOf = [this] (juce::CommandID id)
    {
        juce::ApplicationCommandInfo info (id);
        static_cast<juce::ApplicationCommandTarget*> (window().getMainComponent())->getCommandInfo (id, info);
        return info.flags;
    };
    EXPECT_EQ (flagsOf (CommandIDs::playFromTop) & juce::ApplicationCommandInfo::isDisabled, 0);
    // Nothing is held yet: there is nothing to step from.
    EXPECT_NE (flagsOf (CommandIDs::playNextSong) & juce::ApplicationCommandInfo::isDisabled, 0);

    ASSERT_TRUE (playlists.loadSongAtIndex (0, false, true));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (runUntil ([this] { return app->transportModel.playState.get() != PlayState::stopped
                                           && app->audioModel.audioLength.get() > 0.4; }));
    EXPECT_EQ (flagsOf (CommandIDs::playNextSong) & juce::ApplicationCommandInfo::isDisabled, 0);
    EXPECT_NE (flagsOf (CommandIDs::playPreviousSong) & juce::ApplicationCommandInfo::isDisabled, 0);

    // The modes start as an earlier test in this process left them in the settings.
    playlists.setAutoAdvance (false);
    ASSERT_TRUE (commands.invokeDirectly (CommandIDs::toggleAutoAdvance, false));
    EXPECT_TRUE (playlists.getAutoAdvance());
    EXPECT_NE (flagsOf (CommandIDs::toggleAutoAdvance) & juce::ApplicationCommandInfo::isTicked, 0);
    const bool random = playlists.getRandomize();
    ASSERT_TRUE (commands.invokeDirectly (CommandIDs::toggleRandomPlay, false));
    EXPECT_NE (playlists.getRandomize(), random);
    ASSERT_TRUE (commands.invokeDirectly (CommandIDs::toggleRandomPlay, false));
    EXPECT_EQ (playlists.getRandomize(), random);

    ASSERT_TRUE (commands.invokeDirectly (CommandIDs::playNextSong, false));
    ASSERT_TRUE (runUntil ([this] { return current() != nullptr && current()->getFile() == songs[1]; }));
    EXPECT_EQ (playlists.getCurrentIndex(), 1);
}
