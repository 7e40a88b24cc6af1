// Asks the maker's version service for the latest release of a product on a
// platform: one synchronous HTTPS request giving a status and a body.
#pragma once

#include <JuceHeader.h>

class VersionServiceClient
{
public:
    static constexpr int maxReplyBytes = 65536;
    // Below the checker's 6 s stop wait, so shut-down never kills a thread in a request.
    static constexpr int connectionTimeoutMs = 2500;

    VersionServiceClient (juce::String productCode, juce::String platformCode, juce::String version);

    // Sends "GET <service>/api/app-version?product=..&platform=..&version=.."; no
    // redirects followed. Status 0 when no response arrived.
    void run (const std::function<bool()>& shouldStop = {});

    juce::URL getRequestUrl() const;
    int getStatusCode() const noexcept { return statusCode; }
    const juce::String& getResponseBody() const noexcept { return body; }

    // The service is reached over HTTPS; only tests point it elsewhere, and only
    // at an http loopback address. An empty text restores the service.
    static bool setServiceAddressForTests (const juce::String& loopbackAddress);
    static juce::String getServiceAddress();
    static void setConnectionTimeoutForTests (int milliseconds);

private:
    juce::String productCode, platformCode, version;
    int statusCode = 0;
    juce::String body;
};
