// Tells whether a lyric file is text at all, and if not, why, in words the
// user can act on; the importers refuse such a file with that message.
#pragma once

#include <JuceHeader.h>

class LyricTextCheck
{
public:
    // A line this long is no lyric line.
    static constexpr int maxLineLength = 65536;
    // A lyric file of this size would be a book of lyrics many times over.
    static constexpr juce::int64 maxFileBytes = 64 * 1024 * 1024;

    // Empty when the bytes read as text; otherwise the reason they do not.
    static juce::String reasonNotText (const void* data, size_t size);
    // The same for a file, as a whole message naming it.
    static juce::String refusalMessage (const juce::File& file);
};
