#include "PlaylistFixture.h"
#include "TrackFixtures.h"

#include "support/ScriptedPrompt.h"

#include <cstdlib>
#include <set>

namespace
{
    struct ModelRecorder : PlaylistsDataModel::Listener
    {
        // Text entries let one comparison check kind, arguments and order together; a call with
        // index 1 and start set becomes "current 1 play".
        std::vector<juce::String> events;
        void activePlaylistChanged (std::shared_ptr<Playlist>& p) override { events.push_back (p != nullptr ? "active" : "active none"); }
        void currentSongChanged (int index, bool start) override { events.push_back ("current " + juce::String (index) + (start ? " play" : "")); }
        void activePlaylistContentsChanged() override { events.push_back ("contents"); }
        void randomPlaybackChanged (bool on) override { events.push_back (on ? "random on" : "random off"); }
        void autoAdvanceChanged (bool on) override { events.push_back (on ? "advance on" : "advance off"); }
    };

    const juce::String header = "# Tune Forge Playlist v1.00\r\n";
}

// The song documents the main window opens are recorded, and the open one is
// what the model's services report.
class PlaylistsModel : public PlaylistFixture
{
protected:
    void SetUp() override
    {
        // The base goes first: it makes the song folder and installs the tag reader that playlists
        // opened later rely on.
        PlaylistFixture::SetUp();
        host.onOpenSongFile = [this] (const juce::File& song, int mode)
        {
            // Recorded before the refusal is considered, so opened counts requests, not successes.
            // A refused request leaves openSong as it was.
            opened.push_back ({ song, mode });
            if (refuseOpen)
                return false;
            openSong = song;
            return true;
        };
        host.onCurrentSongFile = [this] { return openSong; };
        host.onIsSongLoadPending = [this] { return loadPending; };
        model.addListener (&recorder);
    }

    void TearDown() override
    {
        // The recorder is a member of this derived class and is destroyed before the model in the
        // base, so it must be unregistered here.
        model.removeListener (&recorder);
        PlaylistFixture::TearDown();
    }

    // A playlist of n songs named S0.song, S1.song ... that all exist.
    juce::File playlistOf (int n, const juce::String& fileName = "list.tfpl")
    {
        // The songs are listed in number order, so entry i is always the file that songFile (i)
        // returns.
        juce::String text = header + "# Name=List\r\n";
        for (int i = 0; i < n; ++i)
        {
            makeSong ("S" + juce::String (i) + ".song");
            text << "S" << i << ".song\r\n";
        }
        return writeFile (fileName, text);
    }

    juce::File songFile (int i) const { return songDir.getChildFile ("S" + juce::String (i) + ".song"); }

    std::vector<std::pair<juce::File, int>> opened;
    juce::File openSong;
    bool loadPending = false;
    bool refuseOpen = false;
    // Refers to the counter in the base class's host, which already exists when this member is set
    // up.
    int& playCommands = host.playCommands;
    ModelRecorder recorder;
    ScriptedPrompt prompt;
    // Declared after prompt so that it is destroyed first and never outlives the object it refers
    // to.
    ScopedUserPrompt scopedPrompt { prompt };
};

