/*
 * Looks up lyrics for one song over HTTP and turns each outcome into a type, a text and a message
 * for the user. run() sets one deadline for the whole lookup, calls requestLyrics() up to twice
 * and hands over the result, either directly or through the message thread. requestLyrics() checks
 * the shared rate-limit block, reads the reply under a watchdog and a size limit, and passes a
 * complete body to chooseReply(). Malformed replies surface as exceptions, which run() converts to
 * errors. The block time is shared by all instances, so a limit met by one download also holds
 * back the next.
 */
#include "lyrics/LyricServiceDownloader.h"
#include "core/LogLine.h"
#include "core/ServiceAddress.h"
#include "core/WebStreamWatchdog.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <limits>
#include <mutex>

namespace
{
    const juce::String serviceAddress { "https://lyrics.corvanesound.com" };
    const juce::String userAgent { "Tune Forge 5 v5.0.03 (https://www.corvanesound.com)" };

    const juce::String canceledText { "Downloading of lyric canceled." };
    const juce::String tooLargeText { "The lyric service returned an unexpectedly large response." };
    const juce::String tooSlowText { "The lyric service took too long to answer. Please try again later." };

    std::mutex addressLock;
    juce::String addressOverride;

    // Formats with up to six significant digits and no trailing zeros, independent of the locale:
    // 183.5 gives "183.5" and 200 gives "200". A decimal comma can therefore not get into the
    // request.
    juce::String floatText (float value)
    {
        char buffer[64];
        const auto r = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::general, 6);
        return juce::String (buffer, (size_t) (r.ptr - buffer));
    }

    // Synced wins over plain within one reply object; no "trackName" means not found.
    LyricType chooseFromObject (const nlohmann::json& reply, juce::String& lyrics)
    {
        // A missing name is an ordinary "not found", but a name that is not a text makes get()
        // throw, which run() reports as an invalid response.
        if (! reply.contains ("trackName"))
            return LyricType::NotFound;
        (void) reply.at ("trackName").get<std::string>(); // must be a text; its value is not used

        for (const auto& [key, type] : { std::pair { "syncedLyrics", LyricType::Synced },
                                         std::pair { "plainLyrics", LyricType::Plain } })
        {
            // A null entry counts as absent, so a reply with null syncedLyrics and filled
            // plainLyrics yields Plain. Any other value that is not a text throws.
            if (reply.contains (key) && ! reply.at (key).is_null())
            {
                const auto text = reply.at (key).get<std::string>();
                lyrics = juce::String::fromUTF8 (text.data(), (int) text.size());
                return type;
            }
        }
        return LyricType::NotFound;
    }
}

// Wall-clock milliseconds until which requests are refused locally; 0 means no block. It is atomic
// because downloads on different threads read and raise it.
std::atomic<juce::int64> LyricServiceDownloader::lyricServiceBlockedUntilMs { 0 };

LyricServiceDownloader::LyricServiceDownloader (Callback cb, juce::String t, juce::String ar, juce::String al,
                                                float d, bool onMessageThread)
    : juce::Thread ("LyricDownloader"),
      callback (std::move (cb)),
      title (std::move (t)),
      artist (std::move (ar)),
      album (std::move (al)),
      duration (d),
      deliverOnMessageThread (onMessageThread)
{
}

LyricServiceDownloader::~LyricServiceDownloader()
{
    // Signals the thread to exit and waits up to ten seconds for it. If run() was called directly,
    // there is no thread of its own to wait for.
    stopThread (10000);
}

juce::String LyricServiceDownloader::getServiceAddress()
{
    // The lock is held until the returned copy is made, so the override cannot change halfway
    // through.
    const std::scoped_lock lock (addressLock);
    return addressOverride.isNotEmpty() ? addressOverride : serviceAddress;
}

bool LyricServiceDownloader::setServiceAddressForTests (const juce::String& address)
{
    // Only a loopback address is accepted, and a refused one leaves the current override in place.
    // An empty address passes and restores the default.
    if (address.isNotEmpty() && ! ServiceAddress::isLoopbackHttp (address))
        return false;
    const std::scoped_lock lock (addressLock);
    // Trailing slashes go because getRequestUrl() appends a path that begins with one.
    addressOverride = address.trimCharactersAtEnd ("/");
    return true;
}

// Empty tags and a duration of zero or less are left out of the query instead of being sent as
// blank values.
juce::URL LyricServiceDownloader::getRequestUrl() const
{
    juce::URL url (getServiceAddress() + "/api/get");
    if (title.isNotEmpty())
        url = url.withParameter ("track_name", title);
    if (album.isNotEmpty())
        url = url.withParameter ("album_name", album);
    if (artist.isNotEmpty())
        url = url.withParameter ("artist_name", artist);
    if (duration > 0.0f)
        url = url.withParameter ("duration", floatText (duration));
    return url;
}

