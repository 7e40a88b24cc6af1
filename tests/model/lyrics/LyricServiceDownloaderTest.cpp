/*
 * Runs the lyric downloader against loopback HTTP servers and checks the request it sends, the
 * result it reports and how soon it gives up. Where no stop or deadline is involved, a test calls
 * download(), which sets the service address, runs the downloader on the calling thread and
 * returns the Outcome its callback filled. The tests that need shouldStop or deadlineMs build the
 * downloader themselves, because those members must be set before it runs. The service address and
 * the time until which requests are blocked are static, so they outlast a single downloader and
 * the fixture resets them between tests.
 */
#include "lyrics/LyricServiceDownloader.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
    // Collects one downloader's result. The starting type is Error, so a callback that never ran
    // looks like a failure with an empty message; checking the message or the call count tells the
    // two apart.
    struct Outcome
    {
        LyricType type = LyricType::Error;
        juce::String lyrics, message;
        int calls = 0;

        // The downloader's callback, recording what it hands over.
        auto recorder()
        {
            // The lambda keeps a pointer to this Outcome, so the Outcome must be declared before
            // the downloader and must not move while it runs.
            return [this] (LyricType t, const juce::String& l, const juce::String& m) {
                type = t;
                lyrics = l;
                message = m;
                ++calls;
            };
        }
    };

    // Points the service at a loopback server for one test and clears the rate limit.
    struct ServiceFixture : ::testing::Test
    {
        // Zero lies before the current time, so no block is in force. The value is static and
        // would otherwise carry over from an earlier test in the same process.
        void SetUp() override { LyricServiceDownloader::lyricServiceBlockedUntilMs = 0; }
        void TearDown() override
        {
            // An empty address puts the real service address back, which the last test here relies
            // on when it reads the address without this fixture.
            LyricServiceDownloader::setServiceAddressForTests ({});
            LyricServiceDownloader::lyricServiceBlockedUntilMs = 0;
        }

        // Makes a fresh downloader for each call but leaves the static block in place, so a second
        // call within one test still feels a 429 that the first one received.
        Outcome download (const juce::String& base, juce::String title = "Song", juce::String artist = "Band",
                          juce::String album = "Album", float duration = 215.5f)
        {
            EXPECT_TRUE (LyricServiceDownloader::setServiceAddressForTests (base));
            Outcome out;
            LyricServiceDownloader downloader (
                out.recorder(),
                title, artist, album, duration);
            // Shortens the pause before a not-found result is asked for again, which keeps the
            // cases with two requests quick.
            downloader.retryDelayMs = 20;
            // Called directly rather than through startThread(), so the callback has to run before
            // run() returns for the returned Outcome to be filled.
            downloader.run();
            return out;
        }
    };

    // Holds both kinds of lyrics, so a Synced result from it also shows that synced lyrics are
    // preferred to plain ones.
    const std::string synced = R"({"trackName":"Song","syncedLyrics":"[00:01.00]Hi","plainLyrics":"Hi"})";
}

TEST_F (ServiceFixture, TheRequestAsksForTheSongWithItsHeaders)
{
    LocalHttpServer server ([] (const LocalHttpServer::Request&) { return LocalHttpServer::reply (200, synced); });
    // The values contain characters that would break the query if sent raw: the slash must become
    // %2F and the ampersand %26, since a bare ampersand would end the artist value and start a new
    // parameter.
    const auto out = download (server.getBaseAddress(), "My Song/1", "A & B", "Best Of", 215.5f);
    EXPECT_EQ (out.type, LyricType::Synced);
    EXPECT_EQ (out.lyrics, "[00:01.00]Hi");
    EXPECT_EQ (out.calls, 1);

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    // The whole line is compared, so the order of the parameters counts too. 215.5 has an exact
    // float value and therefore prints without stray digits.
    EXPECT_EQ (requests[0].requestLine,
               "GET /api/get?track_name=My%20Song%2F1&album_name=Best%20Of&artist_name=A%20%26%20B&duration=215.5 HTTP/1.1");
    EXPECT_EQ (requests[0].header ("Accept"), "application/json");
    EXPECT_EQ (requests[0].header ("User-Agent"), "Tune Forge 5 v5.0.03 (https://www.corvanesound.com)");

    // Empty values and a zero duration are left out of the query.
    download (server.getBaseAddress(), "Song", "Band", "", 0.0f);
    // The server has recorded two requests by now, so the newest is taken from the back.
    EXPECT_EQ (server.getRequests().back().requestLine, "GET /api/get?track_name=Song&artist_name=Band HTTP/1.1");
}