TEST_F (PlaylistsModel, PlaylistsAreReadOnceAndOpeningMakesThemActive)
{
    const auto f = playlistOf (2);
    auto first = model.getOrLoadPlaylist (f);
    ASSERT_NE (first, nullptr);
    // The file now lists one song, so the count of 2 below can only come from the copy already in
    // memory.
    f.replaceWithText (header + "Other.song\r\n");
    EXPECT_EQ (model.getOrLoadPlaylist (f), first); // not read again
    EXPECT_EQ (first->getNumSongs(), 2);

    // A folder and a file that does not exist both give null.
    EXPECT_EQ (model.getOrLoadPlaylist (root), nullptr);
    EXPECT_EQ (model.getOrLoadPlaylist (root.getChildFile ("none.tfpl")), nullptr);
    const auto bad = writeFile ("bad.tfpl", "not a playlist\nS0.song\n");
    EXPECT_EQ (model.getOrLoadPlaylist (bad), nullptr);
    // The header alone is a valid playlist without songs, because its line break leaves an empty
    // second line.
    bad.replaceWithText (header);
    EXPECT_NE (model.getOrLoadPlaylist (bad), nullptr); // a failed read was not cached

    ASSERT_TRUE (model.openPlaylist (f));
    EXPECT_EQ (model.getActivePlaylist(), first);
    EXPECT_EQ (settings->getPropertiesFile()->getValue ("ActivePlaylist"), f.getFullPathName());

    // Opening it again makes it active anew.
    recorder.events.clear();
    ASSERT_TRUE (model.openPlaylist (f));
    // The active playlist is announced before the current song is reset to -1, even when the
    // playlist is the one already active.
    EXPECT_EQ (recorder.events, (std::vector<juce::String> { "active", "current -1" }));

    recorder.events.clear();
    // A playlist that cannot be read does not leave the former one in place: the active playlist
    // and the stored setting are both cleared.
    EXPECT_FALSE (model.openPlaylist (writeFile ("broken.tfpl", "#Tune Forge Playlist v1.00\n\n")));
    EXPECT_EQ (model.getActivePlaylist(), nullptr);
    EXPECT_EQ (recorder.events, (std::vector<juce::String> { "active none", "current -1" }));
    EXPECT_EQ (settings->getPropertiesFile()->getValue ("ActivePlaylist"), "");
    EXPECT_FALSE (model.openPlaylist (juce::File()));
}

TEST_F (PlaylistsModel, StepsThroughTheActivePlaylistInOrderWhileASongIsHeld)
{
    ASSERT_TRUE (model.openPlaylist (playlistOf (3)));

    // Nothing steps while the transport is stopped.
    transport.SetPlayState (PlayState::stopped);
    model.playNextSong();
    model.playFirstSong();
    EXPECT_TRUE (opened.empty());
    EXPECT_FALSE (model.canPlayNextSong());

    transport.SetPlayState (PlayState::paused);
    EXPECT_TRUE (model.canPlayNextSong());
    EXPECT_FALSE (model.canPlayPreviousSong());
    // With no current song the index is -1, so next leads to entry 0 and there is nothing before
    // it.
    model.playNextSong();
    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened[0].first, songFile (0));
    EXPECT_EQ (opened[0].second, 2);
    EXPECT_EQ (model.getCurrentIndex(), 0);
    EXPECT_TRUE (model.isPlayingFromPlaylist());

    model.playNextSong();
    model.playNextSong();
    EXPECT_EQ (model.getCurrentIndex(), 2);
    EXPECT_FALSE (model.canPlayNextSong());
    // The current song is the last one, so the number of requests has to stay at three.
    model.playNextSong(); // no wrap-around
    EXPECT_EQ (opened.size(), 3u);

    EXPECT_TRUE (model.canPlayPreviousSong());
    model.playPreviousSong();
    EXPECT_EQ (model.getCurrentIndex(), 1);
    model.playFirstSong();
    EXPECT_EQ (model.getCurrentIndex(), 0);
    EXPECT_EQ (opened.back().first, songFile (0));

    // A refused open changes nothing.
    refuseOpen = true;
    // The request reaches the host and is turned down; the current index must not move ahead of
    // what is really open.
    EXPECT_FALSE (model.loadSongAtIndex (2, true, true));
    EXPECT_EQ (model.getCurrentIndex(), 0);
    // While the window still waits to load a song nothing else is opened.
    refuseOpen = false;
    // The host would accept the song now, so the failure comes from the pending load alone.
    loadPending = true;
    EXPECT_FALSE (model.loadSongAtIndex (2, true, true));
    EXPECT_EQ (model.getCurrentIndex(), 0);
}