juce::String LyricServiceDownloader::getRequestHeaders()
{
    return "Accept: application/json\r\nUser-Agent: " + userAgent + "\r\n";
}

juce::String LyricServiceDownloader::formatRateLimitMessage (juce::int64 seconds)
{
    return "The lyric service is temporarily limiting requests. Please try again in " + juce::String (seconds)
           + (seconds == 1 ? " second." : " seconds.");
}

bool LyricServiceDownloader::exitRequested() const
{
    // Two stop signals count: the thread's own exit flag, and the optional shouldStop, which is
    // how a caller that runs run() on its own thread cancels.
    return threadShouldExit() || (shouldStop && shouldStop());
}

void LyricServiceDownloader::raiseBlock (juce::int64 seconds)
{
    const auto now = juce::Time::currentTimeMillis();
    // Limits the seconds so that multiplying by 1000 and adding the current time cannot overflow,
    // even for the huge value that requestLyrics() passes for a very long Retry-After.
    const auto maxSeconds = (std::numeric_limits<juce::int64>::max() - now) / 1000;
    const auto until = now + juce::jmin (seconds, maxSeconds) * 1000;
    auto current = lyricServiceBlockedUntilMs.load();
    // The block only moves later: with 120 seconds left, a new 60 second limit changes nothing.
    // When another thread gets in first, the failed exchange reloads current and the comparison is
    // made again.
    while (current < until && ! lyricServiceBlockedUntilMs.compare_exchange_weak (current, until))
    {
    }
}

//==============================================================================
void LyricServiceDownloader::run()
{
    message.clear();
    // One deadline covers both requests and the pause between them, so the retry gets only the
    // time that is left.
    runEndsAtMs = juce::Time::currentTimeMillis() + deadlineMs;
    try
    {
        result = requestLyrics();
        if (result == LyricType::NotFound)
        {
            // The pause is cut to the time left before the deadline and is never negative.
            const auto pause = (int) juce::jlimit ((juce::int64) 0, (juce::int64) retryDelayMs,
                                                   runEndsAtMs - juce::Time::currentTimeMillis());
            // Waiting in slices of at most 50 ms lets a stop request take effect quickly; a pause
            // of 120 ms is waited as 50, 50 and 20.
            for (int waited = 0; waited < pause && ! exitRequested(); waited += 50)
                wait (juce::jmin (50, pause - waited));
            if (exitRequested())
            {
                result = LyricType::Error;
                message = canceledText;
            }
            else
            {
                // The second answer is final: another "not found" is delivered as it is.
                result = requestLyrics();
            }
        }
    }
    catch (const std::exception& e)
    {
        logLine ("Exception while downloading lyrics: " + juce::String (e.what()));
        result = LyricType::Error;
        lyrics.clear();
        message = "The lyric service returned an invalid response. Please try again later.";
    }
    catch (...)
    {
        logLine ("Unknown exception while downloading lyrics.");
        result = LyricType::Error;
        lyrics.clear();
        message = "An unexpected lyric download error occurred. Please try again later.";
    }

    // Text is handed over only if the last request ended with status 200; requestLyrics() and the
    // exception handlers clear lyrics, so no text from an earlier attempt remains.
    const auto delivered = statusCode == 200 ? lyrics : juce::String();
    if (! callback)
        return;
    if (! deliverOnMessageThread)
    {
        callback (result, delivered, message);
        return;
    }
    // The callback and its values are copied, so the posted call needs nothing from this object.
    // Exceptions are caught inside because run()'s own handlers are no longer active by then.
    juce::MessageManager::callAsync ([cb = callback, type = result, delivered, text = message] {
        try
        {
            cb (type, delivered, text);
        }
        catch (...)
        {
            logLine ("Exception in lyric download callback.");
        }
    });
}

