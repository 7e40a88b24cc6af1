// One open-search lookup at the online encyclopedia: asks for the best match
// of a text (then of a fallback text) and keeps the address of the first hit.
#pragma once

#include <JuceHeader.h>
#include <string>

class WebSearchApi : public juce::Thread
{
public:
    static constexpr int replyBufferBytes = 32768;
    // Connecting and a stalled transfer are each bounded by this.
    static constexpr int connectionTimeoutMs = 5000;

    WebSearchApi();
    ~WebSearchApi() override;

    // The primary query, then the fallback when the first finds nothing.
    void run() override;
    // One request; the address of the first result, or empty. Only an https
    // address on the encyclopedia's own host counts as a result.
    juce::String findFirstResultUrl (const juce::String& text);

    // The request address for a text.
    static juce::URL getRequestUrl (const juce::String& text);

    // The encyclopedia is reached over HTTPS. Only tests point it elsewhere, and
    // only at an http loopback address, naming the host their replies link to;
    // false (nothing changed) otherwise. Empty texts restore the service.
    static bool setServiceAddressForTests (const juce::String& loopbackAddress, const juce::String& articleHost);
    static juce::String getServiceAddress();
    static juce::String getArticleHost();
    static void setConnectionTimeoutForTests (int milliseconds);

    juce::String fallbackQuery;
    juce::String primaryQuery;
    juce::String resultUrl;
    int statusCode = 0;

private:
    JUCE_DECLARE_NON_COPYABLE (WebSearchApi)
};

// Strips what spoils a search from a title or album name: "_" and "-" become
// blanks, bracketed and parenthesised parts and commas go, double blanks shrink.
std::string cleanTitleForSearch (const std::string& text);
