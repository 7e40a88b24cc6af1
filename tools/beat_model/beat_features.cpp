// beat_features: writes the beat network's input for audio files, computed by the
// application's own code (decoding, mono mix, 11025 Hz analysis audio, constant-Q
// beat features), so a network is trained on exactly what the application feeds it.
//
//   build/tools/beat_features OUTDIR AUDIO...
//
// For each AUDIO named NAME it writes OUTDIR/NAME.npy: float32 [frames, 81],
// frame-major, 86.13 frames a second. Exits non-zero on the first unreadable file.
#include "beats/BeatDetector.h"
#include "audio/AudioDataModel.h"
#include "audio/AudioFileLoader.h"
#include "core/FileSync.h"
#include "stems/OnnxRuntimeTelemetry.h"

#include <JuceHeader.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
    // Decodes the file and mixes it to mono as tf_analyse and the application do.
    std::shared_ptr<std::vector<double>> analysisAudio (const juce::File& file)
    {
        auto reader = AudioFileLoader::CreateReaderFor (file, 44100.0);
        if (reader == nullptr || reader->sampleRate <= 0 || reader->numChannels < 1 || reader->lengthInSamples <= 0
            || reader->lengthInSamples > (1 << 30))
            return {};
        const int n = (int) reader->lengthInSamples;
        const int channels = (int) std::min<unsigned int> (reader->numChannels, 2);
        juce::AudioBuffer<float> b (channels, n);
        if (! reader->read (&b, 0, n, 0, true, channels > 1))
            return {};
        std::vector<float> mono ((size_t) n);
        if (channels == 1)
            juce::FloatVectorOperations::copy (mono.data(), b.getReadPointer (0), n);
        else
        {
            juce::FloatVectorOperations::copyWithMultiply (mono.data(), b.getReadPointer (0), 0.5f, n);
            juce::FloatVectorOperations::addWithMultiply (mono.data(), b.getReadPointer (1), 0.5f, n);
        }
        return AudioDataModel::makeMonoAudio11k (mono.data(), n, reader->sampleRate);
    }

    // A version 1.0 .npy file of little-endian float32, C order.
    bool writeNpy (const juce::File& file, const std::vector<float>& data, int rows, int cols)
    {
        std::string header = "{'descr': '<f4', 'fortran_order': False, 'shape': (" + std::to_string (rows) + ", "
                             + std::to_string (cols) + "), }";
        const size_t total = 10 + header.size() + 1;
        header.append ((64 - total % 64) % 64, ' ');
        header += '\n';
        return FileSync::writeThroughTemporary (file, 0, [&] (const juce::File& temp) {
            juce::FileOutputStream out (temp);
            if (! out.openedOk())
                return false;
            const char magic[] = { '\x93', 'N', 'U', 'M', 'P', 'Y', 1, 0 };
            out.write (magic, sizeof (magic));
            out.writeShort ((short) header.size());
            out.write (header.data(), header.size());
            out.write (data.data(), data.size() * sizeof (float));
            out.flush();
            return out.getStatus().wasOk();
        });
    }
}

int main (int argc, char** argv)
{
    OnnxRuntimeTelemetry::keepOff();
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: beat_features OUTDIR AUDIO...\n");
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto outDir = cwd.getChildFile (argv[1]);
    if (! outDir.isDirectory() && ! outDir.createDirectory())
    {
        std::fprintf (stderr, "beat_features: cannot create %s\n", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i)
    {
        const auto file = cwd.getChildFile (argv[i]);
        const auto audio = analysisAudio (file);
        if (audio == nullptr)
        {
            std::fprintf (stderr, "beat_features: cannot read audio from %s\n", argv[i]);
            return 1;
        }
        const std::vector<float> samples (audio->begin(), audio->end());
        std::vector<float> features;
        int frames = 0;
        BeatDetector::computeFeatures (samples.data(), (int) samples.size(), features, frames);
        const auto out = outDir.getChildFile (file.getFileNameWithoutExtension() + ".npy");
        if (! writeNpy (out, features, frames, BeatDetector::numFeatures))
        {
            std::fprintf (stderr, "beat_features: cannot write %s\n", out.getFullPathName().toRawUTF8());
            return 1;
        }
    }
    return 0;
}
