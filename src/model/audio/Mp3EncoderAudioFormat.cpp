/*
 * Produces MP3 by first writing 16-bit PCM to a temporary WAV file and then running an external
 * encoder over it. createWriterFor() turns a quality index and tags into encoder options, the
 * writer gathers samples, and finish() closes the WAV, runs the encoder within a time limit and
 * copies its result to the output stream. The flag ok carries a failure at any step to the result
 * of finish(). The functions at the end share one format object, made on demand, behind a mutex.
 */
#include "audio/Mp3EncoderAudioFormat.h"

#include <atomic>
#include <mutex>
#include <unistd.h>

namespace
{
    const int cbrRates[] = { 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 };

    // Tag values become separate arguments after their option, so no text can
    // turn into an option of its own; control characters are dropped.
    void addTag (juce::StringArray& args, const juce::StringPairArray& metadata, const char* key, const char* option)
    {
        auto value = metadata.getValue (key, {}).removeCharacters ("\r\n\t");
        if (value.isNotEmpty())
        {
            args.add (option);
            args.add (value.substring (0, 1024));
        }
    }

    bool looksLikeMp3 (const juce::File& f)
    {
        juce::FileInputStream in (f);
        if (! in.openedOk() || in.getTotalLength() < 4)
            return false;
        unsigned char head[4] {};
        in.read (head, 4);
        // Accepts an ID3 tag or an MPEG frame sync, which is eleven set bits: 0xff 0xfb passes
        // because 0xfb & 0xe0 is 0xe0.
        return (head[0] == 'I' && head[1] == 'D' && head[2] == '3') || (head[0] == 0xff && (head[1] & 0xe0) == 0xe0);
    }
}

Mp3EncoderAudioFormat::Mp3EncoderAudioFormat (const juce::File& exe)
    : juce::AudioFormat ("MP3 file", ".mp3"), encoder (exe)
{
}

Mp3EncoderAudioFormat::~Mp3EncoderAudioFormat() = default;

juce::StringArray Mp3EncoderAudioFormat::getQualityOptions()
{
    juce::StringArray opts { "VBR quality 0 (best)", "VBR quality 1", "VBR quality 2", "VBR quality 3",
                             "VBR quality 4 (normal)", "VBR quality 5", "VBR quality 6", "VBR quality 7",
                             "VBR quality 8", "VBR quality 9 (smallest)" };
    for (auto rate : cbrRates)
        opts.add (juce::String (rate) + " Kb/s CBR");
    return opts;
}

juce::AudioFormatWriter* Mp3EncoderAudioFormat::createWriterFor (juce::OutputStream* stream, double sampleRate,
                                                                 unsigned int numChannels, int bitsPerSample,
                                                                 const juce::StringPairArray& metadata, int quality)
{
    // On a null return here the stream still belongs to the caller; once a Writer exists, its base
    // class owns and deletes it.
    if (stream == nullptr || numChannels < 1 || numChannels > 2 || ! getPossibleSampleRates().contains ((int) sampleRate)
        || ! encoder.existsAsFile())
        return nullptr;

    juce::StringArray options;
    const auto qualities = getQualityOptions();
    // Indexes 0 to 9 are VBR levels and 10 to 23 pick from cbrRates, so 10 gives 32 and 23 gives
    // 320. Anything else, such as -1 or 24, becomes VBR 4. The order must match
    // getQualityOptions().
    if (quality >= 10 && quality < qualities.size())
        options.addArray ({ "--cbr", "-b", juce::String (cbrRates[quality - 10]) });
    else
        options.addArray ({ "--vbr-new", "-V", juce::String (quality >= 0 && quality < 10 ? quality : 4) });
    addTag (options, metadata, "id3title", "--tt");
    addTag (options, metadata, "id3artist", "--ta");
    addTag (options, metadata, "id3album", "--tl");
    addTag (options, metadata, "id3comment", "--tc");
    addTag (options, metadata, "id3date", "--ty");
    addTag (options, metadata, "id3genre", "--tg");
    addTag (options, metadata, "id3trackNumber", "--tn");

    auto writer = std::make_unique<Writer> (stream, encoder, sampleRate, numChannels, bitsPerSample, options);
    return writer.release();
}

Mp3EncoderAudioFormat::Writer::Writer (juce::OutputStream* dest, const juce::File& exe, double rate,
                                       unsigned int channels, int bits, const juce::StringArray& opts)
    : juce::AudioFormatWriter (dest, "MP3 file", rate, channels, (unsigned int) bits), encoder (exe), options (opts)
{
    juce::WavAudioFormat wav;
    // The WAV writer takes over the file stream. Without a writer, ok turns false and finish()
    // gives up before starting the encoder.
    if (auto out = tempWav.getFile().createOutputStream())
        wavWriter.reset (wav.createWriterFor (out.release(), rate, channels, 16, {}, 0));
    ok = wavWriter != nullptr;
}

