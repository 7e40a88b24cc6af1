/*
 * Opens an audio file as a reader whose length and sample rate have been checked, then hands that
 * reader to a background job that decodes it. OpenAudioResource runs the whole path:
 * CreateReaderFor goes through create, which refuses unsuitable files, to openReader, which picks
 * the decoder and corrects the claimed length, and readAudioFile queues the LoadAudioJob. Failures
 * found before a job exists reach the callback through the message loop, together with a null
 * task. The functions keep no state between calls, apart from the fallback format manager.
 */
#include "audio/AudioFileLoader.h"
#include "audio/AudioEngine.h"
#include "audio/LoadAudioJob.h"
#include "audio/MP3ReaderFast.h"
#include "core/BoundedFileReader.h"
#include "core/ProgressMonitoredThreadPool.h"

#include <cmath>
#include <limits>

namespace
{
    juce::AudioFormat* findFormat (const juce::File& file)
    {
        if (auto* engine = AudioEngine::getInstance())
            return engine->findFormatForFile (file);
        // Without an engine (tools, tests) a private manager with the same formats serves.
        static juce::AudioFormatManager* formats = [] {
            auto* fm = new juce::AudioFormatManager();
            fm->registerBasicFormats();
            return fm;
        }();
        return AudioEngine::findFormatForFile (*formats, file);
    }

    // Reports a failure that happened before any job existed. The callback runs in a later pass of
    // the message loop, not inside the call that failed, and gets a null buffer.
    void postStatus (AudioFileLoader::Callback callback, AudioFileLoader::CallbackStatus status, int loadId)
    {
        juce::MessageManager::callAsync ([callback = std::move (callback), status, loadId] {
            if (callback)
                callback (nullptr, status, 0, loadId);
        });
    }
}


bool AudioFileLoader::wantsMemoryMappedReader (double T, juce::int64 L, int C, double F)
{
    // Guards the division below; a reader without a rate is simply not mapped.
    if (F <= 0)
        return false;
    // T appears on both sides, so the outcome depends on length and channels: 4800 s of stereo at
    // 44100 Hz, loaded at 44100, gives 423,360,000 on both sides and is not mapped, while one more
    // second is.
    const auto A = (juce::int64) (T * (double) L * (double) C / F);
    const auto B = (juce::int64) (T * 9600.0);
    return A > B;
}

juce::int64 AudioFileLoader::maxFramesFileCanHold (const juce::String& formatName, juce::int64 fileBytes,
                                                  int channels, int bitsPerSample)
{
    if (fileBytes <= 0 || channels <= 0)
        return 0;
    if (isUncompressed (formatName))
    {
        // Uncompressed: every frame takes its full size in the file.
        const auto bytesPerFrame = (juce::int64) channels * juce::jmax (1, bitsPerSample / 8);
        return fileBytes / bytesPerFrame;
    }
    // Compressed: the most a codec can pack into a byte (silence in the largest
    // blocks) is about 5500 frames for FLAC and 2000 for Vorbis; 8192 bounds both.
    constexpr juce::int64 framesPerByte = 8192;
    // Compares before multiplying, because the product could overflow for a huge size.
    return fileBytes > std::numeric_limits<juce::int64>::max() / framesPerByte ? std::numeric_limits<juce::int64>::max()
                                                                                : fileBytes * framesPerByte;
}

void AudioFileLoader::boundLengthByFile (juce::AudioFormatReader& reader, juce::int64 fileBytes)
{
    const auto most = maxFramesFileCanHold (reader.getFormatName(), fileBytes, (int) reader.numChannels,
                                            (int) reader.bitsPerSample);
    // The length is only ever lowered; a header that claims less than the file could hold is left
    // as it is.
    if (reader.lengthInSamples > most)
    {
        juce::Logger::writeToLog ("Audio file: the header claims " + juce::String (reader.lengthInSamples)
                                  + " frames, the file can hold " + juce::String (most) + "; reading it as truncated");
        reader.lengthInSamples = most;
    }
}

bool AudioFileLoader::isUncompressed (const juce::String& formatName)
{
    return formatName.startsWithIgnoreCase ("WAV") || formatName.startsWithIgnoreCase ("AIFF");
}

