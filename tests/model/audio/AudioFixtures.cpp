/*
 * Makes test signals in memory and moves audio to and from disk for the tests. The two generators
 * return plain float buffers; writeAudio encodes such a buffer with the format picked by the
 * file's extension, and readAll decodes a file back through a new format manager. writeBytes
 * bypasses the encoders. Failures come back as false or an empty buffer, except in writeBytes,
 * which reports none.
 */
#include "AudioFixtures.h"
#include "audio/Mp3EncoderAudioFormat.h"

namespace fixtures
{
// Each channel's phase is 0.5 radians ahead of the one before, so equal loudness still leaves
// channels distinct: at the default amplitude, channel 1 starts at 0.5 * sin (0.5), about 0.24,
// and channel 0 at 0.
juce::AudioBuffer<float> makeSine (int channels, int length, double frequency, double sampleRate, float amplitude)
{
    juce::AudioBuffer<float> b (channels, length);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            b.setSample (ch, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate + ch * 0.5));
    return b;
}

juce::AudioBuffer<float> makeImpulses (int channels, int length, int period, int first)
{
    juce::AudioBuffer<float> b (channels, length);
    b.clear();
    for (int ch = 0; ch < channels; ++ch)
        for (int i = first; i < length; i += period)
            b.setSample (ch, i, 0.8f / (float) (ch + 1));
    return b;
}

bool writeAudio (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int quality)
{
    std::unique_ptr<juce::AudioFormat> format;
    const auto ext = file.getFileExtension().toLowerCase();
    if (ext == ".wav") format = std::make_unique<juce::WavAudioFormat>();
    else if (ext == ".flac") format = std::make_unique<juce::FlacAudioFormat>();
    else if (ext == ".ogg") format = std::make_unique<juce::OggVorbisAudioFormat>();
    else if (ext == ".aiff") format = std::make_unique<juce::AiffAudioFormat>();
    else if (ext == ".mp3") format = std::make_unique<Mp3EncoderAudioFormat> (juce::File (TF_LAME_EXECUTABLE));
    if (format == nullptr)
        return false;
    // FileOutputStream appends to an existing file, so an old one has to go first. An unknown
    // extension has already returned and leaves it untouched.
    file.deleteFile();
    auto out = std::make_unique<juce::FileOutputStream> (file);
    if (! out->openedOk())
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (out.get(), sampleRate, (unsigned) audio.getNumChannels(), 16, {},
                                                                              quality >= 0 ? quality : (ext == ".mp3" ? 18 : 0)));
    if (writer == nullptr)
        return false;
    // The writer owns the stream from here on; had createWriterFor failed, out would still own and
    // free it.
    out.release();
    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        return false;
    if (auto* mp3 = dynamic_cast<Mp3EncoderAudioFormat::Writer*> (writer.get()))
        if (! mp3->finish())
            return false;
    // Destroying the writer closes the stream, so the size below includes data that was still
    // buffered.
    writer.reset();
    return file.getSize() > 0;
}

juce::AudioBuffer<float> readAll (const juce::File& file, double* sampleRate)
{
    juce::AudioFormatManager fm;
    fm.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> r (fm.createReaderFor (file));
    if (r == nullptr)
        return {};
    juce::AudioBuffer<float> b ((int) r->numChannels, (int) r->lengthInSamples);
    r->read (&b, 0, b.getNumSamples(), 0, true, true);
    if (sampleRate != nullptr)
        *sampleRate = r->sampleRate;
    return b;
}

void writeBytes (const juce::File& file, const void* data, size_t size)
{
    file.deleteFile();
    file.create(); // replaceWithData would delete the file for zero bytes
    if (size > 0)
        file.replaceWithData (data, size);
}
}
