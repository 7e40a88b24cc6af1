/*
 * Decodes MP3 data to float samples through libmpg123, which pulls its bytes from a JUCE stream by
 * way of two static callbacks. createFor() builds a reader and runs open(), which fixes the
 * format, finds the length and sizes the buffers that readSamples() relies on. Each read converts
 * 16-bit interleaved samples to floats and splits them by channel. The decoder's position and the
 * end flag carry over from one read to the next.
 */
#include "audio/MP3ReaderFast.h"

#include <mpg123.h>

static_assert (sizeof (off_t) == sizeof (long), "the reader callbacks assume a 64-bit off_t");

namespace
{
    struct Mpg123Library
    {
        Mpg123Library() { mpg123_init(); }
    };

    constexpr int pcmSamplesPerCall = 8192;
}

MP3ReaderFast::MP3ReaderFast (juce::InputStream* stream)
    : juce::AudioFormatReader (stream, "MP3 file")
{
    const auto total = stream->getTotalLength();
    // A known length is held between 32 and 32768 bytes: 10 gives 32, 5000000 gives 32768. An
    // unknown length, reported as negative, also gives 32768. The buffer does not own the stream,
    // since the base class deletes it.
    const int bufferSize = (int) juce::jmax ((juce::int64) 32, total >= 0 ? juce::jmin (total, (juce::int64) 32768) : (juce::int64) 32768);
    buffered = std::make_unique<juce::BufferedInputStream> (stream, bufferSize, false);
}

MP3ReaderFast::~MP3ReaderFast()
{
    if (decoder != nullptr)
    {
        mpg123_close (decoder);
        mpg123_delete (decoder);
    }
}

long MP3ReaderFast::readCallback (void* handle, void* buffer, size_t bytes)
{
    auto* self = static_cast<MP3ReaderFast*> (handle);
    size_t done = 0;
    // The stream may hand over less than asked, so this repeats until the request is met or
    // nothing more comes. A short count then means the end of the data. The cap keeps each request
    // within an int.
    while (done < bytes)
    {
        const int chunk = (int) juce::jmin (bytes - done, (size_t) (1 << 30));
        const int n = self->buffered->read (static_cast<char*> (buffer) + done, chunk);
        if (n <= 0)
            break;
        done += (size_t) n;
    }
    return (long) done;
}

long MP3ReaderFast::seekCallback (void* handle, long offset, int whence)
{
    auto* self = static_cast<MP3ReaderFast*> (handle);
    auto& in = *self->buffered;
    // SEEK_SET needs no branch, as the offset is already the target. From the end of a 1000-byte
    // stream, an offset of -128 gives 872; without a known length that seek is refused.
    juce::int64 target = offset;
    if (whence == SEEK_CUR)
        target = in.getPosition() + offset;
    else if (whence == SEEK_END)
    {
        const auto total = in.getTotalLength();
        if (total < 0)
            return -1;
        target = total + offset;
    }
    target = juce::jmax ((juce::int64) 0, target);
    if (! in.setPosition (target))
        return -1;
    return (long) in.getPosition();
}

bool MP3ReaderFast::open()
{
    static Mpg123Library library;
    int err = MPG123_OK;
    decoder = mpg123_new (nullptr, &err);
    if (decoder == nullptr)
        return false;

    mpg123_param (decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Gapless decoding: see the header for why the start offset matters.
    mpg123_param (decoder, MPG123_ADD_FLAGS, MPG123_GAPLESS, 0);
    // Drops the decoder's default formats, then allows just 16-bit output at each supported rate,
    // so readSamples() can rely on short samples.
    mpg123_format_none (decoder);
    const long* rates = nullptr;
    size_t numRates = 0;
    mpg123_rates (&rates, &numRates);
    for (size_t i = 0; i < numRates; ++i)
        mpg123_format (decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    // The callbacks have to be installed before the handle is opened, because the decoder then
    // reads through them.
    if (mpg123_replace_reader_handle (decoder, &MP3ReaderFast::readCallback, &MP3ReaderFast::seekCallback, nullptr) != MPG123_OK
        || mpg123_open_handle (decoder, this) != MPG123_OK)
        return false;

    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat (decoder, &rate, &channels, &encoding) != MPG123_OK
        || rate <= 0 || channels < 1 || channels > 2 || encoding != MPG123_ENC_SIGNED_16)
        return false;

    sampleRate = (double) rate;
    numChannels = (unsigned int) channels;
    bitsPerSample = 32;
    usesFloatingPointData = true;

    // Counts every frame without decoding, then returns to the start.
    if (mpg123_scan (decoder) != MPG123_OK)
        return false;
    const off_t length = mpg123_length (decoder);
    if (length <= 0)
        return false;
    lengthInSamples = (juce::int64) length;

    decoded.resize ((size_t) channels * framesPerRead);
    channelPointers.resize ((size_t) channels);
    pcm.resize (pcmSamplesPerCall);
    return true;
}

std::unique_ptr<juce::AudioFormatReader> MP3ReaderFast::createFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails)
{
    if (stream == nullptr)
        return {};
    std::unique_ptr<MP3ReaderFast> reader (new MP3ReaderFast (stream));
    if (reader->open())
        return reader;
    // The base destructor deletes its input, so clearing the pointer leaves the stream with the
    // caller.
    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr;
    return {};
}

