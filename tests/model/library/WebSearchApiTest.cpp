/*
 * Tests the web search and the title cleaning that goes with it against small HTTP servers on this
 * machine. A search sends its primary text, reads the XML reply for an article link, and sends the
 * fallback text if there was none. The service address and the time-out are static settings shared
 * by all searches, so the fixture puts them back after each test. Servers record their requests,
 * which lets the tests check what was sent as well as what came back.
 */
#include "library/WebSearchApi.h"

#include "core/ServiceAddress.h"
#include "support/LocalHttpServer.h"
#include "support/NestedXml.h"

#include <gtest/gtest.h>

namespace
{
// Links in the replies must be on this host to be taken, although the server itself runs on a
// local address.
const juce::String articleHost { "enc.test" };

// A reply with a single item. The link is inserted as it is, so a caller must escape what XML does
// not allow.
std::string suggestion (const std::string& url)
{
    return "<?xml version=\"1.0\"?><SearchSuggestion version=\"2.0\"><Query>q</Query><Section><Item>"
           "<Text>T</Text><Url>" + url + "</Url></Item></Section></SearchSuggestion>";
}

// The decoded "search" value of a recorded request line.
juce::String searchedText (const LocalHttpServer::Request& request)
{
    // A request line has the form "GET target HTTP/1.1", so the target lies between the first and
    // second blank. The pairs are split before decoding, so an unescaped ampersand in the text
    // would show up as a shortened value.
    const auto target = request.requestLine.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
    for (const auto& pair : juce::StringArray::fromTokens (target.fromFirstOccurrenceOf ("?", false, false), "&", {}))
        if (pair.startsWith ("search="))
            return juce::URL::removeEscapeChars (pair.fromFirstOccurrenceOf ("=", false, false).replace ("+", " "));
    return "<none>";
}

// Tests that use this fixture must call point, or set the address themselves, before they search.
class WebSearch : public ::testing::Test
{
protected:
    void point (const LocalHttpServer& server)
    {
        ASSERT_TRUE (WebSearchApi::setServiceAddressForTests (server.getBaseAddress(), articleHost));
    }
    void TearDown() override
    {
        // Two empty values bring back the built-in address and article host.
        WebSearchApi::setServiceAddressForTests ({}, {});
        WebSearchApi::setConnectionTimeoutForTests (0);
    }

    // Calls run directly on the test's thread, so the result is complete when it returns. An empty
    // string means that neither query gave a link.
    juce::String search (const juce::String& primary, const juce::String& fallback)
    {
        WebSearchApi api;
        api.primaryQuery = primary;
        api.fallbackQuery = fallback;
        api.run();
        return api.resultUrl;
    }
};
} // namespace

TEST_F (WebSearch, RequestAsksForOneArticleInXmlWithTheTextEncoded)
{
    LocalHttpServer server ([] (const LocalHttpServer::Request&) {
        return LocalHttpServer::reply (200, suggestion ("https://enc.test/wiki/Morning_Tide"));
    });
    point (server);

    EXPECT_EQ (search ("Morning Tide Harbour Lights song", "Morning Tide"), "https://enc.test/wiki/Morning_Tide");

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1u); // a hit needs no fallback
    EXPECT_TRUE (requests[0].requestLine.startsWith (
        "GET /w/api.php?action=opensearch&search=Morning%20Tide%20Harbour%20Lights%20song&limit=1&namespace=0&format=xml "))
        << requests[0].requestLine;

    // UTF-8 and reserved characters survive the round trip.
    WebSearchApi api;
    // Asks directly, without the fallback step, so the last recorded request is this one. The
    // ampersand, equals and percent signs would break the query string if they were sent
    // unescaped.
    api.findFirstResultUrl (juce::CharPointer_UTF8 ("Caf\xc3\xa9 & Co = 100%?"));
    EXPECT_EQ (searchedText (server.getRequests().back()), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 & Co = 100%?")));
}