LyricType LyricServiceDownloader::requestLyrics()
{
    lyrics.clear();
    const auto remaining = lyricServiceBlockedUntilMs.load() - juce::Time::currentTimeMillis();
    if (remaining > 0)
    {
        statusCode = 429;
        // Rounds up to whole seconds, so 1 ms left reads as 1 second and 1500 ms as 2, never as 0.
        message = formatRateLimitMessage ((remaining + 999) / 1000);
        return LyricType::Error;
    }

    // With false the parameters stay in the URL, making this a GET. Redirects are not followed, so
    // a 3xx status ends in the general failure message at the bottom.
    juce::WebInputStream stream (getRequestUrl(), false);
    stream.withExtraHeaders (getRequestHeaders())
        .withConnectionTimeout (connectionTimeoutMs)
        .withNumRedirectsToFollow (0);
    // Reads block until their piece is full: only the watchdog's cancel ends
    // them early, when the user stops or the deadline passes.
    const auto budget = runEndsAtMs > 0 ? (int) juce::jmax ((juce::int64) 0, runEndsAtMs - juce::Time::currentTimeMillis())
                                         : deadlineMs;
    // Declared after the stream so that it is destroyed first and cannot cancel a stream that is
    // already gone.
    WebStreamWatchdog watchdog (stream, budget, [this] { return exitRequested(); });
    const bool connected = stream.connect (nullptr);
    statusCode = stream.getStatusCode();

    // Tested before the status, because a cancelled connection would otherwise be reported as a
    // connection failure. A stop by the user takes precedence over a passed deadline.
    if (exitRequested() || watchdog.stopped())
    {
        message = canceledText;
        return LyricType::Error;
    }
    if (watchdog.deadlinePassed())
    {
        message = tooSlowText;
        return LyricType::Error;
    }
    if (statusCode == 404)
        return LyricType::NotFound;
    if (statusCode == 429)
    {
        juce::String retryAfter;
        const auto headers = stream.getResponseHeaders();
        for (const auto& key : headers.getAllKeys())
            if (key.trim().equalsIgnoreCase ("Retry-After"))
                retryAfter = headers[key].trim();
        // Used when Retry-After is missing, zero or not purely digits, such as the date form.
        juce::int64 seconds = 60;
        if (retryAfter.isNotEmpty() && retryAfter.containsOnly ("0123456789"))
        {
            const auto digits = retryAfter.trimCharactersAtStart ("0");
            // More than 15 digits are not parsed but replaced by a very large value, which avoids
            // overflow. Leading zeros are dropped first, so "000030" counts as 30.
            const auto value = digits.length() > 15 ? std::numeric_limits<juce::int64>::max() / 1000
                                                    : digits.getLargeIntValue();
            if (value >= 1)
                seconds = value;
        }
        raiseBlock (seconds);
        message = formatRateLimitMessage (seconds);
        return LyricType::Error;
    }
    if (! connected || statusCode <= 0)
    {
        message = "Unable to connect to the lyric service. Please check your connection and try again.";
        return LyricType::Error;
    }
    if (statusCode == 200)
    {
        const auto announced = stream.getTotalLength();
        // Refuses an oversized reply before reading any of it; the check on total below covers
        // replies that announce no length or a wrong one.
        if (announced > maxReplyBytes)
        {
            message = tooLargeText;
            return LyricType::Error;
        }

        juce::MemoryBlock body;
        juce::HeapBlock<char> piece (readPieceBytes);
        juce::int64 total = 0;
        while (! stream.isExhausted() && ! exitRequested())
        {
            // Allows one byte beyond the limit, so that a reply of exactly maxReplyBytes passes
            // while a longer one is detected without reading the rest.
            auto want = juce::jmin ((juce::int64) readPieceBytes, maxReplyBytes + 1 - total);
            // Asking for no more than the announced remainder keeps the last read from waiting for
            // bytes that will not come. The length is negative when unknown.
            if (announced >= 0)
                want = juce::jmin (want, announced - total);
            if (want <= 0)
                break;
            const int got = stream.read (piece.get(), (int) want);
            if (got <= 0)
                break;
            body.append (piece.get(), (size_t) got);
            total += got;
        }

        // Checked again before the size tests, since a read cut short by the watchdog would
        // otherwise look like a failed or empty download.
        if (exitRequested() || watchdog.stopped())
        {
            message = canceledText;
            return LyricType::Error;
        }
        if (watchdog.deadlinePassed())
        {
            message = tooSlowText;
            return LyricType::Error;
        }
        if (total > maxReplyBytes)
        {
            message = tooLargeText;
            return LyricType::Error;
        }
        // Fewer bytes than announced means a truncated reply, which must not reach the parser.
        if (stream.isError() || (announced >= 0 && total < announced))
        {
            message = "Failed attempting to download lyric.";
            return LyricType::Error;
        }
        if (total == 0)
        {
            message = "The lyric service returned an empty response. Please try again later.";
            return LyricType::Error;
        }
        return chooseReply (body);
    }

    if (statusCode >= 500 && statusCode <= 599)
        message = "The lyric service is temporarily unavailable. Please try again later.";
    else if (statusCode == 400)
        message = "The lyric service could not process the song information.";
    else
        message = "Unable to download lyrics from the lyric service. Please try again later.";
    return LyricType::Error;
}

LyricType LyricServiceDownloader::chooseReply (const juce::MemoryBlock& body)
{
    // Parsed from the raw bytes: the parser also rejects text that is not UTF-8.
    const auto* bytes = static_cast<const char*> (body.getData());
    const auto reply = nlohmann::json::parse (bytes, bytes + body.getSize());
    if (reply.is_object())
        return chooseFromObject (reply, lyrics);
    if (reply.is_array())
    {
        // The first element that has lyrics wins. Entries that are not objects are skipped, and so
        // are those without usable lyrics.
        for (const auto& element : reply)
        {
            if (! element.is_object())
                continue;
            const auto type = chooseFromObject (element, lyrics);
            if (type != LyricType::NotFound)
                return type;
        }
    }
    return LyricType::NotFound;
}