TEST_F (PlaylistsModel, NextSongIsOfferedExactlyWhenPlayingItWouldLoadOne)
{
    // A single song not yet played: the command must be enabled, since it plays it.
    ASSERT_TRUE (model.openPlaylist (playlistOf (1)));
    // Before the first step the next entry is -1 + 1 = 0, which exists in a list of one. After it
    // the next would be 1, which does not.
    transport.SetPlayState (PlayState::paused);
    EXPECT_TRUE (model.canPlayNextSong());
    model.playNextSong();
    EXPECT_EQ (opened.size(), 1u);
    EXPECT_FALSE (model.canPlayNextSong());

    model.setActivePlaylist (nullptr);
    EXPECT_FALSE (model.canPlayNextSong());
    EXPECT_FALSE (model.canPlayPreviousSong());
}

TEST_F (PlaylistsModel, RandomOrderPlaysEverySongOnceThenStartsANewCycle)
{
    ASSERT_TRUE (model.openPlaylist (playlistOf (3)));
    transport.SetPlayState (PlayState::paused);
    // Seeds the C library's generator, so its sequence is the same on every run.
    std::srand (7);
    model.setRandomize (true);
    EXPECT_EQ (settings->settingsTree[IDs::PLRandomize], juce::var (true));

    std::set<juce::String> played;
    for (int i = 0; i < 3; ++i)
    {
        // In random order next and previous both mean another song not yet played, so they are
        // available together.
        EXPECT_EQ (model.canPlayNextSong(), model.canPlayPreviousSong());
        EXPECT_TRUE (model.canPlayNextSong());
        // The middle step uses previous, to show that it takes part in the same cycle.
        i == 1 ? model.playPreviousSong() : model.playNextSong();
        played.insert (openSong.getFileName());
    }
    // Three steps giving three different names means that no song was repeated.
    EXPECT_EQ (played.size(), 3u);
    EXPECT_FALSE (model.canPlayNextSong());
    EXPECT_TRUE (prompt.asked.empty());

    // With the cycle used up, this call opens nothing and only shows the message, but it also
    // clears the way for the next cycle.
    model.playNextSong();
    EXPECT_EQ (opened.size(), 3u);
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_EQ (prompt.asked[0].title, "Playlist: Random Song Playback");
    EXPECT_EQ (prompt.asked[0].message, "All songs have been played!");

    // The new cycle may pick the song that is open: then it is rewound and played.
    model.playNextSong();
    // Either a fourth open is recorded (4 + 0), or the pick was the open song and a play command
    // was sent instead (3 + 1).
    EXPECT_EQ (opened.size() + (size_t) playCommands, 4u);
    EXPECT_TRUE (recorder.events.end() != std::find (recorder.events.begin(), recorder.events.end(), "random on"));
}

TEST_F (PlaylistsModel, AutoAdvanceFollowsOnlyPlaylistPlayback)
{
    ASSERT_TRUE (model.openPlaylist (playlistOf (3)));
    transport.SetPlayState (PlayState::paused);
    model.songEnded(); // auto-advance off, nothing current
    EXPECT_TRUE (opened.empty());

    model.setAutoAdvance (true);
    EXPECT_EQ (settings->settingsTree[IDs::PLAutoAdvance], juce::var (true));
    // Turning auto-advance on is not enough: without a current song there is nothing to advance
    // from.
    model.songEnded(); // nothing current yet
    EXPECT_TRUE (opened.empty());

    ASSERT_TRUE (model.loadSongAtIndex (0, true, true));
    // Plays the part of the window announcing the newly loaded audio. The open song is still entry
    // 0, so playback keeps counting as coming from the playlist.
    model.audioFileChanged ("/audio/0.wav");
    model.songEnded();
    ASSERT_EQ (opened.size(), 2u);
    EXPECT_EQ (opened.back().first, songFile (1));

    // A song opened from the file browser (not as playlist playback).
    ASSERT_TRUE (model.loadSongAtIndex (2, false, false));
    model.songEnded();
    // The third request is the load just above; the end of the song added none.
    EXPECT_EQ (opened.size(), 3u);

    // Started from the playlist, but another song was opened since.
    ASSERT_TRUE (model.loadSongAtIndex (0, true, true));
    recorder.events.clear();
    // Changes the open document behind the model's back, as opening a song elsewhere would. The
    // model notices only when audioFileChanged is called.
    openSong = songFile (2);
    model.audioFileChanged ("/audio/2.wav");
    EXPECT_FALSE (model.isPlayingFromPlaylist());
    // The newly opened song happens to be in the playlist, so it becomes the current one, but it
    // was not started from there and its end must not advance the list.
    EXPECT_EQ (model.getCurrentIndex(), 2);
    EXPECT_EQ (recorder.events, (std::vector<juce::String> { "current 2" }));
    const auto count = opened.size();
    model.songEnded();
    EXPECT_EQ (opened.size(), count);

    // A song outside the playlist leaves no current song.
    openSong = root.getChildFile ("elsewhere.song");
    model.audioFileChanged ("/audio/x.wav");
    EXPECT_EQ (model.getCurrentIndex(), -1);
}