// Decodes block by block from the start, so its cost grows with the real content. The input must
// be the stream this reader reads from, since its exhaustion is the sign that no more data can
// come. A failed read ends the count at the start of the failed block.
juce::int64 AudioFileLoader::measureDecodedLength (juce::AudioFormatReader& reader, juce::InputStream& input)
{
    // The decoders fill silence past the end of their data, so the data ends
    // after the last sound once the whole file has been taken in (or where it
    // was taken in, for a file that is silent there).
    const int channels = (int) juce::jlimit (1u, 64u, reader.numChannels);
    // Caps the probe's size whatever channel count the header gives; channels past the 64th are
    // not examined.
    constexpr int block = 65536;
    juce::AudioBuffer<float> probe (channels, block);
    juce::int64 position = 0, lastSound = 0, wholeFileReadAt = -1;
    while (position < reader.lengthInSamples)
    {
        const auto n = (int) juce::jmin ((juce::int64) block, reader.lengthInSamples - position);
        probe.clear();
        if (! reader.read (&probe, 0, n, position, true, true))
            break;
        // Records the start of the block during which the input ran out. Decoding goes on after
        // that, as the decoder may still hold buffered sound.
        if (wholeFileReadAt < 0 && input.isExhausted())
            wholeFileReadAt = position;

        int sounding = 0;
        // Finds the end of the last non-zero sample over all channels. Each channel is searched
        // backwards and only down to the best position so far: if channel 0 ends at 500, channel 1
        // stops looking at 501.
        for (int ch = 0; ch < channels; ++ch)
            for (int i = n; i > sounding; --i)
                if (probe.getSample (ch, i - 1) != 0.0f)
                {
                    sounding = i;
                    break;
                }
        if (sounding > 0)
            lastSound = position + sounding;
        position += n;
        // If the input ran out in the block at 131072 and sound ended 1000 frames into it, the
        // silent block after it returns 132072.
        if (wholeFileReadAt >= 0 && sounding == 0)
            return juce::jmax (lastSound, wholeFileReadAt);
    }
    return position;
}

std::unique_ptr<juce::AudioFormatReader> AudioFileLoader::CreateReaderFor (const juce::File& file, double targetRate,
                                                                           double* claimedSeconds, juce::String* refusal)
{
    return create (file, targetRate, claimedSeconds, refusal, true);
}

std::unique_ptr<juce::AudioFormatReader> AudioFileLoader::CreateOnePassReaderFor (const juce::File& file)
{
    // With mapping off the target rate is not used, so 44100 has no effect here.
    return create (file, 44100.0, nullptr, nullptr, false);
}

// Fills refusal for a file it rejects itself; a file that no format can read returns null and
// leaves refusal untouched. claimedSeconds may already be set when the rate check refuses the
// file.
std::unique_ptr<juce::AudioFormatReader> AudioFileLoader::create (const juce::File& file, double targetRate,
                                                                  double* claimedSeconds, juce::String* refusal, bool mayMap)
{
    // A named pipe would hold the opening until something writes to it, and a
    // device may never end.
    if (const auto why = BoundedFileReader::whyNotARegularFile (file); why.isNotEmpty())
    {
        juce::Logger::writeToLog ("Audio file " + file.getFullPathName() + " refused: " + why);
        if (refusal != nullptr)
            *refusal = why + ".";
        return {};
    }
    auto reader = openReader (file, targetRate, claimedSeconds, mayMap);
    // The header's rate sizes every buffer of the load and of playback.
    if (reader != nullptr && ! (reader->sampleRate >= minSampleRate && reader->sampleRate <= maxSampleRate))
    {
        const double rate = reader->sampleRate;
        // Converting a NaN, infinite or huge double to an integer is undefined, so such rates are
        // printed as doubles.
        const auto rateText = std::isfinite (rate) && std::abs (rate) < 1.0e15 ? juce::String ((juce::int64) rate) : juce::String (rate);
        const auto why = "its sample rate of " + rateText + " Hz is outside the " + juce::String ((int) minSampleRate) + " to "
                         + juce::String ((int) maxSampleRate) + " Hz that can be played.";
        juce::Logger::writeToLog ("Audio file " + file.getFullPathName() + " refused: " + why);
        if (refusal != nullptr)
            *refusal = why;
        return {};
    }
    return reader;
}