// Feeds one canned reply per case and checks type, lyrics and message together, so a failure can't
// pass with the wrong text or leave lyrics behind.
TEST_F (ServiceFixture, EveryReplyGivesItsResult)
{
    struct Case
    {
        const char* name;
        // The complete raw response, so a case can also send headers that don't agree with its
        // body.
        std::string reply;
        LyricType type;
        const char* lyrics;
        const char* message;
    };
    // 2 * 1024 * 1024 + 1 bytes, one more than 2 MiB. One case announces this size in its header
    // and another sends it without a length, so both the header and the bytes received have to be
    // checked.
    const std::string big (2097153, ' ');
    // In the array case the first element has no lyrics and is passed over; the second has plain
    // lyrics and wins, although the third has synced ones. A missing trackName counts as not
    // found, while one of the wrong type makes the response invalid. The case cut short promises
    // 100 bytes and sends 12, which must be reported as a failed download rather than as bad JSON.
    const Case cases[] = {
        { "synced wins", LocalHttpServer::reply (200, synced), LyricType::Synced, "[00:01.00]Hi", "" },
        { "plain", LocalHttpServer::reply (200, R"({"trackName":"S","syncedLyrics":null,"plainLyrics":"la\nla"})"),
          LyricType::Plain, "la\nla", "" },
        { "array: first element with lyrics",
          LocalHttpServer::reply (200, R"([{"trackName":"S"},{"trackName":"T","plainLyrics":"p"},{"trackName":"U","syncedLyrics":"[00:01.00]s"}])"),
          LyricType::Plain, "p", "" },
        { "no trackName", LocalHttpServer::reply (200, R"({"syncedLyrics":"[00:01.00]x"})"), LyricType::NotFound, "", "" },
        { "neither lyric", LocalHttpServer::reply (200, R"({"trackName":"S","syncedLyrics":null,"plainLyrics":null})"),
          LyricType::NotFound, "", "" },
        { "other JSON", LocalHttpServer::reply (200, "42"), LyricType::NotFound, "", "" },
        { "trackName not a text", LocalHttpServer::reply (200, R"({"trackName":7,"syncedLyrics":"x"})"), LyricType::Error, "",
          "The lyric service returned an invalid response. Please try again later." },
        { "invalid JSON", LocalHttpServer::reply (200, "{\"trackName\":"), LyricType::Error, "",
          "The lyric service returned an invalid response. Please try again later." },
        { "not UTF-8", LocalHttpServer::reply (200, "{\"trackName\":\"S\",\"plainLyrics\":\"\xff\xfe\"}"), LyricType::Error, "",
          "The lyric service returned an invalid response. Please try again later." },
        { "empty", LocalHttpServer::reply (200, ""), LyricType::Error, "",
          "The lyric service returned an empty response. Please try again later." },
        { "announced too large", "HTTP/1.1 200 OK\r\nContent-Length: 2097153\r\nConnection: close\r\n\r\n{}", LyricType::Error, "",
          "The lyric service returned an unexpectedly large response." },
        { "too large without a length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big, LyricType::Error, "",
          "The lyric service returned an unexpectedly large response." },
        { "cut short", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n{\"trackName\"", LyricType::Error, "",
          "Failed attempting to download lyric." },
        { "400", LocalHttpServer::reply (400, "{}"), LyricType::Error, "", "The lyric service could not process the song information." },
        { "500", LocalHttpServer::reply (500, "{}"), LyricType::Error, "",
          "The lyric service is temporarily unavailable. Please try again later." },
        { "503", LocalHttpServer::reply (503, "{}"), LyricType::Error, "",
          "The lyric service is temporarily unavailable. Please try again later." },
        { "redirect not followed", LocalHttpServer::reply (301, "", "Location: http://127.0.0.1:1/elsewhere\r\n"),
          LyricType::Error, "", "Unable to download lyrics from the lyric service. Please try again later." },
    };
    for (const auto& c : cases)
    {
        // A new server for each case starts its request count at zero. It answers with the bytes
        // of the case, which outlives it.
        LocalHttpServer server ([&c] (const LocalHttpServer::Request&) { return c.reply; });
        const auto out = download (server.getBaseAddress());
        EXPECT_EQ (out.type, c.type) << c.name;
        EXPECT_EQ (out.lyrics, c.lyrics) << c.name;
        EXPECT_EQ (out.message, c.message) << c.name;
        // A not-found result is asked for a second time and so costs two requests, even when it
        // came with status 200. Lyrics and errors end after the first.
        EXPECT_EQ (server.getRequestCount(), c.type == LyricType::NotFound ? 2 : 1) << c.name;
    }
}

TEST_F (ServiceFixture, NotFoundIsAskedOnceMoreAndTheSecondAnswerCounts)
{
    int served = 0;
    LocalHttpServer server ([&served] (const LocalHttpServer::Request&) {
        // The first request gets a 404 and the second the lyrics, so the result must come from the
        // second answer.
        return ++served == 1 ? LocalHttpServer::reply (404, "{}") : LocalHttpServer::reply (200, synced);
    });
    const auto out = download (server.getBaseAddress());
    EXPECT_EQ (out.type, LyricType::Synced);
    EXPECT_EQ (server.getRequestCount(), 2);

    // With a 404 each time the downloader stops after two requests. The message stays empty
    // because not found is an answer, not an error.
    LocalHttpServer missing ([] (const LocalHttpServer::Request&) { return LocalHttpServer::reply (404, "{}"); });
    const auto none = download (missing.getBaseAddress());
    EXPECT_EQ (none.type, LyricType::NotFound);
    EXPECT_EQ (none.message, "");
    EXPECT_EQ (missing.getRequestCount(), 2);
}

// A 429 sets a static time before which further requests are refused locally. The test checks the
// length of the block, the message and that the server isn't contacted again.
TEST_F (ServiceFixture, ATooManyRequestsReplyBlocksLaterRequests)
{
    struct Case
    {
        const char* header;
        int seconds;
    };
    // The header name matches in any case and spaces around the number are ignored. Zero, a
    // fraction, text and a missing header fall back to 60 seconds.
    const Case cases[] = { { "Retry-After: 5\r\n", 5 }, { "retry-after:  1 \r\n", 1 }, { "Retry-After: 0\r\n", 60 },
                           { "Retry-After: 2.5\r\n", 60 }, { "Retry-After: abc\r\n", 60 }, { "", 60 } };
    for (const auto& c : cases)
    {
        // Lifts the block the previous case left; without this the download would be refused
        // before reaching the new server, and the count of one request would fail.
        LyricServiceDownloader::lyricServiceBlockedUntilMs = 0;
        LocalHttpServer server ([&c] (const LocalHttpServer::Request&) { return LocalHttpServer::reply (429, "{}", c.header); });
        // Taken before the request so the end of the block can be bracketed. For 5 seconds it must
        // lie between this time plus 5000 ms and the time after the download plus 5000 ms.
        const auto before = juce::Time::currentTimeMillis();
        const auto out = download (server.getBaseAddress());
        EXPECT_EQ (out.type, LyricType::Error) << c.header;
        EXPECT_EQ (out.message, LyricServiceDownloader::formatRateLimitMessage (c.seconds)) << c.header;
        EXPECT_EQ (server.getRequestCount(), 1) << c.header;   // not retried
        const auto until = LyricServiceDownloader::lyricServiceBlockedUntilMs.load();
        EXPECT_GE (until, before + c.seconds * 1000) << c.header;
        EXPECT_LE (until, juce::Time::currentTimeMillis() + c.seconds * 1000) << c.header;

        // The next request is refused without reaching the server.
        const auto blocked = download (server.getBaseAddress());
        EXPECT_EQ (blocked.type, LyricType::Error);
        // Only the start of the text is compared, because the seconds left depend on how long the
        // first download took.
        EXPECT_TRUE (blocked.message.startsWith ("The lyric service is temporarily limiting requests. Please try again in "));
        EXPECT_EQ (server.getRequestCount(), 1);
    }

    // The block only grows.
    LyricServiceDownloader::lyricServiceBlockedUntilMs = juce::Time::currentTimeMillis() + 100000;
    const auto later = LyricServiceDownloader::lyricServiceBlockedUntilMs.load();
    LocalHttpServer server ([] (const LocalHttpServer::Request&) { return LocalHttpServer::reply (429, "{}", "Retry-After: 1\r\n"); });
    const auto out = download (server.getBaseAddress());
    // Slightly less than 100000 ms remain when the message is built, yet it must say 100 seconds;
    // cutting off the fraction would give 99.
    EXPECT_EQ (out.message, LyricServiceDownloader::formatRateLimitMessage (100));
    EXPECT_EQ (LyricServiceDownloader::lyricServiceBlockedUntilMs.load(), later);

    // One second takes the singular form.
    EXPECT_EQ (LyricServiceDownloader::formatRateLimitMessage (1),
               "The lyric service is temporarily limiting requests. Please try again in 1 second.");
    EXPECT_EQ (LyricServiceDownloader::formatRateLimitMessage (30),
               "The lyric service is temporarily limiting requests. Please try again in 30 seconds.");
}

TEST_F (ServiceFixture, NoServerMeansNoConnection)
{
    // Nothing listens on this port, so the connection itself fails and no HTTP status is ever
    // received.
    const auto out = download ("http://127.0.0.1:" + juce::String (LocalHttpServer::findClosedPort()));
    EXPECT_EQ (out.type, LyricType::Error);
    EXPECT_EQ (out.message, "Unable to connect to the lyric service. Please check your connection and try again.");
}

TEST_F (ServiceFixture, AStopRequestEndsTheDownloadAsCanceled)
{
    LocalHttpServer server ([] (const LocalHttpServer::Request&) { return LocalHttpServer::reply (200, synced); });
    ASSERT_TRUE (LyricServiceDownloader::setServiceAddressForTests (server.getBaseAddress()));
    Outcome out;
    LyricServiceDownloader downloader (out.recorder(), "Song", "Band", "Album", 100.0f);
    // The stop is requested from the start while the server has good lyrics ready, so the canceled
    // message can only come from the stop check.
    downloader.shouldStop = [] { return true; };
    downloader.run();
    EXPECT_EQ (out.type, LyricType::Error);
    EXPECT_EQ (out.message, "Downloading of lyric canceled.");
    EXPECT_EQ (out.lyrics, "");
}

// A server that sends 200 bytes a second: each read of a 32 KB piece took
// 160 s, so neither a stop nor any deadline ended the download for minutes.
TEST_F (ServiceFixture, ADribblingServerIsCutOffAtTheDeadline)
{
    // 40000 letters at 200 bytes a second would take 200 seconds, so the test can end in time only
    // if the download is cut off.
    const auto body = "{\"trackName\":\"Song\",\"plainLyrics\":\"" + std::string (40000, 'a') + "\"}";
    LocalHttpServer server ([&body] (const LocalHttpServer::Request&) { return LocalHttpServer::reply (200, body); }, 200);
    ASSERT_TRUE (LyricServiceDownloader::setServiceAddressForTests (server.getBaseAddress()));
    Outcome out;
    LyricServiceDownloader downloader (out.recorder(), "Song", "Band", "Album", 100.0f);
    downloader.deadlineMs = 1500;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    downloader.run();
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    EXPECT_EQ (out.type, LyricType::Error);
    EXPECT_EQ (out.message, "The lyric service took too long to answer. Please try again later.");
    // Ten times the 1.5 second deadline, which leaves room for a slow machine but is far below the
    // 200 seconds of the full body.
    EXPECT_LT (seconds, 15.0) << "the deadline was not kept";
}

TEST_F (ServiceFixture, AStopEndsADribblingDownloadAtOnce)
{
    const auto body = "{\"trackName\":\"Song\",\"plainLyrics\":\"" + std::string (40000, 'a') + "\"}";
    LocalHttpServer server ([&body] (const LocalHttpServer::Request&) { return LocalHttpServer::reply (200, body); }, 200);
    ASSERT_TRUE (LyricServiceDownloader::setServiceAddressForTests (server.getBaseAddress()));
    Outcome out;
    // Set by the test thread and read by the downloader's thread, hence atomic. The variables the
    // callbacks use are declared before the downloader, so they are destroyed after it.
    std::atomic<bool> stop { false };
    std::atomic<double> stoppedAt { 0.0 }, endedAt { 0.0 };
    // Does what recorder() does and also notes the time, so the delay is measured up to the
    // callback and not up to the end of the thread.
    LyricServiceDownloader downloader ([&] (LyricType t, const juce::String& l, const juce::String& m) {
        out.type = t;
        out.lyrics = l;
        out.message = m;
        endedAt = juce::Time::getMillisecondCounterHiRes();
    }, "Song", "Band", "Album", 100.0f);
    downloader.shouldStop = [&stop] { return stop.load(); };
    // This test needs a real thread, since the stop has to arrive while the download is busy
    // reading.
    downloader.startThread();
    // Well into the body.
    for (int i = 0; i < 100 && server.getRequestCount() == 0; ++i)
        juce::Thread::sleep (20);
    // The loop above waits up to 2 seconds for the request to arrive. After another 1.5 seconds
    // about 300 bytes have been sent, so the stop falls in the middle of the body.
    juce::Thread::sleep (1500);
    // Noted before the flag is set, so the measured delay includes the whole reaction to the stop.
    stoppedAt = juce::Time::getMillisecondCounterHiRes();
    stop = true;
    // The plain fields of the Outcome are written on the other thread, so they may be read only
    // once it has ended.
    EXPECT_TRUE (downloader.waitForThreadToExit (20000));
    EXPECT_EQ (out.type, LyricType::Error);
    EXPECT_EQ (out.message, "Downloading of lyric canceled.");
    EXPECT_LT ((endedAt - stoppedAt) / 1000.0, 5.0) << "the stop was not honoured promptly";
}

// Uses no fixture, so it has to restore the service address itself.
TEST (LyricServiceDownloader, OnlyTestsCanMoveTheServiceAndOnlyToLoopback)
{
    const auto service = LyricServiceDownloader::getServiceAddress();
    EXPECT_TRUE (service.startsWith ("https://"));
    for (const auto* address : { "http://example.com:80", "https://127.0.0.1:8080", "http://127.0.0.1.example.com:80",
                                 "http://127.0.0.1:80@example.com", "ftp://127.0.0.1:21", "http://10.0.0.1:80" })
    {
        EXPECT_FALSE (LyricServiceDownloader::setServiceAddressForTests (address)) << address;
        // A refused address must leave the current one as it was.
        EXPECT_EQ (LyricServiceDownloader::getServiceAddress(), service) << address;
    }
    // The trailing slash is dropped, so a path that begins with a slash can be appended directly.
    EXPECT_TRUE (LyricServiceDownloader::setServiceAddressForTests ("http://127.0.0.1:8080/"));
    EXPECT_EQ (LyricServiceDownloader::getServiceAddress(), "http://127.0.0.1:8080");
    EXPECT_TRUE (LyricServiceDownloader::setServiceAddressForTests ({}));
    EXPECT_EQ (LyricServiceDownloader::getServiceAddress(), service);
}
