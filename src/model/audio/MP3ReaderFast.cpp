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

    // Bytes of an MPEG-1 Layer III frame without a checksum from its four
    // header bytes; 0 for anything else, free format included.
    int mpeg1Layer3FrameBytes (const unsigned char* h)
    {
        if (h[0] != 0xff || h[1] != 0xfb)
            return 0;
        static constexpr int kbps[16] = { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0 };
        static constexpr int rates[4] = { 44100, 48000, 32000, 0 };
        const int bitrate = kbps[(h[2] >> 4) & 15], rate = rates[(h[2] >> 2) & 3];
        if (bitrate == 0 || rate == 0)
            return 0;
        return 144000 * bitrate / rate + ((h[2] >> 1) & 1);
    }

    // Bytes of any MPEG audio frame from its four header bytes; 0 for what is
    // no frame header, free format included.
    int mpegFrameBytes (const unsigned char* h)
    {
        if (h[0] != 0xff || (h[1] & 0xe0) != 0xe0)
            return 0;
        const int version = (h[1] >> 3) & 3;   // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
        const int layer = 4 - ((h[1] >> 1) & 3);
        const int bitrateIndex = (h[2] >> 4) & 15, rateIndex = (h[2] >> 2) & 3, padding = (h[2] >> 1) & 1;
        if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
            return 0;
        static constexpr int kbps[2][3][15] = {
            { { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448 },
              { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384 },
              { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 } },
            { { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256 },
              { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 },
              { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 } } };
        static constexpr int rates[3] = { 44100, 48000, 32000 };
        const bool mpeg1 = version == 3;
        const int rate = rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
        const int bitrate = kbps[mpeg1 ? 0 : 1][layer - 1][bitrateIndex] * 1000;
        if (layer == 1)
            return (12 * bitrate / rate + padding) * 4;
        return (layer == 3 && ! mpeg1 ? 72 : 144) * bitrate / rate + padding;
    }
}

MP3ReaderFast::MP3ReaderFast (juce::InputStream* stream)
    : juce::AudioFormatReader (stream, "MP3 file")
{
    const auto total = stream->getTotalLength();
    const int bufferSize = (int) juce::jmax ((juce::int64) 32, total >= 0 ? juce::jmin (total, (juce::int64) 32768) : (juce::int64) 32768);
    buffered = std::make_unique<juce::BufferedInputStream> (stream, bufferSize, false);
}

MP3ReaderFast::~MP3ReaderFast()
{
    closeDecoder();
}

