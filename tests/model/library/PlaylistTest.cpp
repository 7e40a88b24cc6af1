/*
 * Checks the playlist text format and how a Playlist behaves while it is edited. Format tests
 * write text into a file, read it with Playlist::readFromFile and compare fields, or save and
 * compare the raw bytes. Editing tests build a Playlist directly on the fixture's model and follow
 * its notifications with a ChangeRecorder. The duration test goes through the model instead,
 * because lengths arrive later from the tag reader and need the message loop to run.
 */
#include "model/library/PlaylistsTestHost.h"
#include "PlaylistFixture.h"
#include "TrackFixtures.h"

namespace
{
    struct ChangeRecorder : Playlist::Listener
    {
        // Kept in order of arrival as kind and index, so one comparison checks the whole sequence
        // of notifications.
        std::vector<std::pair<int, int>> changes;
        int infos = 0;
        void playlistChanged (int kind, int index) override { changes.push_back ({ kind, index }); }
        void playlistTrackInfoArrived (std::shared_ptr<MusicTrackInfo>) override { ++infos; }
    };

    const juce::String header = "# Tune Forge Playlist v1.00\r\n";
}

using PlaylistFile = PlaylistFixture;

TEST_F (PlaylistFile, IsWrittenByteExactWithCrLfAndTheBundledLineOnlyWhenBundled)
{
    makeSong ("Pop/A.song");
    // The same song is listed twice and B.song has no file on disk; both must survive reading and
    // saving.
    auto source = writeFile ("list.tfpl", header + "# Name=Mine\r\n# Duration=2 mins 5 secs\r\nPop/A.song\r\nPop/A.song\r\nB.song\r\n");
    auto playlist = Playlist::readFromFile (source, &model);
    ASSERT_NE (playlist, nullptr);
    // The source had no description line, so saving has to insert one, between the name and the
    // duration.
    playlist->description = "Songs to learn";
    playlist->save();
    EXPECT_EQ (bytesOf (source), header + "# Name=Mine\r\n# Description=Songs to learn\r\n# Duration=2 mins 5 secs\r\n"
                                          "Pop/A.song\r\nPop/A.song\r\nB.song\r\n");

    // Only the flag line may be added here, with the blank after the 1 as part of the exact text.
    // The song paths stay as they are, although a bundled playlist is based on another folder.
    playlist->isBundled = true;
    playlist->save();
    EXPECT_EQ (bytesOf (source), header + "# Name=Mine\r\n# Description=Songs to learn\r\n# Duration=2 mins 5 secs\r\n"
                                          "# IsBundled=1 \r\nPop/A.song\r\nPop/A.song\r\nB.song\r\n");

    // Read back: the same fields and paths.
    PlaylistsTestHost freshHost;
    // A second model without a transport, so that what is read back owes nothing to the state of
    // the first.
    PlaylistsDataModel fresh { freshHost, settings.get(), nullptr, nullptr };
    auto again = Playlist::readFromFile (source, &fresh);
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->name, "Mine");
    EXPECT_EQ (again->description, "Songs to learn");
    EXPECT_EQ (again->durationText, "2 mins 5 secs");
    EXPECT_TRUE (again->isBundled);
    ASSERT_EQ (again->getNumSongs(), 3);
    EXPECT_EQ (again->songs[0].path, "Pop/A.song");
    EXPECT_EQ (again->songs[2].path, "B.song");
}