bool MP3ReaderFast::readSamples (int* const* destChannels, int numDestChannels, int offset,
                                 juce::int64, int numSamples)
{
    const int channels = (int) numChannels;
    while (numSamples > 0)
    {
        // Works in pieces that fit the buffers: 100000 frames become three of 32768 and one of
        // 1696. In stereo a decoder call yields at most 8192 / 2 = 4096 frames, so a full piece
        // takes eight calls or more.
        const int m = juce::jmin (numSamples, framesPerRead);
        int framesDone = 0;
        const int framesPerCall = pcmSamplesPerCall / channels;
        while (framesDone < m && ! endOfStream)
        {
            const int want = juce::jmin (m - framesDone, framesPerCall);
            size_t bytes = 0;
            const int result = mpg123_read (decoder, reinterpret_cast<unsigned char*> (pcm.data()),
                                            (size_t) want * (size_t) channels * sizeof (short), &bytes);
            const int got = (int) (bytes / (sizeof (short) * (size_t) channels));
            if (got > 0)
            {
                const short* in = pcm.data();
                float* out = decoded.data() + (size_t) framesDone * (size_t) channels;
                // Maps -32768 to -1.0 and 32767 to just under 1.0.
                for (int i = 0; i < got * channels; ++i)
                    out[i] = (float) in[i] * (1.0f / 32768.0f);
                framesDone += got;
            }
            // Checked after the samples are stored, so any that came with this result are kept.
            if (result == MPG123_NEW_FORMAT)
            {
                long r = 0;
                int c = 0, e = 0;
                // A stream that changes its shape midway is cut off there.
                if (mpg123_getformat (decoder, &r, &c, &e) != MPG123_OK || c != channels || e != MPG123_ENC_SIGNED_16)
                    endOfStream = true;
                continue;
            }
            // No frames counts as the end even without an error, or this loop could spin for ever.
            if (result != MPG123_OK || got == 0)
                endOfStream = (result == MPG123_DONE || result == MPG123_ERR || got == 0);
        }

        // The destination is typed as int but holds floats, as usesFloatingPointData announces. A
        // channel that is absent or null is decoded and dropped.
        for (int ch = 0; ch < channels; ++ch)
            channelPointers[(size_t) ch] = ch < numDestChannels && destChannels[ch] != nullptr
                                               ? reinterpret_cast<float*> (destChannels[ch]) + offset
                                               : nullptr;
        if (channels == 1)
        {
            if (channelPointers[0] != nullptr)
                std::memcpy (channelPointers[0], decoded.data(), (size_t) framesDone * sizeof (float));
        }
        else
        {
            const float* in = decoded.data();
            float* l = channelPointers[0];
            float* r = channelPointers[1];
            for (int i = 0; i < framesDone; ++i)
            {
                if (l != nullptr) l[i] = in[2 * i];
                if (r != nullptr) r[i] = in[2 * i + 1];
            }
        }
        // A file that ends early reads as silence, never as stale memory.
        if (framesDone < m)
            for (int ch = 0; ch < channels; ++ch)
                if (channelPointers[(size_t) ch] != nullptr)
                    juce::FloatVectorOperations::clear (channelPointers[(size_t) ch] + framesDone, m - framesDone);

        offset += m;
        numSamples -= m;
    }
    return true;
}
