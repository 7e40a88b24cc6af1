/*
 * Looks up a text on its own thread: the primary query, then the fallback if that found nothing.
 * Each request is read into a bounded buffer, parsed as XML and reduced to the first address,
 * which must lie on the expected host. Queries and results are plain fields without a lock, so set
 * the queries before the thread starts and read the results after it has ended. The test overrides
 * alone are guarded, by a mutex or an atomic.
 */
#include "library/WebSearchApi.h"

#include "core/SafeXmlReader.h"
#include "core/WebStreamWatchdog.h"
#include "core/ServiceAddress.h"

#include <atomic>
#include <mutex>
#include <regex>

namespace
{
const juce::String serviceAddress { "https://en.wikipedia.org" };
const juce::String articleHost { "en.wikipedia.org" };

std::mutex addressLock;
juce::String addressOverride, articleHostOverride;
std::atomic<int> timeoutOverrideMs { 0 };

// The search goes on behind the inserted text, so a replacement may contain what is searched for
// without looping. It also makes this a single pass, in which four blanks become two.
void replaceAll (std::string& text, const std::string& what, const std::string& with)
{
    for (auto pos = text.find (what); pos != std::string::npos; pos = text.find (what, pos + with.size()))
        text.replace (pos, what.size(), with);
}
} // namespace

WebSearchApi::WebSearchApi() : juce::Thread ("web-search") {}

WebSearchApi::~WebSearchApi()
{
    // A request ends by itself within its time-outs; the thread is waited for,
    // never killed inside the network library.
    if (isThreadRunning())
        stopThread (3 * connectionTimeoutMs);
}

juce::String WebSearchApi::getServiceAddress()
{
    const std::scoped_lock lock (addressLock);
    return addressOverride.isNotEmpty() ? addressOverride : serviceAddress;
}

juce::String WebSearchApi::getArticleHost()
{
    const std::scoped_lock lock (addressLock);
    // Tests the address and not the host override, so both getters switch on the same condition.
    return addressOverride.isNotEmpty() ? articleHostOverride : articleHost;
}

bool WebSearchApi::setServiceAddressForTests (const juce::String& address, const juce::String& host)
{
    if (address.isNotEmpty() && (! ServiceAddress::isLoopbackHttp (address) || host.isEmpty()))
        return false;
    const std::scoped_lock lock (addressLock);
    // Trailing slashes go because getRequestUrl appends a path that starts with one.
    addressOverride = address.trimCharactersAtEnd ("/");
    articleHostOverride = address.isEmpty() ? juce::String() : host;
    return true;
}

void WebSearchApi::setConnectionTimeoutForTests (int milliseconds) { timeoutOverrideMs = juce::jmax (0, milliseconds); }

juce::URL WebSearchApi::getRequestUrl (const juce::String& text)
{
    return juce::URL (getServiceAddress() + "/w/api.php")
        .withParameter ("action", "opensearch")
        .withParameter ("search", text)
        .withParameter ("limit", "1")
        .withParameter ("namespace", "0")
        .withParameter ("format", "xml");
}

void WebSearchApi::run()
{
    resultUrl = findFirstResultUrl (primaryQuery);
    if (resultUrl.isEmpty() && ! threadShouldExit())
        resultUrl = findFirstResultUrl (fallbackQuery);
}

juce::String WebSearchApi::findFirstResultUrl (const juce::String& text)
{
    const auto timeout = timeoutOverrideMs.load() > 0 ? timeoutOverrideMs.load() : connectionTimeoutMs;
    juce::WebInputStream stream (getRequestUrl (text), false);
    // With no redirects followed, a redirect reply is not chased to another address.
    stream.withConnectionTimeout (timeout).withNumRedirectsToFollow (0);
    // A server sending a few bytes a second would hold a read for minutes.
    WebStreamWatchdog watchdog (stream, 3 * timeout, [this] { return threadShouldExit(); });
    const bool connected = stream.connect (nullptr);
    statusCode = stream.getStatusCode();

    if (threadShouldExit())
        return {};

    juce::HeapBlock<char> buffer (replyBufferBytes);
    int bytesRead = 0;
    if (connected)
    {
        const auto announced = stream.getTotalLength();
        while (! stream.isExhausted() && ! stream.isError() && bytesRead < replyBufferBytes && ! threadShouldExit())
        {
            auto want = (juce::int64) (replyBufferBytes - bytesRead);
            // An announced length caps each read: with 1200 bytes announced and 1000 read, 200 are
            // asked for, then want is 0 and the loop ends without waiting for more. A negative
            // length means it is unknown.
            if (announced >= 0)
                want = juce::jmin (want, announced - bytesRead);
            if (want <= 0)
                break;
            const int got = stream.read (buffer.get() + bytesRead, (int) want);
            if (got <= 0)
                break;
            bytesRead += got;
        }
    }

    // Bounded by what was read: a full buffer has no terminator of its own.
    int length = 0;
    while (length < bytesRead && buffer[length] != 0)
        ++length;
    const auto reply = juce::String::fromUTF8 (buffer.get(), length);

    const auto root = SafeXmlReader::parse (reply);
    // A reply that is no XML, or has another root such as an HTML error page, counts as finding
    // nothing, which lets run() try the fallback.
    if (root == nullptr || root->getTagName() != "SearchSuggestion")
        return {};

    for (auto* section : root->getChildIterator())
    {
        if (section->getTagName() != "Section")
            continue;
        for (auto* item : section->getChildIterator())
        {
            if (item->getTagName() != "Item")
                continue;
            for (auto* child : item->getChildIterator())
            {
                if (child->getTagName() != "Url")
                    continue;
                // A reply names what gets opened: only an article page of the
                // encyclopedia itself is taken.
                const auto address = child->getAllSubText();
                // The first Url decides: when it is refused the result is empty, and no later
                // entry is tried.
                return ServiceAddress::isHttpsOnHost (address, getArticleHost()) ? address : juce::String();
            }
        }
    }
    return {};
}

std::string cleanTitleForSearch (const std::string& input)
{
    auto text = input;
    replaceAll (text, "_", " ");
    replaceAll (text, "-", " ");
    // Both patterns are greedy and reach from the first opening to the last closing bracket: "One
    // (a) Two (b)" leaves "One ", trimmed below.
    text = std::regex_replace (text, std::regex ("\\[.*\\]"), "");
    text = std::regex_replace (text, std::regex ("\\(.*\\)"), "");
    replaceAll (text, ",", " ");
    replaceAll (text, "  ", " ");

    const char* blanks = " \t\n";
    const auto first = text.find_first_not_of (blanks);
    // Without this, substr would throw for a text of blanks only.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of (blanks);
    return text.substr (first, last - first + 1);
}
