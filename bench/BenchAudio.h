// Shared by the analysis benches: a synthesised drum-and-chords song, a song
// file as the analyses' 11025 Hz mono input, and the median of repeated timings.
#pragma once

#include "audio/AudioDataModel.h"
#include "audio/AudioFileLoader.h"

#include <JuceHeader.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace bench
{
    // Writes a 16-bit stereo WAV of a 118 BPM drum-and-chords song.
    inline juce::File writeDrumSong (const juce::File& file, int seconds)
    {
        // 240 s make 10,584,000 samples a channel, which fits an int.
        const int rate = 44100, length = rate * seconds;
        juce::AudioBuffer<float> b (2, length);
        // The fixed seed gives the same noise each time, so the songs of two runs can be compared.
        juce::Random rng (1);
        const double period = 60.0 / 118.0;
        const double chords[4][3] = { { 261.6, 329.6, 392.0 }, { 220.0, 261.6, 329.6 },
                                      { 174.6, 220.0, 261.6 }, { 196.0, 246.9, 293.7 } };
        for (int i = 0; i < length; ++i)
        {
            const double t = (double) i / rate;
            // At t = 1.2 s with a beat of about 0.508 s this is beat 2, begun 0.183 s ago. The
            // chord changes after four beats, and the four chords repeat after 16.
            const auto beat = (int) (t / period);
            const double since = t - beat * period;
            const auto& chord = chords[(beat / 4) % 4];
            double v = 0;
            for (double f : chord)
                v += 0.06 * std::sin (2 * M_PI * f * t);
            // Even beats get a decaying tone whose frequency term falls from 260 towards 60 Hz,
            // odd beats a burst of noise.
            if (beat % 2 == 0)
                v += 0.7 * std::exp (-since * 20) * std::sin (2 * M_PI * (60 + 200 * std::exp (-since * 40)) * since);
            else
                v += 0.3 * std::exp (-since * 30) * (rng.nextFloat() * 2 - 1);
            // Time since the last half-beat: at t = 0.3 s it is 0.3 - 0.254 = 0.046 s. This places
            // a short tick between the beats.
            const double sinceOff = std::fmod (t + period / 2, period);
            v += 0.05 * std::exp (-sinceOff * 150) * (rng.nextFloat() * 2 - 1);
            b.setSample (0, i, (float) v);
            b.setSample (1, i, (float) v);
        }
        juce::WavAudioFormat wav;
        // The writer owns the stream and completes the file when it is destroyed on return, before
        // the caller can open it. The stream appends to a file that already exists, so the path
        // should be new.
        std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 16, {}, 0));
        w->writeFromAudioSampleBuffer (b, 0, length);
        return file;
    }

    // Empty when the file cannot be read; seconds, when given, gets the length.
    inline std::shared_ptr<std::vector<double>> loadMono11k (const juce::File& file, double* seconds = nullptr)
    {
        auto reader = AudioFileLoader::CreateReaderFor (file, 44100.0);
        if (reader == nullptr)
            return {};
        const int n = (int) reader->lengthInSamples;
        const int channels = (int) std::min<unsigned> (reader->numChannels, 2);
        juce::AudioBuffer<float> b (channels, n);
        // The right channel is asked for only if there is one. Channels beyond the second are
        // ignored.
        reader->read (&b, 0, n, 0, true, channels > 1);
        std::vector<float> mono ((size_t) n);
        for (int i = 0; i < n; ++i)
            mono[(size_t) i] = channels > 1 ? 0.5f * (b.getSample (0, i) + b.getSample (1, i)) : b.getSample (0, i);
        // Taken from the reader's rate, before the conversion to 11025 Hz. It is left untouched
        // when the file cannot be read.
        if (seconds != nullptr)
            *seconds = n / reader->sampleRate;
        return AudioDataModel::makeMonoAudio11k (mono.data(), n, reader->sampleRate);
    }

    // Takes a copy, because sorting would reorder the caller's timings. The list must not be
    // empty. For an even count it gives the upper of the two middle values: 1, 2, 3, 4 gives 3.
    inline double median (std::vector<double> v)
    {
        std::sort (v.begin(), v.end());
        return v[v.size() / 2];
    }
}
