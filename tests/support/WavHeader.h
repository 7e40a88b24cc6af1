// WAV files whose header lies: the hostile-file tests write them from a good one.
#pragma once

#include <JuceHeader.h>

#include <cstring>

// A copy of the WAV at out whose header declares another sample rate (and
// the byte rate to match).
inline juce::File wavWithDeclaredRate (const juce::File& wav, juce::uint32 rate, const juce::File& out)
{
    juce::MemoryBlock data;
    wav.loadFileAsData (data);
    auto* bytes = static_cast<juce::uint8*> (data.getData());
    for (size_t i = 12; i + 24 < data.getSize(); ++i)
    {
        if (std::memcmp (bytes + i, "fmt ", 4) != 0)
            continue;
        const auto blockAlign = (juce::uint32) (bytes[i + 20] | (bytes[i + 21] << 8));
        const juce::uint32 values[] { rate, rate * blockAlign };
        for (size_t v = 0; v < 2; ++v)
            for (size_t b = 0; b < 4; ++b)
                bytes[i + 12 + v * 4 + b] = (juce::uint8) (values[v] >> (8 * b));
        break;
    }
    out.getParentDirectory().createDirectory();
    out.replaceWithData (data.getData(), data.getSize());
    return out;
}