long MP3ReaderFast::readCallback (void* handle, void* buffer, size_t bytes)
{
    auto* self = static_cast<MP3ReaderFast*> (handle);
    size_t done = 0;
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

mpg123_handle* MP3ReaderFast::newDecoder()
{
    static Mpg123Library library;
    int err = MPG123_OK;
    auto* d = mpg123_new (nullptr, &err);
    if (d == nullptr)
        return nullptr;

    mpg123_param (d, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // The tags are read elsewhere; the decoder's own parsing of a tag of
    // thousands of frames held the window for most of a minute.
    mpg123_param (d, MPG123_ADD_FLAGS, MPG123_SKIP_ID3V2, 0);
    // Gapless decoding: see the header for why the start offset matters.
    mpg123_param (d, MPG123_ADD_FLAGS, MPG123_GAPLESS, 0);
    // An index of every frame, for the spans.
    mpg123_param (d, MPG123_INDEX_SIZE, -1000, 0);
    mpg123_format_none (d);
    const long* rates = nullptr;
    size_t numRates = 0;
    mpg123_rates (&rates, &numRates);
    for (size_t i = 0; i < numRates; ++i)
        mpg123_format (d, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    // Every decoder reads the stream from its start.
    long rate = 0;
    int channels = 0, encoding = 0;
    if (! buffered->setPosition (0)
        || mpg123_replace_reader_handle (d, &MP3ReaderFast::readCallback, &MP3ReaderFast::seekCallback, nullptr) != MPG123_OK
        || mpg123_open_handle (d, this) != MPG123_OK
        || mpg123_getformat (d, &rate, &channels, &encoding) != MPG123_OK
        || rate <= 0 || channels < 1 || channels > 2 || encoding != MPG123_ENC_SIGNED_16
        || (numChannels > 0 && ((double) rate != sampleRate || (unsigned int) channels != numChannels)))
    {
        mpg123_delete (d);
        return nullptr;
    }
    return d;
}

bool MP3ReaderFast::open()
{
    decoder = newDecoder();
    if (decoder == nullptr)
        return false;

    long rate = 0;
    int channels = 0, encoding = 0;
    mpg123_getformat (decoder, &rate, &channels, &encoding);
    sampleRate = (double) rate;
    numChannels = (unsigned int) channels;
    bitsPerSample = 32;
    usesFloatingPointData = true;

    // An encoder's info frame (known by the delay it records) announces the
    // length before the frames are counted; otherwise the library only guesses.
    long delay = -1;
    const bool announces = mpg123_getstate (decoder, MPG123_ENC_DELAY, &delay, nullptr) == MPG123_OK && delay >= 0;
    const off_t announced = announces ? mpg123_length (decoder) : 0;

    // Counts every frame without decoding, then returns to the start.
    if (mpg123_scan (decoder) != MPG123_OK)
        return false;
    const off_t length = mpg123_length (decoder);
    if (length <= 0)
        return false;
    lengthInSamples = (juce::int64) length;
    if (announced > length)
        announcedLength = (juce::int64) announced;
    cutShort = announcedLength > lengthInSamples + (juce::int64) mpg123_spf (decoder) || endsInsideAFrame();

    decoded.resize ((size_t) channels * framesPerRead);
    channelPointers.resize ((size_t) channels);
    pcm.resize (pcmSamplesPerCall);
    planSpans();
    return true;
}

bool MP3ReaderFast::endsInsideAFrame()
{
    off_t* offsets = nullptr;
    off_t step = 0;
    size_t fill = 0;
    if (mpg123_index (decoder, &offsets, &step, &fill) != MPG123_OK || step != 1 || fill == 0)
        return false;
    const auto resume = buffered->getPosition();
    const auto total = buffered->getTotalLength();
    unsigned char header[4] {};
    bool cut = false;
    const auto last = (juce::int64) offsets[fill - 1];
    if (buffered->setPosition (last) && buffered->read (header, 4) == 4)
    {
        const int bytes = mpegFrameBytes (header);
        const auto end = last + bytes;
        // The last whole frame is followed by the start of another, where a
        // complete file ends or holds a tag.
        cut = bytes > 0
              && (end > total
                  || (total - end >= 2 && buffered->setPosition (end) && buffered->read (header, 2) == 2
                      && header[0] == 0xff && (header[1] & 0xe0) == 0xe0));
    }
    buffered->setPosition (resume);
    return cut;
}

void MP3ReaderFast::planSpans()
{
    mpg123_frameinfo2 info {};
    off_t* offsets = nullptr;
    off_t step = 0;
    size_t fill = 0;
    // Songs with checksums are read through by one decoder: decoded from a
    // span's start, a few of their samples come out a step apart.
    if (mpg123_info2 (decoder, &info) != MPG123_OK || info.layer != 3 || info.version != MPG123_1_0
        || (info.flags & MPG123_CRC) != 0
        || mpg123_spf (decoder) != 1152 || mpg123_index (decoder, &offsets, &step, &fill) != MPG123_OK || step != 1
        || fill < 2 * (size_t) framesPerSpan)
        return;
    frameOffsets.assign (offsets, offsets + fill);

    // The stream is the current decoder's; it finds it as it left it.
    const auto resume = buffered->getPosition();
    auto frameBytes = [this] (long frame)
    {
        unsigned char header[4] {};
        if (! buffered->setPosition (frameOffsets[(size_t) frame]) || buffered->read (header, 4) != 4)
            return 0;
        return mpeg1Layer3FrameBytes (header);
    };
    // A frame's main data may begin up to 511 bytes back, in frames before
    // it; the first output samples of a span also need the two frames before
    // it whole (the transform overlaps the granule before, the synthesis
    // filter reads back under one granule).
    const int sideInfo = numChannels == 1 ? 17 : 32;
    std::vector<long> frames, lead;
    bool usable = true;
    for (long first = framesPerSpan; usable && first + framesPerSpan / 2 < (long) fill; first += framesPerSpan)
    {
        long start = first - 2;
        for (int reach = 511; reach > 0 && start > 0;)
        {
            const int bytes = frameBytes (--start);
            usable = usable && bytes > 0;
            reach -= bytes - 4 - sideInfo - 2;
        }
        // The synthesis filter's state cycles every 512 samples, four frames.
        start -= start % 4;
        frames.push_back (first);
        lead.push_back (first - start);
    }
    buffered->setPosition (resume);
    if (! usable || frames.empty())
        return;

    // Where each span begins in the song, as the library counts it.
    auto* probe = newDecoder();
    if (probe == nullptr)
    {
        buffered->setPosition (resume);
        return;
    }
    std::vector<juce::int64> starts;
    if (mpg123_set_index (probe, offsets, 1, fill) == MPG123_OK)
        for (const long f : frames)
        {
            if (mpg123_seek_frame (probe, (off_t) f, SEEK_SET) < 0)
                break;
            starts.push_back ((juce::int64) mpg123_tell (probe));
        }
    mpg123_delete (probe);
    buffered->setPosition (resume);
    if (starts.size() != frames.size() || starts.front() <= 0 || starts.back() >= lengthInSamples)
        return;
    for (size_t i = 0; i < frames.size(); ++i)
    {
        spanStarts.push_back (starts[i]);
        spanFrames.push_back (frames[i]);
        spanLeadFrames.push_back (lead[i]);
    }
}

mpg123_handle* MP3ReaderFast::openSpan (int index)
{
    auto* d = newDecoder();
    if (d == nullptr)
        return nullptr;
    if (index == 0)
    {
        // As open() made the first decoder.
        if (mpg123_scan (d) == MPG123_OK)
            return d;
    }
    else if (mpg123_set_index (d, frameOffsets.data(), 1, frameOffsets.size()) == MPG123_OK
             && mpg123_param (d, MPG123_PREFRAMES, spanLeadFrames[(size_t) index], 0) == MPG123_OK
             && mpg123_seek_frame (d, (off_t) spanFrames[(size_t) index], SEEK_SET) >= 0
             && (juce::int64) mpg123_tell (d) == spanStarts[(size_t) index])
    {
        return d;
    }
    mpg123_delete (d);
    return nullptr;
}

void MP3ReaderFast::closeDecoder()
{
    if (decoder != nullptr)
    {
        mpg123_close (decoder);
        mpg123_delete (decoder);
        decoder = nullptr;
    }
}

void MP3ReaderFast::startAtSpan (int index)
{
    index = juce::jlimit (0, (int) spanStarts.size() - 1, index);
    closeDecoder();
    decoder = openSpan (index);
    endOfStream = decoder == nullptr;
    position = spanStarts[(size_t) index];
    nextSpan = index + 1;
}

std::unique_ptr<juce::AudioFormatReader> MP3ReaderFast::createFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails)
{
    if (stream == nullptr)
        return {};
    std::unique_ptr<MP3ReaderFast> reader (new MP3ReaderFast (stream));
    if (reader->open())
        return reader;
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
        // Each span comes from a decoder of its own, also when read through.
        if (nextSpan < (int) spanStarts.size() && position >= spanStarts[(size_t) nextSpan])
        {
            closeDecoder();
            decoder = openSpan (nextSpan);
            endOfStream = decoder == nullptr;
            position = spanStarts[(size_t) nextSpan];
            ++nextSpan;
        }
        int m = juce::jmin (numSamples, framesPerRead);
        if (nextSpan < (int) spanStarts.size())
            m = (int) juce::jmin ((juce::int64) m, spanStarts[(size_t) nextSpan] - position);
        const int framesDone = decodeInto (m);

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

        position += m;
        offset += m;
        numSamples -= m;
    }
    return true;
}

// Decodes up to `frames` frames into `decoded`, interleaved; fewer at the end.
int MP3ReaderFast::decodeInto (int frames)
{
    const int channels = (int) numChannels;
    const int framesPerCall = pcmSamplesPerCall / channels;
    int framesDone = 0;
    while (framesDone < frames && ! endOfStream)
    {
        const int want = juce::jmin (frames - framesDone, framesPerCall);
        size_t bytes = 0;
        const int result = mpg123_read (decoder, reinterpret_cast<unsigned char*> (pcm.data()),
                                        (size_t) want * (size_t) channels * sizeof (short), &bytes);
        const int got = (int) (bytes / (sizeof (short) * (size_t) channels));
        if (got > 0)
        {
            const short* in = pcm.data();
            float* out = decoded.data() + (size_t) framesDone * (size_t) channels;
            for (int i = 0; i < got * channels; ++i)
                out[i] = (float) in[i] * (1.0f / 32768.0f);
            framesDone += got;
        }
        if (result == MPG123_NEW_FORMAT)
        {
            long r = 0;
            int c = 0, e = 0;
            // A stream that changes its shape midway is cut off there.
            if (mpg123_getformat (decoder, &r, &c, &e) != MPG123_OK || c != channels || e != MPG123_ENC_SIGNED_16)
                endOfStream = true;
            continue;
        }
        if (result != MPG123_OK || got == 0)
            endOfStream = (result == MPG123_DONE || result == MPG123_ERR || got == 0);
    }
    return framesDone;
}