TEST_F (PlaylistFile, FirstLineDecidesWhetherItIsAPlaylist)
{
    // The version is not compared: 2.50, 0.10 and even a bare "v" pass. The text before it must
    // match exactly, and there must be a second line, even an empty one.
    const struct { const char* text; bool isPlaylist; } cases[] = {
        { "# Tune Forge Playlist v2.50\nA.song\n", true },
        { "# Tune Forge Playlist v0.10\r\n\r\n", true },
        { "# Tune Forge Playlist v\n# Name=x", true },
        { "# Tune Forge Playlist v1.00\n", true },           // header plus the empty line after it
        { "#Tune Forge Playlist v1.00\nA.song\n", false },    // no blank after '#'
        { "# tune forge playlist v1.00\nA.song\n", false },   // other letter case
        { "# Tune Forge Playlist v1.00", false },             // a single line
        { "", false },
        { "A.song\n# Tune Forge Playlist v1.00\n", false },
    };
    for (const auto& c : cases)
    {
        // Reading directly, not through the model's cache, lets every case reuse one file name.
        auto f = writeFile ("case.tfpl", c.text);
        EXPECT_EQ (Playlist::readFromFile (f, &model) != nullptr, c.isPlaylist) << c.text;
    }
}

TEST_F (PlaylistFile, KeyAndSongLinesAreReadAsTheReaderAccepts)
{
    // The lines end in a lone CR, an LF or a CRLF, and each has to count as one line break.
    auto f = writeFile ("keys.tfpl", "# Tune Forge Playlist v1.00\r"
                                     "A.song\n"
                                     "#  Name  =  My list  \r\n"
                                     "# Description= a=b = c\n"
                                     "#= ignored\n"
                                     "# just a comment\n"
                                     "   \n"
                                     "B.song \n"            // trailing blank: not a song line
                                     "C.SONG\n"
                                     "D.mp3\n"
                                     "# NAME=Later wins\n"
                                     "# isbundled=0\n");
    auto playlist = Playlist::readFromFile (f, &model);
    ASSERT_NE (playlist, nullptr);
    // Keys are matched without regard to case, and a later line replaces the value of an earlier
    // one.
    EXPECT_EQ (playlist->name, "Later wins");
    // Only the first "=" separates key from value; the others belong to the text, and the blank in
    // front is trimmed.
    EXPECT_EQ (playlist->description, "a=b = c");
    EXPECT_FALSE (playlist->isBundled);
    // A.song and C.SONG remain: the extension may be in either case, but it must end the line,
    // which rules out "B.song " and D.mp3.
    ASSERT_EQ (playlist->getNumSongs(), 2);
    EXPECT_EQ (playlist->songs[0].path, "A.song");
    EXPECT_EQ (playlist->songs[1].path, "C.SONG");

    // The flag acts like a number: anything but zero sets it, and "yes" counts as zero.
    const struct { const char* value; bool bundled; } flags[] = { { "1", true }, { "7", true }, { "0", false }, { "yes", false } };
    for (const auto& flag : flags)
    {
        auto g = writeFile ("flag.tfpl", juce::String ("# Tune Forge Playlist v1.00\n# IsBundled=") + flag.value + "\n");
        auto p = Playlist::readFromFile (g, &model);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->isBundled, flag.bundled) << flag.value;
    }
}

