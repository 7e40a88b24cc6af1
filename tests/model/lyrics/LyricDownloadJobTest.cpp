/*
 * Runs lyric downloads from request to import against a local HTTP server. FetchAndImportLyrics
 * takes the song's tags, asks for them in a dialog if told to, and queues a job on the pool; the
 * reply comes back through the message loop and is imported, offered to the user or dropped. The
 * fixture replaces the host callbacks and user prompts with recorders, so tests start a download,
 * call settle and then look at the tree and the recorded calls. The service address, the block
 * time and the retry delay are static and shared by all tests in the process.
 */
#include "core/Identifiers.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "lyrics/LyricDataModel.h"
#include "lyrics/LyricDownloadJob.h"
#include "lyrics/LyricServiceDownloader.h"
#include "support/TestTransportHost.h"
#include "support/TestLyricHost.h"
#include "support/LocalHttpServer.h"
#include "support/MessageLoop.h"
#include "support/ScriptedPrompt.h"

namespace
{
    // In a raw string \n stays a backslash and an n, which is the JSON escape for a line break. A
    // real line break inside a JSON string would be invalid.
    const std::string syncedReply = R"({"trackName":"Song","syncedLyrics":"[00:01.00]Hello\n[00:02.00]World"})";
    const std::string plainReply = R"({"trackName":"Song","syncedLyrics":null,"plainLyrics":"Hello\nWorld"})";

    // The lyric model wired as the application wires it, against a loopback lyric service.
    struct LyricDownload : MessageLoopTest
    {
        LyricDownload()
        {
            // A block left behind by an earlier test would otherwise carry over into this one.
            LyricServiceDownloader::lyricServiceBlockedUntilMs = 0;
            // Keeps tests that run into a retry short. The destructor puts back 3000 ms.
            LyricDownloadJob::retryDelayMs = 20;
            model.setLyricTree (lyric, &undo);
            host.pool = &pool;
            // The tags are read when the model asks for them, so a test can change them after
            // construction.
            host.tags = [this] { return tags; };
            host.onShowLyricTrack = [this] { ++trackShown; };
            host.onFillEmptySongInfo = [this] (const juce::String& t, const juce::String& al, const juce::String& ar) {
                songInfoUpdates.push_back ({ t, al, ar });
            };
            host.onAskTrackInfo = [this] (const juce::String& windowTitle, const juce::String& t, const juce::String& al,
                                          const juce::String& ar, LyricDataModel::TrackInfoCallback done) {
                asked.push_back ({ windowTitle, t, al, ar });
                // Without a scripted answer the dialog is only recorded and stays open. With one,
                // the answer is given inside the call that asks.
                if (dialogAnswer)
                    dialogAnswer (done);
            };
        }

        ~LyricDownload() override
        {
            LyricServiceDownloader::setServiceAddressForTests ({});
            LyricServiceDownloader::lyricServiceBlockedUntilMs = 0;
            LyricDownloadJob::retryDelayMs = 3000;
        }

        // Each call builds a new server, so its request count starts at zero again and later
        // downloads go to the new address.
        void serve (std::string reply)
        {
            server = std::make_unique<LocalHttpServer> ([reply] (const LocalHttpServer::Request&) { return reply; });
            ASSERT_TRUE (LyricServiceDownloader::setServiceAddressForTests (server->getBaseAddress()));
        }

        // Waits until every queued job has run and its result came back.
        void settle()
        {
            runUntil ([this] { return pool.getThreadPool().getNumJobs() == 0; }, 10000);
            // The pool can be empty while the last result still waits in the message queue, so the
            // loop runs on a little longer.
            runFor (100);
        }

        juce::StringArray texts() const
        {
            juce::StringArray out;
            for (const auto& m : lyric)
                out.add (m[IDs::markerText].toString());
            return out;
        }

        // The script must exist before the scoped object that installs it, and outlive it.
        ScriptedPrompt prompt;
        ScopedUserPrompt scopedPrompt { prompt };
        ProgressMonitoredThreadPool pool;
        TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, noLoopGrids(), noLoopGrids(), noLoopGrids() };
        juce::UndoManager undo;
        juce::ValueTree lyric { IDs::Lyric };
        TestLyricHost host;
        LyricDataModel model { host, &transport, nullptr, nullptr };
        std::unique_ptr<LocalHttpServer> server;

        LyricDataModel::SongTags tags { "Song", "Album", "Band" };
        int trackShown = 0;
        std::vector<juce::StringArray> songInfoUpdates;
        std::vector<juce::StringArray> asked;
        // Called with the dialog's completion function, whose arguments are the button (1 for OK,
        // 0 for Cancel), title, album, artist and a flag.
        std::function<void (std::function<void (int, juce::String, juce::String, juce::String, bool)>&)> dialogAnswer;
    };
}