TEST_F (PlaylistsModel, LoadingTheOpenSongRewindsAndPlaysItWithoutANotification)
{
    ASSERT_TRUE (model.openPlaylist (playlistOf (2)));
    // Set directly, so the model has no current index yet but finds that entry 1 is already open.
    openSong = songFile (1);
    transport.SetPlayState (PlayState::playing);
    // A position other than zero is needed for the rewind to be visible.
    transport.SetPlayheadTime (false, 3.0);
    recorder.events.clear();

    ASSERT_TRUE (model.loadSongAtIndex (1, true, true));
    EXPECT_TRUE (opened.empty());
    // Starting playback is left to a play command sent through the host, which here only counts
    // it, so the transport stays paused.
    EXPECT_EQ (transport.playState.get(), PlayState::paused);
    EXPECT_EQ (transport.playheadTime.get(), 0.0);
    EXPECT_EQ (playCommands, 1);
    EXPECT_EQ (model.getCurrentIndex(), 1);
    EXPECT_TRUE (recorder.events.empty());

    // With both flags off the open song is accepted again, but no second play command is sent.
    ASSERT_TRUE (model.loadSongAtIndex (1, false, false));
    EXPECT_EQ (playCommands, 1);
}

TEST_F (PlaylistsModel, AMissingSongIsReportedAndAMovedOneIsFoundInItsPackage)
{
    const auto f = writeFile ("moved.tfpl", header + "Pop/A.song\r\nPop/Gone.song\r\n");
    ASSERT_TRUE (model.openPlaylist (f));
    transport.SetPlayState (PlayState::paused);

    // A.song moved into its package after the playlist was read.
    makeSong ("Pop/A.tfsong/A.song");
    ASSERT_TRUE (model.loadSongAtIndex (0, true, true));
    EXPECT_EQ (openSong, songDir.getChildFile ("Pop/A.tfsong/A.song"));
    // The new path is kept in the entry, so later lookups go straight to the package.
    EXPECT_EQ (model.getActivePlaylist()->songs[0].path, "Pop/A.tfsong/A.song");
    EXPECT_TRUE (bytesOf (f).contains ("\r\nPop/A.song\r\n")); // not rewritten

    recorder.events.clear();
    // Unlike a refused open, a missing file still makes the entry current and tells the listeners
    // before the load reports failure.
    EXPECT_FALSE (model.loadSongAtIndex (1, true, true));
    EXPECT_EQ (model.getCurrentIndex(), 1);
    EXPECT_EQ (recorder.events, (std::vector<juce::String> { "current 1 play" }));
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_EQ (prompt.asked[0].title, "Song file was not found");
    EXPECT_EQ (prompt.asked[0].message, "Missing song file: " + songDir.getChildFile ("Pop/Gone.song").getFullPathName());
    // The one request is for A.song; the host is never asked to open a file that does not exist.
    EXPECT_EQ (opened.size(), 1u);
}

TEST_F (PlaylistsModel, ContentChangesOfTheActivePlaylistAreForwarded)
{
    ASSERT_TRUE (model.openPlaylist (playlistOf (2)));
    recorder.events.clear();
    // Held here as a shared pointer so that the playlist can still be edited after the model has
    // let go of it.
    auto playlist = model.getActivePlaylist();
    playlist->moveSong (0, 1);
    playlist->removeSong (0);
    // One notification for each edit and none about the current song, as there is none to follow.
    EXPECT_EQ (recorder.events, (std::vector<juce::String> { "contents", "contents" }));

    // A playlist that is no longer active is not followed.
    model.setActivePlaylist (nullptr);
    recorder.events.clear();
    playlist->removeSong (0);
    EXPECT_TRUE (recorder.events.empty());
}

