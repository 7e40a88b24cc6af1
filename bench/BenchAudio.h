// Shared by the analysis benches: a song file as the analyses' 11025 Hz mono
// input, and the median of repeated timings.
#pragma once

#include "audio/AudioDataModel.h"
#include "audio/AudioFileLoader.h"

#include <JuceHeader.h>
#include <algorithm>
#include <memory>
#include <vector>

namespace bench
{
    // Empty when the file cannot be read; seconds, when given, gets the length.
    inline std::shared_ptr<std::vector<double>> loadMono11k (const juce::File& file, double* seconds = nullptr)
    {
        auto reader = AudioFileLoader::CreateReaderFor (file, 44100.0);
        if (reader == nullptr)
            return {};
        const int n = (int) reader->lengthInSamples;
        const int channels = (int) std::min<unsigned> (reader->numChannels, 2);
        juce::AudioBuffer<float> b (channels, n);
        reader->read (&b, 0, n, 0, true, channels > 1);
        std::vector<float> mono ((size_t) n);
        for (int i = 0; i < n; ++i)
            mono[(size_t) i] = channels > 1 ? 0.5f * (b.getSample (0, i) + b.getSample (1, i)) : b.getSample (0, i);
        if (seconds != nullptr)
            *seconds = n / reader->sampleRate;
        return AudioDataModel::makeMonoAudio11k (mono.data(), n, reader->sampleRate);
    }

    inline double median (std::vector<double> v)
    {
        std::sort (v.begin(), v.end());
        return v[v.size() / 2];
    }
}
