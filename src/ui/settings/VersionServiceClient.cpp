/*
 * Asks the version service over one blocking stream and leaves a status and a body of at most
 * 65536 bytes for the caller. Each run clears the last result first, so a failed connection can't
 * show an old body. The address and timeout overrides are shared by all clients: the mutex guards
 * the address text, the atomic holds the timeout.
 */
#include "settings/VersionServiceClient.h"

#include "core/ServiceAddress.h"
#include "core/WebStreamWatchdog.h"

#include <atomic>
#include <mutex>

namespace
{
const juce::String serviceAddress { "https://www.corvanesound.com" };

std::mutex addressLock;
juce::String addressOverride;
std::atomic<int> timeoutOverrideMs { 0 };
} // namespace

VersionServiceClient::VersionServiceClient (juce::String product, juce::String platform, juce::String v)
    : productCode (std::move (product)), platformCode (std::move (platform)), version (std::move (v))
{
}

juce::String VersionServiceClient::getServiceAddress()
{
    // The result is copied while the lock is held, so a concurrent change can't tear the text.
    const std::scoped_lock lock (addressLock);
    return addressOverride.isNotEmpty() ? addressOverride : serviceAddress;
}

bool VersionServiceClient::setServiceAddressForTests (const juce::String& address)
{
    if (address.isNotEmpty() && ! ServiceAddress::isLoopbackHttp (address))
        return false;
    const std::scoped_lock lock (addressLock);
    // getRequestUrl appends a path that starts with a slash, so trailing slashes go here. Empty
    // text passes the check above and clears the override.
    addressOverride = address.trimCharactersAtEnd ("/");
    return true;
}

void VersionServiceClient::setConnectionTimeoutForTests (int milliseconds)
{
    timeoutOverrideMs = juce::jmax (0, milliseconds);
}

juce::URL VersionServiceClient::getRequestUrl() const
{
    return juce::URL (getServiceAddress() + "/api/app-version")
        .withParameter ("product", productCode)
        .withParameter ("platform", platformCode)
        .withParameter ("version", version);
}

void VersionServiceClient::run (const std::function<bool()>& shouldStop)
{
    statusCode = 0;
    body.clear();

    // An override of 0 means none, which gives 2500 ms here and 7500 ms for the watchdog.
    const auto timeout = timeoutOverrideMs.load() > 0 ? timeoutOverrideMs.load() : connectionTimeoutMs;
    juce::WebInputStream stream (getRequestUrl(), false);
    stream.withExtraHeaders ("Accept: application/json\r\n")
        .withConnectionTimeout (timeout)
        .withNumRedirectsToFollow (0);
    // A server sending a few bytes a second would hold a read for minutes.
    WebStreamWatchdog watchdog (stream, 3 * timeout, shouldStop);
    const bool connected = stream.connect (nullptr);
    statusCode = juce::jmax (0, stream.getStatusCode());
    if (! connected)
        return;

    juce::MemoryBlock data;
    juce::HeapBlock<char> piece (8192);
    while (! stream.isExhausted() && ! stream.isError() && (int) data.getSize() < maxReplyBytes
           && ! (shouldStop && shouldStop()))
    {
        // The last piece shrinks to what the cap leaves: with 60000 bytes held, at most 5536 are
        // asked for.
        const int want = juce::jmin (8192, maxReplyBytes - (int) data.getSize());
        const int got = stream.read (piece.get(), want);
        if (got <= 0)
            break;
        data.append (piece.get(), (size_t) got);
    }
    body = juce::String::fromUTF8 (static_cast<const char*> (data.getData()), (int) data.getSize());
}
