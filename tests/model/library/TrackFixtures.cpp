/*
 * Makes the audio and picture data that the library tests read, so that no binary files need to be
 * stored. The MP3 path first writes a WAV tone beside the target and has lame convert it. Failures
 * come back as false, not as test failures, and the caller decides what they mean.
 */
#include "TrackFixtures.h"

namespace trackfixtures
{
    bool writeTone (const juce::File& file, double seconds, double sampleRate, int channels)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        auto* format = formats.findFormatForFileExtension (file.getFileExtension());
        if (format == nullptr)
            return false;
        // A JUCE file stream appends to an existing file, so an old one must go first.
        file.deleteFile();
        std::unique_ptr<juce::OutputStream> out (file.createOutputStream());
        if (out == nullptr)
            return false;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format->createWriterFor (out.get(), sampleRate, (unsigned) channels, 16, {}, 0));
        if (writer == nullptr)
            return false;
        // A writer that was created owns the stream. Releasing it only after the null check means
        // it is deleted exactly once on either path.
        out.release();
        // For example, 0.2 s at 44100 Hz gives 8820 samples per channel.
        const int n = (int) (seconds * sampleRate);
        juce::AudioBuffer<float> buffer (channels, n);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, 0.2f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / sampleRate));
        return writer->writeFromAudioSampleBuffer (buffer, 0, n);
    }

    bool writeMp3 (const juce::File& file)
    {
        const juce::File lame ("/usr/bin/lame");
        if (! lame.existsAsFile())
            return false;
        auto wav = file.getSiblingFile (file.getFileNameWithoutExtension() + "_src.wav");
        if (! writeTone (wav))
            return false;
        juce::ChildProcess p;
        if (! p.start (juce::StringArray { lame.getFullPathName(), "--quiet", "-b", "64", wav.getFullPathName(), file.getFullPathName() }))
            return false;
        // Waits at most 30 s; the size check below, not the exit code, decides success.
        p.waitForProcessToFinish (30000);
        wav.deleteFile();
        return file.getSize() > 0;
    }

    std::vector<uint8_t> pngBytes (juce::Colour colour, int width, int height)
    {
        juce::Image image (juce::Image::RGB, width, height, true);
        image.clear (image.getBounds(), colour);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        auto* data = static_cast<const uint8_t*> (out.getData());
        // Copies the bytes out before the stream is destroyed.
        return { data, data + out.getDataSize() };
    }

    juce::MemoryBlock toBlock (const std::vector<uint8_t>& bytes)
    {
        return { bytes.data(), bytes.size() };
    }
}
