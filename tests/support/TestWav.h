// A 16-bit stereo WAV of a quiet tone at 44.1 kHz, for tests and benches that
// open a song in the application.
#pragma once

#include <JuceHeader.h>

#include <cmath>

inline juce::File writeTestWav (const juce::File& file, double seconds)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), 44100.0, 2, 16, {}, 0));
    juce::AudioBuffer<float> buffer (2, (int) (seconds * 44100.0));
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, i, 0.25f * std::sin ((float) i * 0.06f));
    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    return file;
}
