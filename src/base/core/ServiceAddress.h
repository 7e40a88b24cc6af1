// Checks on the addresses our network clients use: the loopback addresses
// tests may point a client at, and addresses from a reply that may be opened.
#pragma once

#include <JuceHeader.h>

class ServiceAddress
{
public:
    // "http://127.0.0.1[:port]" or "http://localhost[:port]", with an optional trailing "/".
    static bool isLoopbackHttp (const juce::String& address);

    // True for "https://<host>[/...]" whose host is exactly the expected one (no
    // port, no user part) and which holds nothing a shell or an opener could
    // read as more than one address: no blanks, control characters, quotes,
    // backticks, "$" or backslashes.
    static bool isHttpsOnHost (const juce::String& address, const juce::String& expectedHost);
};
