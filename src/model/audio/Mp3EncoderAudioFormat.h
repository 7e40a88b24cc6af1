// MP3 writing through the external lame encoder: the writer collects the audio
// in a temporary WAV file and runs the encoder on it when it is finished.
#pragma once

#include <JuceHeader.h>

class Mp3EncoderAudioFormat : public juce::AudioFormat
{
public:
    explicit Mp3EncoderAudioFormat (const juce::File& encoderExecutable);
    ~Mp3EncoderAudioFormat() override;

    juce::Array<int> getPossibleSampleRates() override { return { 32000, 44100, 48000 }; }
    juce::Array<int> getPossibleBitDepths() override { return { 16 }; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }
    bool canHandleFile (const juce::File&) override { return false; }
    juce::StringArray getQualityOptions() override;

    juce::AudioFormatReader* createReaderFor (juce::InputStream*, bool) override { return nullptr; }
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream* stream, double sampleRate, unsigned int numChannels,
                                              int bitsPerSample, const juce::StringPairArray& metadata,
                                              int qualityOptionIndex) override;
    using juce::AudioFormat::createWriterFor;

    const juce::File& getEncoderExecutable() const noexcept { return encoder; }

    // The writer this format makes; finish() encodes and reports whether a
    // complete MP3 stream reached the output. Deleting an unfinished writer
    // finishes it, ignoring the result.
    class Writer : public juce::AudioFormatWriter
    {
    public:
        Writer (juce::OutputStream* destStream, const juce::File& encoder, double sampleRate, unsigned int numChannels,
                int bitsPerSample, const juce::StringArray& encoderOptions);
        ~Writer() override;

        bool write (const int** samplesToWrite, int numSamples) override;
        bool finish();

        // Time limit for one encoder run: generous, but a hung encoder never holds a worker for ever.
        int getTimeLimitMs() const;

        // The fixed part of the time limit (one minute; tests shorten it).
        static void setBaseTimeLimitMs (int ms);

    private:
        juce::File encoder;
        juce::TemporaryFile tempWav { ".wav" };
        std::unique_ptr<juce::AudioFormatWriter> wavWriter;
        juce::StringArray options;
        juce::int64 samplesWritten = 0;
        bool finished = false, ok = true;
    };

private:
    juce::File encoder;
};

// The process-wide MP3 encoder format over the lame executable, or null when
// the executable is missing (the next call looks again). Any thread.
juce::AudioFormat* getMp3EncoderFormat();

// Drops the process-wide format; the audio engine calls it when it shuts down.
void deleteMp3EncoderFormat();

// Where the encoder is looked for (overridable for tests).
juce::File getMp3EncoderExecutable();
void setMp3EncoderExecutableForTesting (const juce::File& exe);