// Every reply has status 200, so only its content can make it fail. Each case must lead to exactly
// two requests, the primary text first and the fallback second.
TEST_F (WebSearch, RepliesWithoutAnArticleFallBackAndThenGiveNothing)
{
    struct Case
    {
        const char* name;
        std::string body;
    };
    // In the last case 40000 filler characters push the item past the end of the 32 KB buffer, so
    // a link that would otherwise be accepted is never seen.
    const std::vector<Case> cases {
        { "no item", "<SearchSuggestion><Section/></SearchSuggestion>" },
        { "empty body", "" },
        { "not XML", "<<<this is not xml" },
        { "nested behind an apostrophe",
          nestedXmlBehindApostrophe ("<SearchSuggestion><Section><Item><Url>https://enc.test/a</Url></Item>", "</Section></SearchSuggestion>", 10000)
              .toStdString() },
        { "other root", "<Suggestions><Section><Item><Url>https://enc.test/a</Url></Item></Section></Suggestions>" },
        { "Url outside an item", "<SearchSuggestion><Url>https://enc.test/a</Url><Section><Url>https://enc.test/b</Url></Section></SearchSuggestion>" },
        { "longer than the buffer", "<SearchSuggestion><Query>" + std::string (40000, 'x') + "</Query>"
                                     "<Section><Item><Url>https://enc.test/a</Url></Item></Section></SearchSuggestion>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LocalHttpServer server ([&c] (const LocalHttpServer::Request&) { return LocalHttpServer::reply (200, c.body); });
        point (server);
        EXPECT_EQ (search ("A song", "A"), "");
        const auto requests = server.getRequests();
        ASSERT_EQ (requests.size(), 2u);
        EXPECT_EQ (searchedText (requests[0]), "A song");
        EXPECT_EQ (searchedText (requests[1]), "A");
    }
}

// The first request gets an empty section and the second gets two items, so the result shows both
// that the fallback ran and that the earlier item is chosen.
TEST_F (WebSearch, TheFallbackHitAndTheFirstOfSeveralItemsWin)
{
    int served = 0;
    LocalHttpServer server ([&served] (const LocalHttpServer::Request&) {
        if (++served == 1)
            return LocalHttpServer::reply (200, "<SearchSuggestion><Section/></SearchSuggestion>");
        return LocalHttpServer::reply (200, "<SearchSuggestion><Section><Item><Url>https://enc.test/first</Url></Item>"
                                            "<Item><Url>https://enc.test/second</Url></Item></Section></SearchSuggestion>");
    });
    point (server);
    EXPECT_EQ (search ("x y", "x"), "https://enc.test/first");
    EXPECT_EQ (served, 2);
}

TEST_F (WebSearch, AZeroByteEndsTheReplyText)
{
    auto body = suggestion ("https://enc.test/a");
    body.insert (body.find ("</Url>"), std::string ("\0junk", 5));
    LocalHttpServer server ([&body] (const LocalHttpServer::Request&) { return LocalHttpServer::reply (200, body); });
    point (server);
    EXPECT_EQ (search ("a", "a"), ""); // the document is cut before it closes
}

// The link must use https and name exactly the article host, with no user part or port. Blanks,
// quotes, backslashes, backticks and dollar signs rule it out as well. A rejected link counts as
// no result, not as an error.
TEST_F (WebSearch, OnlyHttpsArticlesOfTheEncyclopediaAreTaken)
{
    const char* hostile[] = {
        "file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "http://enc.test/a", "https://other.test/x",
        "https://enc.test.other.test/x", "https://user@enc.test/x", "https://enc.test:8443/x", "https://enc.test/$(id)",
        "https://enc.test/`id`", "https://enc.test/a\"b", "https://enc.test/a'b", "https://enc.test/a b",
        "https://enc.test/a\nb", "https://enc.test/a\\b", "",
    };
    for (auto* address : hostile)
    {
        SCOPED_TRACE (address);
        LocalHttpServer server ([address] (const LocalHttpServer::Request&) {
            return LocalHttpServer::reply (200, suggestion (juce::String (address).replace ("&", "&amp;").toStdString()));
        });
        point (server);
        EXPECT_EQ (search ("q", "q"), "");
    }
    // The counterpart to the list: the host is compared without regard to case, and brackets, a
    // query and a fragment are allowed.
    EXPECT_TRUE (ServiceAddress::isHttpsOnHost ("https://ENC.test/wiki/A_(b)?x=1#c", "enc.test"));
}

TEST_F (WebSearch, NoConnectionAndAStalledServerGiveNothingWithinTheTimeOut)
{
    // Nothing listens on this port, so both queries fail to connect.
    ASSERT_TRUE (WebSearchApi::setServiceAddressForTests (
        "http://127.0.0.1:" + juce::String (LocalHttpServer::findClosedPort()), articleHost));
    EXPECT_EQ (search ("a b", "a"), "");

    // The limit of 1000 ms runs out well before the server answers at 4000 ms. That late reply
    // holds an acceptable link, so an empty result shows that the search gave up.
    WebSearchApi::setConnectionTimeoutForTests (1000);
    LocalHttpServer stalled ([] (const LocalHttpServer::Request&) {
        juce::Thread::sleep (4000);
        return LocalHttpServer::reply (200, suggestion ("https://enc.test/late"));
    });
    point (stalled);
    WebSearchApi api;
    EXPECT_EQ (api.findFirstResultUrl ("a"), "");
}

// 200 bytes a second: a read of the 32 KB reply buffer took 160 s, and the
// search thread outlived the window that waited for it.
TEST_F (WebSearch, ADribblingServerIsCutOffAtThreeTimesTheTimeOut)
{
    // Three times 500 ms is 1.5 s, while the whole body of about 30000 bytes would take some 150 s
    // at 200 bytes a second. The bound of 15 s lies clearly between the two.
    WebSearchApi::setConnectionTimeoutForTests (500);
    const auto body = "<SearchSuggestion><Query>" + std::string (30000, 'x') + "</Query></SearchSuggestion>";
    LocalHttpServer slow ([&body] (const LocalHttpServer::Request&) { return LocalHttpServer::reply (200, body); }, 200);
    point (slow);
    WebSearchApi api;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // The body holds no link in any case, so the elapsed time below is the real check.
    EXPECT_EQ (api.findFirstResultUrl ("a"), "");
    EXPECT_LT ((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0, 15.0);
}

TEST_F (WebSearch, RedirectsAreNotFollowed)
{
    int served = 0;
    // Declared before the server that redirects to it, so it is still there while that server
    // answers. Its reply would be accepted, so a followed redirect would change both the result
    // and the count.
    LocalHttpServer target ([&served] (const LocalHttpServer::Request&) {
        ++served;
        return LocalHttpServer::reply (200, suggestion ("https://enc.test/moved"));
    });
    LocalHttpServer server ([&target] (const LocalHttpServer::Request&) {
        return LocalHttpServer::reply (302, "", "Location: " + target.getBaseAddress().toStdString() + "/w/api.php\r\n");
    });
    point (server);
    EXPECT_EQ (search ("a", "a"), "");
    EXPECT_EQ (served, 0);
}

// Runs without the fixture, so it has to restore the address itself at the end. A refused call
// returns false and leaves the address in use unchanged.
TEST (WebSearchAddress, OnlyTestsMoveTheServiceAndOnlyToLoopback)
{
    EXPECT_EQ (WebSearchApi::getServiceAddress(), "https://en.wikipedia.org");
    // The third address begins with the loopback number but names another host, so a comparison of
    // the beginning alone would not do.
    for (auto* address : { "https://evil.test", "http://example.test:80", "http://127.0.0.1.evil.test", "ftp://127.0.0.1" })
    {
        EXPECT_FALSE (WebSearchApi::setServiceAddressForTests (address, "enc.test")) << address;
        EXPECT_EQ (WebSearchApi::getServiceAddress(), "https://en.wikipedia.org");
    }
    // A loopback address without an article host is refused too; the two are set together or
    // cleared together.
    EXPECT_FALSE (WebSearchApi::setServiceAddressForTests ("http://127.0.0.1:9", {}));
    EXPECT_TRUE (WebSearchApi::setServiceAddressForTests ("http://localhost:9/", "enc.test"));
    // The trailing slash is dropped, so that adding "/w/api.php" does not give a double slash.
    EXPECT_EQ (WebSearchApi::getServiceAddress(), "http://localhost:9");
    EXPECT_TRUE (WebSearchApi::setServiceAddressForTests ({}, {}));
    EXPECT_EQ (WebSearchApi::getArticleHost(), "en.wikipedia.org");
}

// Text between two bracketed parts goes with them: "Song (a) b (c)" leaves only "Song". Hyphens
// and underscores become blanks, and pairs of blanks are then halved in a single pass. So " - "
// turns into three blanks and ends as two, and four blanks also end as two.
TEST (CleanTitleForSearch, DecorationsGoAndBlanksShrinkOnce)
{
    const std::pair<const char*, const char*> cases[] = {
        { "Morning Tide (Live 1999)", "Morning Tide" },
        { "Song [A] and [B]", "Song" },
        { "Song (a) b (c)", "Song" },
        { "Quiet Street - Remastered", "Quiet Street  Remastered" },
        { "[x]", "" },
        { "(Intro)", "" },
        { "My_Song-Title", "My Song Title" },
        { "One, Two, Three", "One Two Three" },
        { "a    b", "a  b" },
        { " \t Padded \n", "Padded" },
        { "", "" },
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ (cleanTitleForSearch (in), out) << '"' << in << '"';
}