Mp3EncoderAudioFormat::Writer::~Writer()
{
    finish();
}

bool Mp3EncoderAudioFormat::Writer::write (const int** samples, int numSamples)
{
    if (wavWriter == nullptr || finished || ! wavWriter->write (samples, numSamples))
    {
        ok = false;
        return false;
    }
    samplesWritten += numSamples;
    return true;
}

static std::atomic<int> baseTimeLimitMs { 60000 };

void Mp3EncoderAudioFormat::Writer::setBaseTimeLimitMs (int ms)
{
    baseTimeLimitMs.store (juce::jmax (1, ms));
}

int Mp3EncoderAudioFormat::Writer::getTimeLimitMs() const
{
    // Three minutes at 44100 Hz are 7938000 samples, so 180000 ms come on top of the base 60000.
    // The audio's share is capped at one hour.
    const double seconds = sampleRate > 0 ? (double) samplesWritten / sampleRate : 0.0;
    return baseTimeLimitMs.load() + (int) juce::jmin (3600000.0, seconds * 1000.0);
}

bool Mp3EncoderAudioFormat::Writer::finish()
{
    if (finished)
        return ok;
    // Set before the work, so the encoder runs at most once: the destructor calls finish() again
    // and just gets the stored result.
    finished = true;
    wavWriter.reset(); // completes the WAV header
    if (! ok)
        return false;
    // Assume failure from here on: each early return below then leaves false for later calls too,
    // and ok turns true only after the copy is flushed.
    ok = false;

    juce::TemporaryFile tempMp3 (".mp3");
    juce::StringArray args;
    args.add (encoder.getFullPathName());
    args.add ("--quiet");
    args.addArray (options);
    args.add (tempWav.getFile().getFullPathName());
    args.add (tempMp3.getFile().getFullPathName());

    juce::ChildProcess process;
    // Its output goes nowhere: reading a pipe would block past the time limit.
    if (! process.start (args, 0))
        return false;

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) getTimeLimitMs();
    while (process.isRunning())
    {
        juce::Thread::sleep (5);
        if (juce::Time::getMillisecondCounter() > deadline)
        {
            process.kill();
            return false;
        }
    }

    if (process.getExitCode() != 0 || ! looksLikeMp3 (tempMp3.getFile()))
        return false;

    juce::FileInputStream in (tempMp3.getFile());
    const auto size = in.getTotalLength();
    if (! in.openedOk() || output == nullptr || output->writeFromInputStream (in, -1) != size)
        return false;
    output->flush();
    // A file stream can hit its write error as late as the flush, so its status decides the
    // result.
    if (auto* fileOut = dynamic_cast<juce::FileOutputStream*> (output))
        ok = fileOut->getStatus().wasOk();
    else
        ok = true;
    return ok;
}

namespace
{
    std::mutex& encoderMutex()
    {
        static std::mutex m;
        return m;
    }
    std::unique_ptr<Mp3EncoderAudioFormat>& encoderFormat()
    {
        static std::unique_ptr<Mp3EncoderAudioFormat> f;
        return f;
    }
    juce::File& encoderOverride()
    {
        static juce::File f;
        return f;
    }
}

juce::File getMp3EncoderExecutable()
{
    const std::lock_guard<std::mutex> g (encoderMutex());
    if (encoderOverride() != juce::File())
        return encoderOverride();
    return juce::File (TF_LAME_EXECUTABLE);
}

void setMp3EncoderExecutableForTesting (const juce::File& exe)
{
    {
        // The lock must end with this block, because deleteMp3EncoderFormat() takes the same
        // non-recursive mutex.
        const std::lock_guard<std::mutex> g (encoderMutex());
        encoderOverride() = exe;
    }
    deleteMp3EncoderFormat();
}

juce::AudioFormat* getMp3EncoderFormat()
{
    // Fetched before locking, since getMp3EncoderExecutable() locks the same mutex itself.
    const auto exe = getMp3EncoderExecutable();
    const std::lock_guard<std::mutex> g (encoderMutex());
    auto& f = encoderFormat();
    if (f != nullptr)
        return f.get();
    if (exe.existsAsFile() && ::access (exe.getFullPathName().toRawUTF8(), X_OK) == 0)
        f = std::make_unique<Mp3EncoderAudioFormat> (exe);
    return f.get();
}

void deleteMp3EncoderFormat()
{
    // Pointers handed out earlier by getMp3EncoderFormat() dangle after this, so nothing may still
    // be using them.
    const std::lock_guard<std::mutex> g (encoderMutex());
    encoderFormat().reset();
}
