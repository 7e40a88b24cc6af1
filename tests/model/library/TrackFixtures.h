// Small tagged audio files written by the tests themselves: audio through the
// JUCE writers (MP3 through lame), tags and pictures through TagLib.
#pragma once

#include <JuceHeader.h>
#include <vector>

namespace trackfixtures
{
    // A short quiet tone in the format of the file's extension (.wav, .flac, .ogg, .aiff).
    bool writeTone (const juce::File& file, double seconds = 1.0, double sampleRate = 44100.0, int channels = 2);

    // An MP3 of a short tone made with lame; false when lame is missing or fails.
    bool writeMp3 (const juce::File& file);

    // A PNG of one colour, as stored bytes.
    std::vector<uint8_t> pngBytes (juce::Colour colour, int width = 8, int height = 8);

    juce::MemoryBlock toBlock (const std::vector<uint8_t>& bytes);
}
