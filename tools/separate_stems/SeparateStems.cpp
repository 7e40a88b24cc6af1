// separate_stems: runs the application's stem separation backend and model on
// one audio file and writes OUTDIR/NAME/<stem>.wav, printing the wall time and
// the peak memory. For measuring the built-in model against known stems.
//
//   separate_stems [--model FILE] AUDIO OUTDIR
#include "audio/AudioFileLoader.h"
#include "stems/SourceSeparationProcessor.h"
#include "stems/Tessera_Backend.h"

#include <JuceHeader.h>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace
{
    // Returns 1 so that main can print the message and end with a failing exit status in one
    // statement.
    int fail (const juce::String& message)
    {
        std::fprintf (stderr, "separate_stems: %s\n", message.toRawUTF8());
        return 1;
    }

    // Writes one stereo stem as a 44100 Hz, 32-bit WAV through a temporary file, so an existing
    // target is replaced only after the samples have been written. On failure it sets error and
    // returns false.
    bool writeStem (const juce::File& file, const std::vector<float>& planar, juce::String& error)
    {
        // The samples are planar, the whole left channel and then the whole right: 8 floats give n
        // = 4, with left at 0 to 3 and right at 4 to 7.
        const int n = (int) (planar.size() / 2);
        juce::TemporaryFile temp (file);
        {
            auto stream = std::make_unique<juce::FileOutputStream> (temp.getFile());
            if (! stream->openedOk())
            {
                error = "cannot write " + file.getFullPathName();
                return false;
            }
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 44100.0, 2, 32, {}, 0));
            if (writer == nullptr)
            {
                error = "cannot write " + file.getFullPathName();
                return false;
            }
            // The writer deletes the stream itself once it has been created, so the unique_ptr
            // must let go here or the stream would be deleted twice.
            stream.release();
            const float* channels[] = { planar.data(), planar.data() + n };
            if (! writer->writeFromFloatArrays (channels, 2, n))
            {
                error = "cannot write " + file.getFullPathName();
                return false;
            }
        }
        // The inner scope has ended, so the writer has completed the WAV header and closed the
        // file before it is moved.
        if (! temp.overwriteTargetFileWithTemporary())
        {
            error = "cannot replace " + file.getFullPathName();
            return false;
        }
        return true;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // The default model is found from the executable's place: /build/tools/separate_stems gives
    // /build/bin/Resources/assets4.dat.
    juce::File model = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                           .getParentDirectory().getParentDirectory().getChildFile ("bin/Resources/assets4.dat");
    // The option counts only as the first argument. StringArray gives an empty string for a
    // missing index, so args[0] is fine with no arguments.
    if (args[0] == "--model" && args.size() > 1)
    {
        model = juce::File::getCurrentWorkingDirectory().getChildFile (args[1]);
        args.removeRange (0, 2);
    }
    if (args.size() != 2)
        return fail ("usage: separate_stems [--model FILE] AUDIO OUTDIR");

    const auto audioFile = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);
    const auto outDir = juce::File::getCurrentWorkingDirectory().getChildFile (args[1]).getChildFile (audioFile.getFileNameWithoutExtension());
    auto reader = audioFile.existsAsFile() ? AudioFileLoader::CreateReaderFor (audioFile, 44100.0) : nullptr;
    // The length is cast to int below, so longer files are refused here.
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->lengthInSamples > std::numeric_limits<int>::max())
        return fail ("cannot read audio from " + audioFile.getFullPathName());

    // Mono stays one channel; channels past the second are dropped.
    juce::AudioBuffer<float> audio ((int) std::min<unsigned int> (reader->numChannels, 2), (int) reader->lengthInSamples);
    if (! reader->read (&audio, 0, audio.getNumSamples(), 0, true, audio.getNumChannels() > 1))
        return fail ("cannot decode audio from " + audioFile.getFullPathName());
    reader.reset();

    // The time covers backend setup, separation and engine release, but not decoding or writing.
    const auto start = std::chrono::steady_clock::now();
    Tessera_Backend backend;
    backend.setModelPath (model.getFullPathName().toWideCharPointer());
    backend.setHighQuality (1);
    SourceSeparationProcessor processor { &backend, {} };
    StemBufferMap stems;
    const int status = extractStemsSafely (&processor, audio, stems, {});
    backend.releaseEngine();
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    if (status != 0)
        return fail ("stem separation failed (status " + juce::String (status) + ")");

    // Created only after a successful separation, so a failed one leaves no new folder.
    if (! outDir.createDirectory())
        return fail ("cannot create " + outDir.getFullPathName());
    for (const auto& [name, samples] : stems)
    {
        juce::String error;
        if (! writeStem (outDir.getChildFile (juce::String (name) + ".wav"), *samples, error))
            return fail (error);
    }

    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, for the whole process, decoding and writing included.
    std::printf ("stems: %.2f s for %.1f s of audio, peak memory %ld MB\n", seconds,
                 audio.getNumSamples() / 44100.0, usage.ru_maxrss / 1024);
    return 0;
}