// The current song keeps its place through edits of the list, so next and
// previous step from where it is now.
TEST_F (PlaylistsModel, TheCurrentSongIsFollowedThroughMovesRemovalsAndAdditions)
{
    struct Case
    {
        const char* edit;
        std::function<void (Playlist&)> apply;
        // Where S1.song, the current song, should be after the edit; -1 means it is no longer in
        // the list.
        int expectedIndex;
        bool canNext, canPrevious;
    };
    // Each case starts from S0 S1 S2 with S1 current. Moving 0 to 2 gives S1 S2 S0, so the current
    // index drops to 0. Adding S2 at the front gives S2 S0 S1 S2, so it becomes 2 with songs on
    // both sides. Once S1 is removed the index is -1, from where next is possible and previous is
    // not. Putting S1 back at 2 gives S0 S2 S1.
    const std::vector<Case> cases {
        { "moved to the top", [] (Playlist& p) { p.moveSong (1, 0); }, 0, true, false },
        { "moved to the bottom", [] (Playlist& p) { p.moveSong (1, 2); }, 2, false, true },
        { "another moved past it", [] (Playlist& p) { p.moveSong (0, 2); }, 0, true, false },
        { "a song added before it", [this] (Playlist& p) { auto path = songFile (2).getFullPathName(); p.addSong (path, 0, false); }, 2, true, true },
        { "a song after it removed", [] (Playlist& p) { p.removeSong (2); }, 1, false, true },
        { "removed", [] (Playlist& p) { p.removeSong (1); }, -1, true, false },
        // An undone removal puts it back as a new entry: the open song is found again.
        { "removed and put back", [this] (Playlist& p) { p.removeSong (1); auto path = songFile (1).getFullPathName(); p.addSong (path, 2, false); }, 2, false, true },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.edit);
        // Each its own file: the model reads a playlist file once.
        ASSERT_TRUE (model.openPlaylist (playlistOf (3, "list" + juce::String (n++) + ".tfpl")));
        transport.SetPlayState (PlayState::paused);
        ASSERT_TRUE (model.loadSongAtIndex (1, false, true));
        recorder.events.clear();
        c.apply (*model.getActivePlaylist());
        EXPECT_EQ (model.getCurrentIndex(), c.expectedIndex);
        EXPECT_EQ (model.canPlayNextSong(), c.canNext);
        EXPECT_EQ (model.canPlayPreviousSong(), c.canPrevious);
        // Listeners should hear the new index exactly once if it changed and not at all if it
        // stayed 1.
        const bool moved = c.expectedIndex != 1;
        EXPECT_EQ (std::count (recorder.events.begin(), recorder.events.end(), "current " + juce::String (c.expectedIndex)), moved ? 1 : 0);
        // The model would have opened these, had next or previous been asked for.
        if (c.expectedIndex >= 0)
        {
            EXPECT_EQ (model.getActivePlaylist()->getSongFile (c.expectedIndex), openSong);
        }
        model.setActivePlaylist (nullptr);
        // The cases share the same song files, so a leftover S1 would count as already open in the
        // next playlist and its load would not go through the host.
        openSong = juce::File();
    }
}

TEST_F (PlaylistsModel, RecentPlaylistsComeInOrderWithTheActiveOneShared)
{
    const auto a = playlistOf (1, "a.tfpl");
    const auto b = playlistOf (1, "b.tfpl");
    const auto notPlaylist = writeFile ("c.tfpl", "nothing\nhere\n");
    // Added as a, c, b, and expected back with the latest first: b, c, a.
    model.addToRecentPlaylists (a);
    model.addToRecentPlaylists (notPlaylist);
    model.addToRecentPlaylists (b);
    ASSERT_TRUE (model.openPlaylist (b));

    auto recent = model.getRecentPlaylists();
    ASSERT_EQ (recent.size(), 3u);
    // The same object as the active playlist, not a second copy, so an edit to one cannot be
    // missed by the other.
    EXPECT_EQ (recent[0], model.getActivePlaylist());
    EXPECT_EQ (recent[1], nullptr); // callers skip entries that are not playlists
    ASSERT_NE (recent[2], nullptr);
    EXPECT_EQ (recent[2]->file, a);
}

