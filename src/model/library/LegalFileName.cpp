/*
 * Cleans a typed name character by character, then shortens it if needed.
 */
#include "library/LegalFileName.h"

juce::String createLegalFileName (const juce::String& name)
{
    juce::String result;
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (juce::String ("\"#@:<>*^|?\\/").containsChar (c))
            continue;
        // A line break in a file name would also break the playlist's "# Name=" line.
        result << ((c < 0x20 || c == 0x7f) ? juce::juce_wchar (' ') : c);
    }

    const int maxLength = 128;
    const int length = result.length();
    if (length > maxLength)
    {
        const int dot = result.lastIndexOfChar ('.');
        // Extensions of up to 11 characters with their dot survive: 200 characters ending in
        // ".song" become 123 + 5 = 128. Longer ones are cut like plain text.
        if (dot > length - 12)
            result = result.substring (0, maxLength - (length - dot)) + result.substring (dot);
        else
            result = result.substring (0, maxLength);
    }
    return result;
}
