/*
 * Decides by plain text comparison, without a URL parser or a lookup, whether an address has one
 * of two accepted shapes. Both checks keep no state and answer false for text that does not fit.
 */
#include "core/ServiceAddress.h"

bool ServiceAddress::isLoopbackHttp (const juce::String& address)
{
    if (! address.startsWith ("http://"))
        return false;
    auto rest = address.substring (7);
    if (rest.endsWithChar ('/'))
        rest = rest.dropLastCharacters (1);
    const auto host = rest.upToFirstOccurrenceOf (":", false, false);
    const auto port = rest.fromFirstOccurrenceOf (":", false, false);
    if (host != "127.0.0.1" && host != "localhost")
        return false;
    // Without a colon, rest equals host. With one, one to five digits must follow, so "localhost:"
    // and "localhost:80/x" are both refused.
    return rest == host || (port.isNotEmpty() && port.length() <= 5 && port.containsOnly ("0123456789"));
}

bool ServiceAddress::isHttpsOnHost (const juce::String& address, const juce::String& expectedHost)
{
    if (expectedHost.isEmpty() || ! address.startsWith ("https://") || address.length() > 2048)
        return false;

    for (auto p = address.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c <= 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == '"' || c == '\'' || c == '`' || c == '$'
            || c == '\\' || c == '<' || c == '>')
            return false;
    }

    const auto rest = address.substring (8);
    // A port or user part stays inside the host text, so "a.com:443" does not equal "a.com" and is
    // refused.
    const auto end = rest.indexOfAnyOf ("/?#");
    const auto host = end < 0 ? rest : rest.substring (0, end);
    return host.equalsIgnoreCase (expectedHost);
}
