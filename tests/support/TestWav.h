// WAVs written for tests and benches that open a song in the application:
// 16-bit stereo at 44.1 kHz.
#pragma once

#include <JuceHeader.h>

#include <cmath>

// Seconds of sound whose samples, the same on both channels, are
// sampleAt (0), sampleAt (1), ... asked for in that order, so that a
// generator may keep state from one sample to the next.
template <typename SampleAt>
juce::File writeStereoWav (const juce::File& file, double seconds, SampleAt&& sampleAt)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), 44100.0, 2, 16, {}, 0));
    if (writer == nullptr)
        return file;
    const int n = (int) (seconds * 44100.0);
    juce::AudioBuffer<float> buffer (2, n);
    for (int i = 0; i < n; ++i)
    {
        const float v = sampleAt (i);
        buffer.setSample (0, i, v);
        buffer.setSample (1, i, v);
    }
    writer->writeFromAudioSampleBuffer (buffer, 0, n);
    return file;
}

// A quiet tone.
inline juce::File writeTestWav (const juce::File& file, double seconds)
{
    return writeStereoWav (file, seconds, [] (int i) { return 0.25f * std::sin ((float) i * 0.06f); });
}
