// One lookup at the lyric web service: asks "/api/get" for a song's lyrics and
// reports synchronised or plain lyrics, nothing found, or an error message.
#pragma once

#include "lyrics/LyricType.h"

#include <JuceHeader.h>
#include <atomic>
#include <functional>

class LyricServiceDownloader : public juce::Thread
{
public:
    using Callback = std::function<void (LyricType, const juce::String& lyrics, const juce::String& message)>;

    static constexpr juce::int64 maxReplyBytes = 2097152;
    static constexpr int readPieceBytes = 32768;
    static constexpr int connectionTimeoutMs = 10000;

    LyricServiceDownloader (Callback callback, juce::String title, juce::String artist, juce::String album,
                            float duration, bool deliverOnMessageThread = false);
    ~LyricServiceDownloader() override;

    // One request, and after "not found" one more after a pause; then the callback.
    void run() override;
    // One request; sets the lyrics, the message and the status code.
    LyricType requestLyrics();

    static juce::String formatRateLimitMessage (juce::int64 seconds);

    // The request's address (base address, "/api/get" and the query) and its extra headers.
    juce::URL getRequestUrl() const;
    static juce::String getRequestHeaders();

    // The service is reached over HTTPS. Only tests point it elsewhere, and
    // only at an http address on the loopback interface; false (and nothing
    // changed) for any other address. An empty text restores the service.
    static juce::String getServiceAddress();
    static bool setServiceAddressForTests (const juce::String& loopbackAddress);

    // No request is sent before this time (ms since 1970); it only grows.
    static std::atomic<juce::int64> lyricServiceBlockedUntilMs;

    int getStatusCode() const noexcept { return statusCode; }
    const juce::String& getLyrics() const noexcept { return lyrics; }
    const juce::String& getMessage() const noexcept { return message; }

    // Optional: a further reason to stop (the download job's abort), besides this thread's exit.
    std::function<bool()> shouldStop;
    // Pause before the one retry after "not found".
    int retryDelayMs = 3000;
    // The most a download (both requests and the pause between them) may
    // take: a server that sends a few bytes a second is cut off then.
    int deadlineMs = 30000;

private:
    bool exitRequested() const;
    LyricType chooseReply (const juce::MemoryBlock& body);
    void raiseBlock (juce::int64 seconds);

    Callback callback;
    juce::String title, artist, album;
    float duration = 0.0f;
    juce::String message;
    bool deliverOnMessageThread = false;
    juce::int64 runEndsAtMs = 0;   // 0: a request outside run() has the whole deadline
    int statusCode = 0;
    LyricType result = LyricType::Error;
    juce::String lyrics;

    JUCE_DECLARE_NON_COPYABLE (LyricServiceDownloader)
};
