// Recordings no analysis can find anything in, and what the user is told of
// each: the application and the command-line analyser say the same.
#pragma once

#include <JuceHeader.h>

#include <array>

namespace unanalysable
{
    struct Case
    {
        const char* what;
        float (*sample) (juce::Random&);
        const char* reason;
    };

    inline const std::array<Case, 2> cases { {
        { "digital silence", [] (juce::Random&) { return 0.0f; }, "the recording is silent" },
        { "full-scale white noise", [] (juce::Random& r) { return r.nextFloat() * 2.0f - 1.0f; }, "the recording holds only noise" },
    } };

    // Seconds of the case's sound as a 16-bit stereo WAV at 44.1 kHz, its
    // samples drawn from a generator seeded with seed. False where it could
    // not be written.
    inline bool writeWav (const juce::File& file, const Case& c, double seconds, int seed)
    {
        juce::Random random (seed);
        juce::AudioBuffer<float> buffer (2, (int) (seconds * 44100.0));
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, c.sample (random));
        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), 44100.0, 2, 16, {}, 0));
        return writer != nullptr && writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }
}