TEST_F (PlaylistFile, SongPathsAreStoredRelativeToTheBaseAndPackagesAreFound)
{
    auto playlist = std::make_shared<Playlist> (&model);
    playlist->file = root.getChildFile ("p.tfpl");

    // addSong takes the path by reference and writes the stored form back into it, so these have
    // to be variables and the checks can look at them afterwards.
    juce::String inside = songDir.getChildFile ("Pop/A.song").getFullPathName();
    playlist->addSong (inside, -1, false);
    EXPECT_EQ (inside, "Pop/A.song");

    // The base is the Songs folder inside root, so a sibling folder is reached with one step up.
    juce::String outside = root.getChildFile ("Elsewhere/B.song").getFullPathName();
    playlist->addSong (outside, -1, false);
    EXPECT_EQ (outside, "../Elsewhere/B.song");
    EXPECT_EQ (playlist->getSongFile (1), root.getChildFile ("Elsewhere/B.song"));

    // A song moved into its package is found there.
    songDir.getChildFile ("Rock/C.tfsong").createDirectory();
    // Only the folder Rock/C.tfsong exists, without a C.song in it; that is enough for the path to
    // be redirected into the package.
    juce::String moved = "Rock/C.song";
    playlist->addSong (moved, 0, false);
    EXPECT_EQ (moved, "Rock/C.tfsong/C.song");
    EXPECT_EQ (playlist->songs[0].path, "Rock/C.tfsong/C.song");

    // The package song was inserted at 0 and pushed Pop/A.song to 1. The lookup ignores letter
    // case.
    EXPECT_EQ (playlist->indexOfSongFile (songDir.getChildFile ("pop/a.SONG").getFullPathName()), 1);
    EXPECT_EQ (playlist->indexOfSongFile ("/nowhere/x.song"), -1);
    // An index past the end gives an empty file instead of failing.
    EXPECT_EQ (playlist->getSongFile (7), juce::File());

    // Bundled playlists keep their songs in their own folder.
    playlist->isBundled = true;
    // The playlist file lies in root, so for a bundled list the base is root and the path becomes
    // just the file name.
    juce::String beside = root.getChildFile ("D.song").getFullPathName();
    playlist->addSong (beside, -1, false);
    EXPECT_EQ (beside, "D.song");

    // A read file holds the package path in memory only until the next save.
    auto f = writeFile ("pkg.tfpl", header + "Rock/C.song\r\n");
    auto read = Playlist::readFromFile (f, &model);
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->songs[0].path, "Rock/C.tfsong/C.song");
    EXPECT_TRUE (bytesOf (f).contains ("\r\nRock/C.song\r\n"));
    read->save();
    EXPECT_TRUE (bytesOf (f).contains ("\r\nRock/C.tfsong/C.song\r\n"));
}

TEST_F (PlaylistFile, AddRemoveAndMoveTellTheListenersAndOnlyRemovalRecomputesTheDuration)
{
    auto playlist = std::make_shared<Playlist> (&model);
    playlist->file = root.getChildFile ("edit.tfpl");
    ChangeRecorder recorder;
    playlist->addListener (&recorder);

    for (auto name : { "A.song", "B.song", "C.song" })
    {
        juce::String path (name);
        playlist->addSong (path, -1, false);
    }
    // A path that is not a song adds no entry and sends no notification; the count of 4 and the
    // expected list below depend on this.
    juce::String notASong = "D.wav";
    playlist->addSong (notASong, -1, false);
    juce::String first = "Z.song";
    playlist->addSong (first, 0, false);
    ASSERT_EQ (playlist->getNumSongs(), 4);
    EXPECT_EQ (playlist->songs[0].path, "Z.song");

    // The second index is where the song ends up: Z A B C becomes A B C Z.
    playlist->moveSong (0, 3);
    EXPECT_EQ (playlist->songs[3].path, "Z.song");
    // Neither adding nor moving has computed a duration or written the file so far.
    EXPECT_TRUE (playlist->durationText.isEmpty());
    EXPECT_FALSE (playlist->file.exists());

    playlist->removeSong (0);
    EXPECT_EQ (playlist->songs[0].path, "B.song");
    // No song here has a known length, so the sum is zero. The text still changes from empty to
    // this, which is enough to trigger a save.
    EXPECT_EQ (playlist->durationText, "0 mins 0 secs");
    EXPECT_TRUE (playlist->file.existsAsFile()); // the changed duration was saved

    playlist->removeSong (9); // out of range: nothing
    playlist->moveSong (0, 9);
    // A move reports the target index and a removal reports -1. The two calls that were out of
    // range add nothing.
    const std::vector<std::pair<int, int>> expected { { Playlist::songAdded, 0 }, { Playlist::songAdded, 1 },
                                                      { Playlist::songAdded, 2 }, { Playlist::songAdded, 0 },
                                                      { Playlist::songMoved, 3 }, { Playlist::songRemoved, -1 } };
    EXPECT_EQ (recorder.changes, expected);
    // The recorder is destroyed before the playlist, being declared after it, so it has to be
    // unregistered first.
    playlist->removeListener (&recorder);
}