std::unique_ptr<juce::AudioFormatReader> AudioFileLoader::openReader (const juce::File& file, double targetRate,
                                                                      double* claimedSeconds, bool mayMap)
{
    // MP3 files try the fast reader first and return without the length checks or mapping below.
    // If it cannot be made or finds no frames, the registered format gets its turn with a fresh
    // stream.
    if (file.getFileExtension().equalsIgnoreCase (".mp3"))
    {
        auto stream = std::make_unique<juce::FileInputStream> (file);
        if (stream->openedOk())
            if (auto fast = MP3ReaderFast::createFor (stream.release(), true); fast != nullptr && fast->lengthInSamples > 0)
            {
                const auto* mp3 = dynamic_cast<const MP3ReaderFast*> (fast.get());
                // An announced 13,230,000 frames at 44100 Hz gives 300 seconds.
                if (claimedSeconds != nullptr && mp3 != nullptr && mp3->isCutShort())
                    *claimedSeconds = mp3->getAnnouncedLength() > 0 ? (double) mp3->getAnnouncedLength() / fast->sampleRate
                                                                   : std::numeric_limits<double>::infinity();
                return fast;
            }
    }

    auto* format = findFormat (file);
    if (format == nullptr)
        return {};
    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (! stream->openedOk())
        return {};
    // The reader owns the stream from here on; this plain pointer is valid while the reader lives
    // and is kept for measureDecodedLength. If no reader can be made, the format deletes the
    // stream.
    auto* input = stream.get();
    std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (stream.release(), true));
    if (reader == nullptr)
        return {};
    // The header's length is outside input: never trust it beyond what the file holds.
    const auto fileBytes = file.getSize();
    // Taken before any correction, so that the shortening can be noticed and reported further
    // down.
    const auto claimed = reader->lengthInSamples;
    boundLengthByFile (*reader, fileBytes);
    // For a compressed file of 1,000,000 bytes the bound above allows 8,192,000,000 frames, but
    // anything over 64,000,000 is decoded once to learn the true length.
    if (! isUncompressed (reader->getFormatName()) && reader->lengthInSamples > fileBytes * plausibleFramesPerByte)
    {
        // Far more than any real recording packs into a byte: count what decodes.
        const auto decoded = measureDecodedLength (*reader, *input);
        juce::Logger::writeToLog ("Audio file: the header claims " + juce::String (reader->lengthInSamples)
                                  + " frames, " + juce::String (decoded) + " decode; reading it as truncated");
        reader->lengthInSamples = decoded;
    }
    // Gives the full claimed length, not the missing part: 441,000 claimed frames at 44100 Hz give
    // 10 seconds, however few are present.
    if (claimedSeconds != nullptr && reader->lengthInSamples < claimed && reader->sampleRate > 0)
        *claimedSeconds = (double) claimed / reader->sampleRate;

    // This must follow the length corrections, or a false header could choose mapping by itself.
    // Formats without mapping support give null and keep the stream reader.
    if (mayMap && wantsMemoryMappedReader (targetRate, reader->lengthInSamples, (int) reader->numChannels, reader->sampleRate))
    {
        if (std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped { format->createMemoryMappedReader (file) })
        {
            // The mapped reader parses the header afresh, so the correction made to the stream
            // reader does not carry over to it.
            boundLengthByFile (*mapped, fileBytes);
            // A header that claims more than the file holds cannot be mapped: the stream reader serves.
            if (mapped->mapSectionOfFile ({ 0, juce::jmax ((juce::int64) 0, mapped->lengthInSamples) }))
                return mapped;
        }
    }
    return reader;
}

// Takes the reader out of the caller's pointer, which is null afterwards. A null reader yields
// CannotRead through the message loop and a null task.
std::shared_ptr<ProgressMonitorTask> AudioFileLoader::readAudioFile (ProgressMonitoredThreadPool& pool,
                                                                     std::unique_ptr<juce::AudioFormatReader>& reader,
                                                                     double targetRate, Callback callback, int loadId,
                                                                     const std::string& jobName)
{
    if (reader == nullptr)
    {
        postStatus (std::move (callback), CannotRead, loadId);
        return {};
    }
    return pool.addJob (new LoadAudioJob (jobName, std::move (reader), std::move (callback), targetRate, loadId));
}

std::shared_ptr<ProgressMonitorTask> AudioFileLoader::OpenAudioResource (ProgressMonitoredThreadPool& pool,
                                                                         const juce::String& path, Callback callback,
                                                                         double sampleRate, int loadId,
                                                                         const std::string& jobName,
                                                                         double* claimedSeconds, juce::String* refusal)
{
    // juce::File expects an absolute path, so a relative one becomes an empty File and ends as
    // FileNotFound.
    const juce::File file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    if (path.isEmpty() || ! file.existsAsFile())
    {
        postStatus (std::move (callback), FileNotFound, loadId);
        return {};
    }
    if (sampleRate == 0)
        sampleRate = 44100.0;
    // claimedSeconds and refusal are filled before this function returns, ahead of any callback. A
    // null reader, refused or unreadable, is turned into CannotRead by the next call.
    auto reader = CreateReaderFor (file, sampleRate, claimedSeconds, refusal);
    return readAudioFile (pool, reader, sampleRate, std::move (callback), loadId, jobName);
}