TEST_F (PlaylistsModel, ARenamedPlaylistKeepsItsPlaceInTheCacheAndTheSettings)
{
    const auto a = playlistOf (1, "a.tfpl");
    const auto b = playlistOf (1, "b.tfpl");
    model.addToRecentPlaylists (a);
    model.addToRecentPlaylists (b);
    // Opening a does not move it up among the recent files: b, added last, is still first below.
    ASSERT_TRUE (model.openPlaylist (a));
    auto playlist = model.getActivePlaylist();

    const auto renamed = root.getChildFile ("renamed.tfpl");
    ASSERT_TRUE (model.renamePlaylistFile (playlist, renamed));
    EXPECT_FALSE (a.exists());
    EXPECT_TRUE (renamed.existsAsFile());
    EXPECT_EQ (playlist->file, renamed);
    // The cache has to answer under the new path with the same object; reading the file again
    // would leave two playlists for one file.
    EXPECT_EQ (model.getOrLoadPlaylist (renamed), playlist);
    EXPECT_EQ (settings->getPropertiesFile()->getValue ("ActivePlaylist"), renamed.getFullPathName());
    ASSERT_EQ (settings->recentPlaylists.getNumFiles(), 2);
    EXPECT_EQ (settings->recentPlaylists.getFile (0), b);
    // The renamed file takes over the old entry's position instead of being added as a new one.
    EXPECT_EQ (settings->recentPlaylists.getFile (1), renamed);

    // A name that is taken is refused and nothing moves.
    EXPECT_FALSE (model.renamePlaylistFile (playlist, b));
    EXPECT_EQ (playlist->file, renamed);
}

TEST_F (PlaylistsModel, TwoPlaylistsWithTheSameAudioShareOneTagRecord)
{
    const auto audio = root.getChildFile ("shared.wav");
    // Both song documents name this one file, while only the first also gives a title.
    ASSERT_TRUE (trackfixtures::writeTone (audio, 0.5));
    makeSong ("One.song", audio, "Title from song");
    makeSong ("Two.song", audio);
    auto first = model.getOrLoadPlaylist (writeFile ("1.tfpl", header + "One.song\r\n"));
    // Loaded but never opened, so whatever record it has later must come from the work done for
    // the first playlist.
    auto second = model.getOrLoadPlaylist (writeFile ("2.tfpl", header + "Two.song\r\n"));

    ASSERT_TRUE (model.openPlaylist (first->file));
    ASSERT_TRUE (runUntil ([&] { return first->resolvedCount == 1; }));
    auto record = first->getTrackInfo (0);
    ASSERT_NE (record, nullptr);
    EXPECT_EQ (record->tags.title, "Title from song"); // the song document's name wins over the tags

    int calls = 0;
    juce::StringArray names { "", "", "" };
    // The record is already there, so the callback runs before the call returns and needs no
    // message loop.
    auto again = model.getTrackInfo (audio.getFullPathName(), names, [&calls] (std::shared_ptr<MusicTrackInfo>) { ++calls; });
    EXPECT_EQ (again, record);
    EXPECT_EQ (calls, 1); // at once
    // Records belong to the audio path and not to the playlist or the song, so the second entry
    // finds the same one.
    EXPECT_EQ (second->getTrackInfo (0), record);

    // Audio that does not exist gives no record and no callback, so a caller must not wait for
    // one; the count stays at 1.
    EXPECT_EQ (model.getTrackInfo (root.getChildFile ("none.wav").getFullPathName(), names,
                                   [&calls] (std::shared_ptr<MusicTrackInfo>) { ++calls; }),
               nullptr);
    EXPECT_EQ (calls, 1);
}
