// Test audio made on the fly: sines and impulse trains, written in any format
// the project reads (MP3 through the lame encoder format).
#pragma once

#include <JuceHeader.h>

namespace fixtures
{
    juce::AudioBuffer<float> makeSine (int channels, int length, double frequency, double sampleRate, float amplitude = 0.5f);

    // A unit impulse every `period` samples from `first` on, on every channel
    // (channel c has amplitude 0.8 / (c + 1) so channels can be told apart).
    juce::AudioBuffer<float> makeImpulses (int channels, int length, int period, int first = 0);

    // Writes the buffer as 16-bit audio in the format of the file's extension.
    bool writeAudio (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int quality = -1);

    // Reads a whole file through a fresh basic format manager (MP3 through the general reader).
    juce::AudioBuffer<float> readAll (const juce::File& file, double* sampleRate = nullptr);

    // Writes bytes to a file (for garbage and truncated fixtures).
    void writeBytes (const juce::File& file, const void* data, size_t size);
}