TEST_F (PlaylistFile, DurationTextShowsHoursOrMinutesAndSeconds)
{
    // Fractions are cut, not rounded: 59.9 gives 59 secs. From one hour on the seconds are
    // dropped: 3725.5 is 3600 + 120 + 5.5, shown as 1 hrs 2 mins.
    const struct { float seconds; const char* text; } cases[] = {
        { 0.0f, "0 mins 0 secs" }, { 125.0f, "2 mins 5 secs" }, { 3725.5f, "1 hrs 2 mins" },
        { 59.9f, "0 mins 59 secs" }, { 3600.0f, "1 hrs 0 mins" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Playlist::formatDuration (c.seconds), c.text) << c.seconds;
}

TEST_F (PlaylistFile, DurationIsSummedOnceEveryEntryIsResolvedEvenWithMissingAudio)
{
    const auto a = root.getChildFile ("a.wav");
    const auto b = root.getChildFile ("b.wav");
    // The two tones last 61 and 65 seconds, together 126, which is the 2 mins 6 secs expected
    // below.
    ASSERT_TRUE (trackfixtures::writeTone (a, 61.0, 8000.0, 1));
    ASSERT_TRUE (trackfixtures::writeTone (b, 65.0, 8000.0, 1));
    makeSong ("A.song", a);
    makeSong ("B.song", b);
    makeSong ("Gone.song", root.getChildFile ("gone.wav")); // its audio does not exist
    makeSong ("Bare.song");                                  // names no audio
    auto f = writeFile ("dur.tfpl", header + "# Name=D\r\n# Duration=0.0\r\nA.song\r\nGone.song\r\nB.song\r\nBare.song\r\nMissing.song\r\n");

    const auto asWritten = bytesOf (f);
    ASSERT_TRUE (model.openPlaylist (f));
    auto playlist = model.getActivePlaylist();
    ChangeRecorder recorder;
    playlist->addListener (&recorder);
    // All five entries count as resolved in the end, including the three that never get a record;
    // otherwise one missing file would hold the total back for good.
    ASSERT_TRUE (runUntil ([&] { return playlist->resolvedCount == playlist->getNumSongs(); }));
    // Only A.song and B.song lead to audio that exists, so only they deliver a record.
    EXPECT_EQ (recorder.infos, 2);
    EXPECT_EQ (playlist->durationText, "2 mins 6 secs");
    // Only looked at: the file stays as the user wrote it.
    EXPECT_EQ (bytesOf (f), asWritten);

    // Removing an entry that never had a record keeps the count right, and
    // the change, saved as the playlist view saves it, writes the new length.
    playlist->removeSong (1);
    playlist->save();
    // The removed entry had been counted as resolved, so the count has to drop with it, from 5 to
    // 4.
    EXPECT_EQ (playlist->resolvedCount, playlist->getNumSongs());
    EXPECT_TRUE (bytesOf (f).contains ("# Duration=2 mins 6 secs\r\n"));
    playlist->removeListener (&recorder);
}

TEST_F (PlaylistFile, LineBreaksInNameAndDescriptionNeverBecomeSongLines)
{
    auto playlist = std::make_shared<Playlist> (&model);
    playlist->file = root.getChildFile ("breaks.tfpl");
    // Each line break character or tab turns into one blank, so "\r\n" leaves two. Written as they
    // are, the breaks would cut the field short and start new lines in the file.
    playlist->name = "Two\nlines";
    playlist->description = "first\r\nsecond.song\tand more";
    juce::String song = "A.song";
    playlist->addSong (song, -1, false);
    playlist->save();

    auto read = Playlist::readFromFile (playlist->file, &model);
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->name, "Two lines");
    EXPECT_EQ (read->description, "first  second.song and more");
    ASSERT_EQ (read->getNumSongs(), 1);
    EXPECT_EQ (read->songs[0].path, "A.song");
}