TEST_F (LyricDownload, SyncedLyricsAreImportedAndTheTrackShown)
{
    serve (LocalHttpServer::reply (200, syncedReply));
    model.FetchAndImportLyrics (false, true);   // title, album and artist known: no dialog
    settle();
    EXPECT_TRUE (asked.empty());
    // The first synced line starts at 1 s, so the import puts its filler in front.
    EXPECT_EQ (texts(), juce::StringArray ({ "...", "Hello", "World" }));
    EXPECT_EQ (trackShown, 1);
    EXPECT_TRUE (songInfoUpdates.empty());
    EXPECT_TRUE (prompt.asked.empty());
    EXPECT_EQ (undo.getUndoDescription(), "Import Lyrics");
}

TEST_F (LyricDownload, PlainLyricsAreImportedOnlyWhenTheUserAgrees)
{
    serve (LocalHttpServer::reply (200, plainReply));
    transport.SetPlayState (PlayState::playing);
    // The state is read back and not assumed to be playing, so the later check only asks that a
    // refused import leaves it as it was.
    const bool playingBefore = transport.playState.get() == PlayState::playing;

    prompt.okCancelAnswers = { false };
    model.FetchAndImportLyrics (false, true);
    settle();
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_EQ (prompt.asked[0].title, "Lyric Download");
    EXPECT_TRUE (prompt.asked[0].message.startsWith ("Synchronized Lyrics were not found, however, we did find the unsynchronized lyrics."));
    EXPECT_EQ (lyric.getNumChildren(), 0);
    EXPECT_EQ (transport.playState.get() == PlayState::playing, playingBefore);

    prompt.okCancelAnswers = { true };
    model.FetchAndImportLyrics (false, true);
    settle();
    // Plain lyrics have no times and are spread over the song, which adds a filler at the end as
    // well. Synced lyrics get one only at the start.
    EXPECT_EQ (texts(), juce::StringArray ({ "...", "Hello", "World", "..." }));
    // One in total for both downloads: the refused one did not show the track.
    EXPECT_EQ (trackShown, 1);
}

TEST_F (LyricDownload, FailuresAreShownOnlyForInteractiveDownloads)
{
    serve (LocalHttpServer::reply (404, "{}"));
    model.FetchAndImportLyrics (false, false);
    settle();
    EXPECT_TRUE (prompt.asked.empty());
    // A 404 does not end the search at once: a single download sends two requests.
    EXPECT_EQ (server->getRequestCount(), 2);

    model.FetchAndImportLyrics (false, true);
    settle();
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_EQ (prompt.asked[0].kind, "asyncMessage");
    EXPECT_EQ (prompt.asked[0].title, "Lyric Download");
    EXPECT_EQ (prompt.asked[0].message, "Unable to find lyrics for this song.");

    serve (LocalHttpServer::reply (503, "{}"));
    model.FetchAndImportLyrics (false, true);
    settle();
    // The prompts of the whole test add up, so the 503 message is the second entry. It must differ
    // from the one for a song without lyrics.
    ASSERT_EQ (prompt.asked.size(), 2u);
    EXPECT_EQ (prompt.asked[1].message, "The lyric service is temporarily unavailable. Please try again later.");
    EXPECT_EQ (trackShown, 0);
}

TEST_F (LyricDownload, TheDialogFillsGapsAndItsAnswerIsSearchedFor)
{
    serve (LocalHttpServer::reply (200, syncedReply));
    // The empty artist is filled from the last one entered. No earlier album was entered, so that
    // field stays empty in the dialog.
    tags = { "Song", "", "" };
    model.lastEnteredArtist = "Earlier Band";
    dialogAnswer = [] (auto& done) { done (1, "Typed Title", "", "Typed Band", false); };
    model.FetchAndImportLyrics (true, true);
    settle();

    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0], juce::StringArray ({ "Enter track info for lyrics", "Song", "", "Earlier Band" }));
    ASSERT_EQ (server->getRequestCount(), 1);
    // The typed values are sent, not the song's tags. Blanks are written as %20, and the empty
    // album is left out of the query.
    EXPECT_EQ (server->getRequests()[0].requestLine, "GET /api/get?track_name=Typed%20Title&artist_name=Typed%20Band HTTP/1.1");
    EXPECT_EQ (model.lastEnteredTitle, "Typed Title");
    ASSERT_EQ (songInfoUpdates.size(), 1u);
    EXPECT_EQ (songInfoUpdates[0], juce::StringArray ({ "Typed Title", "", "Typed Band" }));

    // Cancel, or OK without an artist, downloads nothing.
    dialogAnswer = [] (auto& done) { done (0, "T", "", "A", true); };
    model.FetchAndImportLyrics (true, true);
    dialogAnswer = [] (auto& done) { done (1, "T", "", "", true); };
    model.FetchAndImportLyrics (true, true);
    settle();
    // Still the one request from the first download, as the server has not been replaced.
    EXPECT_EQ (server->getRequestCount(), 1);
}

