// MP3 files with hostile tags, written from a good MP3 by the tests.
#pragma once

#include <JuceHeader.h>

// A copy of the MP3 at out behind an ID3v2.3 tag of count small text frames.
inline juce::File mp3WithManyId3Frames (const juce::File& mp3, int count, const juce::File& out)
{
    juce::MemoryOutputStream frames;
    for (int i = 0; i < count; ++i)
    {
        const auto text = "n" + juce::String (i);
        frames.write ("TXXX", 4);
        const auto size = (juce::uint32) (1 + 1 + text.length());   // encoding, empty description, value
        frames.writeIntBigEndian ((int) size);
        frames.writeShort (0);
        frames.writeByte (0);
        frames.writeByte (0);
        frames.write (text.toRawUTF8(), (size_t) text.length());
    }
    juce::MemoryOutputStream tag;
    tag.write ("ID3", 3);
    tag.writeByte (3);
    tag.writeByte (0);
    tag.writeByte (0);
    const auto size = (juce::uint32) frames.getDataSize();
    for (int shift = 21; shift >= 0; shift -= 7)
        tag.writeByte ((char) ((size >> shift) & 0x7f));
    tag.write (frames.getData(), frames.getDataSize());

    juce::MemoryBlock audio;
    mp3.loadFileAsData (audio);
    tag.write (audio.getData(), audio.getSize());
    out.getParentDirectory().createDirectory();
    out.replaceWithData (tag.getData(), tag.getDataSize());
    return out;
}