TEST_F (LyricDownload, AReplyForASongNoLongerOpenIsDropped)
{
    serve (LocalHttpServer::reply (200, syncedReply));
    model.FetchAndImportLyrics (false, true);
    juce::ValueTree otherSong (IDs::Lyric);
    juce::UndoManager otherUndo;
    // The tree is swapped before the message loop runs again, so the reply can only be handled
    // when the other song is already bound. Neither tree may change, and the user is not asked
    // anything.
    model.setLyricTree (otherSong, &otherUndo);   // the user opened another song meanwhile
    settle();
    EXPECT_EQ (otherSong.getNumChildren(), 0);
    EXPECT_EQ (lyric.getNumChildren(), 0);
    EXPECT_EQ (trackShown, 0);
    EXPECT_TRUE (prompt.asked.empty());
}

TEST_F (LyricDownload, AnAbortedJobImportsNothing)
{
    serve (LocalHttpServer::reply (200, syncedReply));
    // The callback writes into these locals, so the test waits for it before they go out of scope.
    bool done = false;
    LyricType type = LyricType::NotFound;
    bool cancelled = false;
    auto task = pool.addJob (new LyricDownloadJob ("Lyric", "Song", "Album", "Band", 10.0f,
                                                   [&] (LyricType t, juce::String, juce::String, bool c) {
                                                       type = t;
                                                       cancelled = c;
                                                       done = true;
                                                   }));
    // The job may still be queued or already running at this point. In both cases the callback has
    // to come, with its cancelled flag set.
    task->cancel();
    ASSERT_TRUE (runUntil ([&] { return done; }, 10000));
    EXPECT_TRUE (cancelled);
    EXPECT_TRUE (task->isFinished());

    // The first four arguments follow the order of the job's callback, so the fourth marks the
    // download as cancelled. Usable synced lyrics come with it and must still be ignored.
    model.downloadFinished (LyricType::Synced, "[00:01.00]x", {}, true, lyric, {}, {}, {}, true);
    EXPECT_EQ (lyric.getNumChildren(), 0);
    EXPECT_TRUE (songInfoUpdates.empty());
    juce::ignoreUnused (type);
}

// The gauge's Abort during a download from a server that sends 200 bytes a
// second: the job ends at once, not when a 32 KB read has filled minutes later.
TEST_F (LyricDownload, AbortEndsADribblingDownloadAtOnce)
{
    // With over 40000 bytes the body is larger than one 32 KB read. At 200 bytes a second that
    // read alone would take about 164 s.
    const auto body = "{\"trackName\":\"Song\",\"plainLyrics\":\"" + std::string (40000, 'a') + "\"}";
    server = std::make_unique<LocalHttpServer> ([body] (const LocalHttpServer::Request&) { return LocalHttpServer::reply (200, body); },
                                                200);
    ASSERT_TRUE (LyricServiceDownloader::setServiceAddressForTests (server->getBaseAddress()));
    bool done = false, cancelled = false;
    auto task = pool.addJob (new LyricDownloadJob ("Lyric", "Song", "Album", "Band", 10.0f,
                                                   [&] (LyricType, juce::String, juce::String, bool c) {
                                                       cancelled = c;
                                                       done = true;
                                                   }));
    ASSERT_TRUE (runUntil ([this] { return server->getRequestCount() > 0; }, 10000));
    // Gives the job time to get into the slow body, so the cancel meets a read in progress and not
    // the connection being set up.
    runFor (1000);
    const auto abortedAt = juce::Time::getMillisecondCounterHiRes();
    task->cancel();
    // Waits longer than the 5 s allowed below, so a job that ends late fails with its measured
    // time.
    ASSERT_TRUE (runUntil ([&] { return done; }, 20000));
    EXPECT_LT ((juce::Time::getMillisecondCounterHiRes() - abortedAt) / 1000.0, 5.0);
    EXPECT_TRUE (cancelled);
    EXPECT_EQ (lyric.getNumChildren(), 0);
}
