/*
 * Loads real, damaged and forged audio files through the asynchronous loader and checks the
 * sequence of callbacks it sends. The fixture owns a thread pool that runs the load jobs; a test
 * starts one, then pumps the message loop until ended() sees a closing status among the recorded
 * calls. Sample files are written once for the suite into a shared folder, and the damaged
 * variants go to files of their own beside them. Further tests check the reader choice, memory
 * mapping and chunk sizes without running a load.
 */
#include "AudioFixtures.h"
#include "audio/AudioFileLoader.h"
#include "audio/LoadAudioJob.h"
#include "audio/MP3ReaderFast.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"
#include "support/WavHeader.h"
#include <gtest/gtest.h>

#include <filesystem>

namespace
{
    // Holding a counted reference keeps the buffer alive after the job is gone, so its contents
    // can still be checked.
    struct Call
    {
        ReferenceCountedBuffer::Ptr buffer;
        AudioFileLoader::CallbackStatus status;
        int loaded, id;
    };

    // A reader whose header claims more audio than any machine holds.
    class HugeReader : public juce::AudioFormatReader
    {
    public:
        // There is no stream behind this reader, only header values, so the loader has to decide
        // from those alone.
        HugeReader (juce::int64 length, int channels) : juce::AudioFormatReader (nullptr, "huge")
        {
            sampleRate = 44100;
            numChannels = (unsigned) channels;
            lengthInSamples = length;
            bitsPerSample = 16;
        }
        bool readSamples (int* const*, int, int, juce::int64, int) override { return true; }
    };
}

class AudioFileLoaderTest : public MessageLoopTest
{
protected:
    void SetUp() override
    {
        pool = std::make_unique<ProgressMonitoredThreadPool>();
    }
    void TearDown() override
    {
        // The pool goes first, while calls still exists. Left to member order, calls would be
        // destroyed before the pool, although the recorder callbacks write into it.
        pool.reset();
    }

    // Runs once for the whole suite. Later tests read these files again, so they must not be
    // changed in place. Each holds 100000 stereo frames, a little over two seconds at 44100 Hz.
    static void SetUpTestSuite()
    {
        folder = testenv::makeTempFolder ("load");
        for (auto ext : { ".wav", ".flac", ".ogg", ".mp3" })
            ASSERT_TRUE (fixtures::writeAudio (folder.getChildFile (juce::String ("song") + ext),
                                               fixtures::makeSine (2, 100000, 441.0, 44100.0), 44100.0))
                << ext;
    }

    // The callback captures the fixture and appends without a lock, so it must run on the thread
    // that pumps the message loop and must not outlive the fixture.
    AudioFileLoader::Callback recorder()
    {
        return [this] (ReferenceCountedBuffer::Ptr b, AudioFileLoader::CallbackStatus s, int n, int id) {
            calls.push_back ({ b, s, n, id });
        };
    }
    bool ended() const
    {
        // Every status but Started and Progress counts as the end, failures and cancellation
        // included, so a test waits here first and checks which one it got afterwards.
        return ! calls.empty() && calls.back().status != AudioFileLoader::Started && calls.back().status != AudioFileLoader::Progress;
    }
    std::shared_ptr<ProgressMonitorTask> load (const juce::File& f, double rate = 44100.0)
    {
        // Without this, the closing status of an earlier load would make ended() true before the
        // new one has begun.
        calls.clear();
        // The id 7 is handed back in each callback, where the tests check it.
        auto task = AudioFileLoader::OpenAudioResource (*pool, f.getFullPathName(), recorder(), rate, 7, "Load Audio");
        return task;
    }

    std::unique_ptr<ProgressMonitoredThreadPool> pool;
    std::vector<Call> calls;
    static inline juce::File folder;
};

TEST_F (AudioFileLoaderTest, EveryFormatLoadsWithLengthAndProgressSequence)
{
    for (auto ext : { ".wav", ".flac", ".ogg", ".mp3" })
    {
        SCOPED_TRACE (ext);
        const auto file = folder.getChildFile (juce::String ("song") + ext);
        auto reader = AudioFileLoader::CreateReaderFor (file, 44100.0);
        ASSERT_NE (reader, nullptr);
        // Taken from the reader instead of the 100000 frames written, because a lossy codec may
        // pad the length.
        const auto expectedLength = (int) reader->lengthInSamples;
        EXPECT_EQ (dynamic_cast<MP3ReaderFast*> (reader.get()) != nullptr, juce::String (ext) == ".mp3");
        reader.reset();

        auto task = load (file);
        ASSERT_NE (task, nullptr);
        ASSERT_TRUE (runUntil ([this] { return ended(); }));
        ASSERT_GE (calls.size(), 2u);
        EXPECT_EQ (calls.front().status, AudioFileLoader::Started);
        EXPECT_EQ (calls.back().status, AudioFileLoader::Finished);
        // Rounds up, so a partial last chunk counts. For 100000 frames, 132767 / 32768 gives 4
        // chunks, reported as 32768, 65536, 98304 and 100000. With Started and Finished that makes
        // 6 calls.
        const int chunks = (expectedLength + 32767) / 32768;
        ASSERT_EQ ((int) calls.size(), chunks + 2);
        for (int i = 1; i <= chunks; ++i)
        {
            EXPECT_EQ (calls[(size_t) i].status, AudioFileLoader::Progress);
            EXPECT_EQ (calls[(size_t) i].loaded, juce::jmin (i * 32768, expectedLength));
        }
        for (auto& c : calls)
        {
            EXPECT_EQ (c.id, 7);
            // One buffer is shared by the whole sequence: Started already hands it over, and the
            // job fills it in place.
            EXPECT_EQ (c.buffer.get(), calls.front().buffer.get());
        }
        auto& buf = *calls.back().buffer;
        EXPECT_EQ (buf.getLength(), expectedLength);
        EXPECT_EQ (buf.getNumSamplesLoaded(), expectedLength);
        EXPECT_EQ (buf.getNumChannels(), 2);
        EXPECT_EQ (buf.name, "allAudio");
        EXPECT_TRUE (task->isFinished());
        // Lossless formats hold the sine exactly (to 16 bits); lossy ones hold its level.
        const auto sine = fixtures::makeSine (2, 100000, 441.0, 44100.0);
        if (juce::String (ext) == ".wav" || juce::String (ext) == ".flac")
        {
            // The tolerance is two steps of a 16-bit sample, 2 / 32768.
            EXPECT_NEAR (buf.buffer.getSample (1, 5000), sine.getSample (1, 5000), 1.0 / 16384);
        }
        // The level of a sine with peak 0.5 is 0.5 / sqrt(2), about 0.354. The window is one
        // second, 441 whole periods, so no partial period skews it, and it starts well past the
        // beginning, where a codec may add padding.
        EXPECT_NEAR (buf.buffer.getRMSLevel (0, 20000, 44100), 0.5f / std::sqrt (2.0f), 0.02f);
    }
}

TEST_F (AudioFileLoaderTest, OtherRateIsResampledInLargerChunks)
{
    const auto file = folder.getChildFile ("rate48k.wav");
    const int L = 96000;
    ASSERT_TRUE (fixtures::writeAudio (file, fixtures::makeSine (1, L, 480.0, 48000.0), 48000.0));
    load (file);
    ASSERT_TRUE (runUntil ([this] { return ended(); }));
    ASSERT_EQ (calls.back().status, AudioFileLoader::Finished);
    // 96000 frames at 48000 Hz last two seconds, which is 88200 frames at 44100 Hz.
    const int N = (int) (44100.0 * L / 48000.0);
    EXPECT_EQ (calls.back().loaded, N);
    // The usual 32768 frames are scaled by 48000 / 44100 to 35665.85 and cut down to a whole
    // number.
    EXPECT_EQ (calls[1].loaded, 35665);
    EXPECT_EQ (calls.back().buffer->sampleRate, 44100.0);
    // Still a 480 Hz sine: about 91.875 samples a period at 44100.
    auto& b = calls.back().buffer->buffer;
    // A sine changes sign twice a period. The loop covers 44100 samples, one second, so 480 Hz
    // gives 960 crossings; a pitch error of one percent would already miss by about 10.
    int crossings = 0;
    for (int i = 10000; i < 54100; ++i)
        crossings += (b.getSample (0, i - 1) < 0) != (b.getSample (0, i) < 0);
    EXPECT_NEAR (crossings, 960, 4);
}

TEST_F (AudioFileLoaderTest, EmptyFileGivesStartedThenFinishedWithNothing)
{
    const auto file = folder.getChildFile ("empty.wav");
    ASSERT_TRUE (fixtures::writeAudio (file, juce::AudioBuffer<float> (2, 0), 44100.0));
    load (file);
    ASSERT_TRUE (runUntil ([this] { return ended(); }));
    // No frames means no chunks, so no Progress call comes between the two.
    ASSERT_EQ (calls.size(), 2u);
    EXPECT_EQ (calls[0].status, AudioFileLoader::Started);
    EXPECT_EQ (calls[1].status, AudioFileLoader::Finished);
    EXPECT_EQ (calls[1].loaded, 0);
}

TEST_F (AudioFileLoaderTest, CancellingStopsAfterTheChunkInProgress)
{
    const auto file = folder.getChildFile ("long.wav");
    ASSERT_TRUE (fixtures::writeAudio (file, fixtures::makeSine (2, 44100 * 60, 100.0, 44100.0), 44100.0));
    auto task = load (file);
    ASSERT_NE (task, nullptr);
    // Set before the message loop has run, so the job may be anywhere in its first chunks. It
    // still completes the chunk it is on, which is why some audio is expected below. One minute is
    // 2646000 frames, about 81 chunks, which leaves plenty to cut off.
    task->cancelRequested = true;
    ASSERT_TRUE (runUntil ([this] { return ended(); }));
    EXPECT_EQ (calls.back().status, AudioFileLoader::Cancelled);
    EXPECT_LT (calls.back().loaded, 44100 * 60);
    EXPECT_GT (calls.back().loaded, 0);
    // The count in the callback and the one in the buffer must agree, so that a user of a partial
    // load knows where valid audio ends.
    EXPECT_EQ (calls.back().buffer->getNumSamplesLoaded(), calls.back().loaded);
}

TEST_F (AudioFileLoaderTest, MissingUnknownAndImpossibleInputReportOnce)
{
    struct Case { juce::String path; AudioFileLoader::CallbackStatus status; };
    // This file exists but has no known format, so it must give CannotRead. The folder, the
    // missing file, the empty path and the relative path all give FileNotFound.
    const auto unknown = folder.getChildFile ("notes.xyz");
    unknown.replaceWithText ("hello");
    for (auto c : { Case { folder.getFullPathName(), AudioFileLoader::FileNotFound },
                    Case { folder.getChildFile ("missing.wav").getFullPathName(), AudioFileLoader::FileNotFound },
                    Case { "", AudioFileLoader::FileNotFound },
                    Case { "relative/song.wav", AudioFileLoader::FileNotFound },
                    Case { unknown.getFullPathName(), AudioFileLoader::CannotRead } })
    {
        calls.clear();
        auto task = AudioFileLoader::OpenAudioResource (*pool, c.path, recorder(), 0.0, 3, "Load Audio");
        EXPECT_EQ (task, nullptr) << c.path;
        EXPECT_TRUE (calls.empty()); // always posted, never called synchronously
        ASSERT_TRUE (runUntil ([this] { return ! calls.empty(); })) << c.path;
        // Keeps pumping a little after the first call, so that a second, unwanted report would
        // show up in the count.
        runFor (20);
        ASSERT_EQ (calls.size(), 1u) << c.path;
        EXPECT_EQ (calls[0].status, c.status) << c.path;
        EXPECT_EQ (calls[0].buffer, nullptr);
        EXPECT_EQ (calls[0].id, 3);
    }

    // Header lengths that cannot be held are refused, not allocated.
    for (auto [length, channels] : std::vector<std::pair<juce::int64, int>> { { (juce::int64) 1 << 40, 2 }, { 3000000000LL, 1 }, { 1000, 0 }, { 44100LL * 3600 * 20, 2 } })
    {
        calls.clear();
        // Three of these lengths exceed 2147483647, the largest 32-bit int; 20 hours at 44100 Hz,
        // for instance, is 3175200000 frames. The remaining case has a harmless length but no
        // channels.
        std::unique_ptr<juce::AudioFormatReader> reader = std::make_unique<HugeReader> (length, channels);
        auto task = AudioFileLoader::readAudioFile (*pool, reader, 44100.0, recorder(), 1, "Load Audio");
        ASSERT_TRUE (runUntil ([this] { return ended(); })) << length;
        EXPECT_EQ (calls.back().status, AudioFileLoader::CannotRead) << length;
        EXPECT_EQ (calls.size(), 1u);
    }
}

TEST_F (AudioFileLoaderTest, GarbageAndTruncatedFilesNeverCrash)
{
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    juce::Random rng (7);
    std::vector<char> noise (50000);
    for (auto& c : noise)
        c = (char) rng.nextInt (256);
    for (auto ext : { ".wav", ".flac", ".ogg", ".mp3", ".aiff" })
    {
        SCOPED_TRACE (ext);
        const auto garbage = folder.getChildFile (juce::String ("garbage") + ext);
        fixtures::writeBytes (garbage, noise.data(), noise.size());
        load (garbage);
        ASSERT_TRUE (runUntil ([this] { return ended(); }));
        // A decoder may reject noise or find something playable in it. Either is accepted; what
        // counts is that the load ends with one of these two.
        EXPECT_TRUE (calls.back().status == AudioFileLoader::CannotRead || calls.back().status == AudioFileLoader::Finished);

        // The suite set-up writes no AIFF song, so the .aiff case gets WAV bytes under the wrong
        // extension.
        const auto source = folder.getChildFile (juce::String ("song") + (juce::String (ext) == ".aiff" ? ".wav" : ext));
        juce::MemoryBlock data;
        source.loadFileAsData (data);
        // Zero bytes is an empty file, 30 bytes ends inside the 44-byte header of a plain WAV, and
        // half the file leaves a whole header that promises more audio than follows.
        for (size_t keep : { (size_t) 0, (size_t) 30, data.getSize() / 2 })
        {
            const auto cut = folder.getChildFile (juce::String ("cut") + juce::String ((int) keep) + ext);
            fixtures::writeBytes (cut, data.getData(), keep);
            load (cut);
            ASSERT_TRUE (runUntil ([this] { return ended(); })) << keep;
            const auto status = calls.back().status;
            EXPECT_TRUE (status == AudioFileLoader::CannotRead || status == AudioFileLoader::Finished) << keep;
            if (status == AudioFileLoader::Finished)
            {
                auto& b = calls.back().buffer->buffer;
                // A frame the decoder could not supply must not show up as leftover memory. Real
                // audio stays near full scale at most, and the extra 0.01 allows for slight
                // overshoot.
                for (int ch = 0; ch < b.getNumChannels(); ++ch)
                    EXPECT_LE (b.getMagnitude (ch, 0, b.getNumSamples()), 1.01f) << keep;
            }
        }
    }
}

namespace
{
    // Overwrites bytes after the first occurrence of a chunk tag.
    bool patchAfter (juce::MemoryBlock& data, const char* tag, int offset, std::initializer_list<juce::uint8> bytes)
    {
        const auto* begin = static_cast<const char*> (data.getData());
        const auto* end = begin + data.getSize();
        const auto* at = std::search (begin, end, tag, tag + std::strlen (tag));
        // The offset counts from the first byte of the tag, not from its end: for "data", 4 is the
        // size field right behind it. A missing tag, or a patch that would run past the end,
        // leaves the data untouched and returns false.
        if (at == end || (size_t) (at - begin) + (size_t) offset + bytes.size() > data.getSize())
            return false;
        auto* target = static_cast<juce::uint8*> (data.getData()) + (at - begin) + offset;
        for (auto b : bytes)
            *target++ = b;
        return true;
    }

    // Sets the granule position (the length it ends at) of an Ogg stream's last
    // page, with the page checksum made to match so the decoder believes it.
    bool setLastOggGranule (juce::MemoryBlock& data, juce::uint64 granule)
    {
        auto* bytes = static_cast<juce::uint8*> (data.getData());
        const auto size = data.getSize();
        // The size itself stands for "not found", since no page can start there.
        size_t page = size;
        // Stops where the fixed 27-byte page header would no longer fit. The loop runs on after a
        // match, so the last page wins.
        for (size_t i = 0; i + 27 <= size; ++i)
            if (std::memcmp (bytes + i, "OggS", 4) == 0)
                page = i;
        if (page == size)
            return false;
        auto* p = bytes + page;
        // Byte 26 is the number of segments, and one length byte for each follows the fixed
        // header. With two segments of 255 and 10 bytes the page is 27 + 2 + 265 = 294 bytes long.
        size_t length = 27 + p[26];
        for (int s = 0; s < p[26]; ++s)
            length += p[27 + s];
        if (page + length > size)
            return false;
        // The position takes eight bytes from offset 6, lowest byte first.
        for (int i = 0; i < 8; ++i)
            p[6 + i] = (juce::uint8) (granule >> (8 * i));
        // Ogg computes the checksum with its own field set to zero, so the old value has to be
        // cleared first.
        std::memset (p + 22, 0, 4);
        juce::uint32 crc = 0;
        for (size_t i = 0; i < length; ++i)
        {
            // Each byte enters at the top and is shifted out bit by bit, with no reflection and a
            // start value of zero. This is Ogg's variant; the common zlib CRC-32 gives other
            // results, and the decoder would discard the page.
            crc ^= (juce::uint32) p[i] << 24;
            for (int b = 0; b < 8; ++b)
                crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
        }
        for (int i = 0; i < 4; ++i)
            p[22 + i] = (juce::uint8) (crc >> (8 * i));
        return true;
    }
}

// Header lengths that lie about a small file: the length is bounded by what the
// file can hold, the load ends at once, and the file is left as it was.
TEST_F (AudioFileLoaderTest, LyingHeaderLengthsAreBoundedByTheFile)
{
    struct Case
    {
        const char* name;
        const char* source;
        const char* tag;
        // Counted from the start of the tag. For COMM, 10 skips the tag (4), the chunk size (4)
        // and the channel count (2) to reach the frame count. The Ogg row leaves this and the
        // bytes empty, because its page is rebuilt by setLastOggGranule.
        int offset;
        std::initializer_list<juce::uint8> bytes;
    };
    const Case cases[] {
        // A data chunk of 0xFFFFFFFF bytes in a 200 KB file.
        { "lying.wav", "song.wav", "data", 4, { 0xff, 0xff, 0xff, 0xff } },
        { "lying.aiff", "song.aiff", "COMM", 10, { 0xff, 0xff, 0xff, 0xff } },
        // STREAMINFO's total-samples field, all 36 bits set.
        { "lying.flac", "song.flac", "fLaC", 21, { 0x0f, 0xff, 0xff, 0xff, 0xff } },
        // The last page's granule position, near 2^32 frames.
        { "lying.ogg", "song.ogg", "OggS", 0, {} },
    };
    // The suite set-up writes no AIFF song, so the source for that row is made here.
    ASSERT_TRUE (fixtures::writeAudio (folder.getChildFile ("song.aiff"), fixtures::makeSine (2, 100000, 441.0, 44100.0), 44100.0));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryBlock data;
        ASSERT_TRUE (folder.getChildFile (c.source).loadFileAsData (data));
        if (juce::String (c.name).endsWith (".ogg"))
            ASSERT_TRUE (setLastOggGranule (data, 0xfffffff0ull));
        else
            ASSERT_TRUE (patchAfter (data, c.tag, c.offset, c.bytes));
        const auto file = folder.getChildFile (c.name);
        fixtures::writeBytes (file, data.getData(), data.getSize());
        // Taken before the file is opened and compared after the load, since reading must not
        // repair or rewrite a user's file.
        const auto hash = juce::SHA256 (file).toHexString();

        auto reader = AudioFileLoader::CreateReaderFor (file, 44100.0);
        if (reader != nullptr)
        {
            // Refusing the file is also a valid answer, so the bound is checked only if a reader
            // was made.
            EXPECT_LE (reader->lengthInSamples, AudioFileLoader::maxFramesFileCanHold (reader->getFormatName(), file.getSize(),
                                                                                      (int) reader->numChannels,
                                                                                      (int) reader->bitsPerSample));
            reader.reset();
        }
        load (file);
        ASSERT_TRUE (runUntil ([this] { return ended(); }, 20000));
        const auto status = calls.back().status;
        EXPECT_TRUE (status == AudioFileLoader::CannotRead || status == AudioFileLoader::Finished) << status;
        if (status == AudioFileLoader::Finished)
        {
            EXPECT_LE (calls.back().loaded, 100000 + 2048) << "no more than the file holds (and a codec block)";
        }
        EXPECT_EQ (juce::SHA256 (file).toHexString(), hash);
    }

    // The uncompressed bound is exact: a frame of 16-bit stereo takes four bytes.
    EXPECT_EQ (AudioFileLoader::maxFramesFileCanHold ("WAV file", 200044, 2, 16), 50011);
    // The bound above counts the whole file, header included: 200044 / 4 is 50011, 11 more than
    // the 50000 frames left after a 44-byte header. An empty file holds nothing.
    EXPECT_EQ (AudioFileLoader::maxFramesFileCanHold ("AIFF file", 0, 2, 16), 0);
}

TEST (AudioFileLoader, MemoryMapThresholdIs9600ChannelSeconds)
{
    // Eighty stereo minutes are 4800 s x 2 channels = 9600 channel-seconds. That exact value is
    // not enough: the test must be "greater than", so one more second tips it. Mono needs twice
    // the time, 160 minutes, to reach the same point.
    const juce::int64 eightyMinutes = 44100LL * 60 * 80;
    EXPECT_FALSE (AudioFileLoader::wantsMemoryMappedReader (44100.0, eightyMinutes, 2, 44100.0));
    EXPECT_TRUE (AudioFileLoader::wantsMemoryMappedReader (44100.0, eightyMinutes + 44100, 2, 44100.0));
    EXPECT_FALSE (AudioFileLoader::wantsMemoryMappedReader (44100.0, eightyMinutes * 2, 1, 44100.0));
    EXPECT_TRUE (AudioFileLoader::wantsMemoryMappedReader (44100.0, eightyMinutes * 2 + 1000, 1, 44100.0));
}

// A file past the threshold is mapped for playing; for one pass (an
// analysis) it is read through the stream, so its pages do not pile up in
// memory as the pass goes. Both read the same samples.
TEST (AudioFileLoader, AOnePassReaderIsNeverAMemoryMap)
{
    const auto folder = testenv::makeTempFolder ("one-pass");
    const auto file = folder.getChildFile ("long.wav");
    // 16-bit mono at 4000 Hz, just over 9600 s: silence but for one sample,
    // sparse on disk.
    const juce::uint32 rate = 4000, frames = rate * 9601, dataBytes = frames * 2;
    {
        // The inner scope closes the stream, so the header is on disk before the file is resized.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out.write ("RIFF", 4);
        // The RIFF size leaves out its own first 8 bytes, so a 44-byte header adds 36 to the data.
        out.writeInt ((int) (36 + dataBytes));
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort (1);
        out.writeInt ((int) rate);
        out.writeInt ((int) rate * 2);
        out.writeShort (2);
        out.writeShort (16);
        out.write ("data", 4);
        out.writeInt ((int) dataBytes);
    }
    // Growing the file fills it with zeros, which are silent 16-bit samples, so nearly 77 MB of
    // audio need not be written.
    std::filesystem::resize_file (file.getFullPathName().toStdString(), 44 + (std::uintmax_t) dataBytes);
    const juce::int64 marked = 1234567;
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        // JUCE opens an existing file for appending and keeps its contents, so the position has to
        // be set. Samples take two bytes after the 44-byte header, which puts this one at byte
        // 2469178.
        ASSERT_TRUE (out.setPosition (44 + marked * 2));
        out.writeShort (16384);
    }

    auto played = AudioFileLoader::CreateReaderFor (file, 44100.0);
    auto onePass = AudioFileLoader::CreateOnePassReaderFor (file);
    ASSERT_NE (played, nullptr);
    ASSERT_NE (onePass, nullptr);
    // Mono at 9601 s is one channel-second over the threshold, so the playing reader must be
    // mapped while the one-pass reader must not.
    EXPECT_NE (dynamic_cast<juce::MemoryMappedAudioFormatReader*> (played.get()), nullptr);
    EXPECT_EQ (dynamic_cast<juce::MemoryMappedAudioFormatReader*> (onePass.get()), nullptr);
    EXPECT_EQ (onePass->lengthInSamples, played->lengthInSamples);
    for (auto* reader : { played.get(), onePass.get() })
    {
        juce::AudioBuffer<float> b (1, 4);
        // Starts one frame early, so the marked sample lands at index 1 with silence on both
        // sides. A reader that is off by a frame, or that misplaces the header, fails here. 16384
        // / 32768 reads as 0.5.
        ASSERT_TRUE (reader->read (&b, 0, 4, marked - 1, true, false));
        EXPECT_EQ (b.getSample (0, 0), 0.0f);
        EXPECT_EQ (b.getSample (0, 1), 0.5f);
        EXPECT_EQ (b.getSample (0, 2), 0.0f);
    }
}

TEST (AudioFileLoader, UpperCaseMp3ExtensionStillUsesTheFastReader)
{
    const auto folder = testenv::makeTempFolder ("upper");
    const auto file = folder.getChildFile ("Song.Mp3");
    ASSERT_TRUE (fixtures::writeAudio (folder.getChildFile ("tmp.mp3"), fixtures::makeSine (1, 20000, 300.0, 44100.0), 44100.0));
    // Renaming a normal MP3 means that only the letter case of its extension is put to the test.
    ASSERT_TRUE (folder.getChildFile ("tmp.mp3").moveFileTo (file));
    auto reader = AudioFileLoader::CreateReaderFor (file, 44100.0);
    ASSERT_NE (reader, nullptr);
    // Another MP3 reader could open the file as well, so the type is checked and not just success.
    EXPECT_NE (dynamic_cast<MP3ReaderFast*> (reader.get()), nullptr);
}

// A header of 1 Hz made a one-sample chunk and millions of progress messages;
// one of 2^31 - 1 Hz an 8.5 GB resampler buffer. Both are refused unread,
// with the reason; rates the audio path plays load as before.
TEST_F (AudioFileLoaderTest, SampleRatesOutsideWhatIsPlayedAreRefusedWithTheReason)
{
    const auto wav = folder.getChildFile ("song.wav");
    for (juce::uint32 rate : { 1u, 1000u, 2147483647u, 4000000u })
    {
        SCOPED_TRACE ((int) rate);
        // The samples stay those of the song; the copy differs in the rate its header declares.
        const auto file = wavWithDeclaredRate (wav, rate, folder.getChildFile ("rate" + juce::String ((juce::int64) rate) + ".wav"));
        juce::String why;
        EXPECT_EQ (AudioFileLoader::CreateReaderFor (file, 44100.0, nullptr, &why), nullptr);
        EXPECT_TRUE (why.contains ("sample rate of " + juce::String ((juce::int64) rate) + " Hz")) << why << " / " << (int) rate;

        calls.clear();
        // Cleared so that the check below proves that this second call fills in the reason itself.
        why.clear();
        // No task is returned, yet the callback still reports CannotRead once, so a caller learns
        // of the refusal both ways.
        EXPECT_EQ (AudioFileLoader::OpenAudioResource (*pool, file.getFullPathName(), recorder(), 44100.0, 2, "Load Audio", nullptr, &why),
                   nullptr);
        ASSERT_TRUE (runUntil ([this] { return ended(); }));
        EXPECT_EQ (calls.size(), 1u);
        EXPECT_EQ (calls.back().status, AudioFileLoader::CannotRead);
        EXPECT_FALSE (why.isEmpty());
    }

    const auto low = wavWithDeclaredRate (wav, 8000, folder.getChildFile ("rate8000.wav"));
    load (low);
    ASSERT_TRUE (runUntil ([this] { return ended(); }, 60000));
    EXPECT_EQ (calls.back().status, AudioFileLoader::Finished);
    // The same 100000 frames now count as 12.5 s, which is 551250 frames at 44100 Hz.
    EXPECT_EQ (calls.back().loaded, (int) (44100.0 * 100000 / 8000.0));
    EXPECT_LT (calls.size(), 100u) << "one progress call a chunk of thousands of samples";
}

TEST (LoadAudioJobChunks, ChunksFollowTheRatesWithinTimeAndMemoryBounds)
{
    // 32768 x 48000 / 44100 is 35665.85, cut to 35665. The same sum gives 0 frames for 1 Hz and
    // 2972 for 4000 Hz, so both are raised to the floor of 8192.
    EXPECT_EQ (LoadAudioJob::chunkFrames (48000.0, 44100.0, 2), 35665);
    EXPECT_EQ (LoadAudioJob::chunkFrames (1.0, 44100.0, 2), 8192);
    EXPECT_EQ (LoadAudioJob::chunkFrames (4000.0, 44100.0, 2), 8192);
    for (int channels : { 1, 2, 64 })
    {
        // Scaling alone would give about 570000 frames. In stereo the resampled floats would then
        // take some 79 million bytes, more than the 64 MB limit of 67108864, so the memory bound
        // has to cut the chunk. With 64 channels about 15000 frames fit, still above the floor.
        const int frames = LoadAudioJob::chunkFrames (768000.0, 44100.0, channels);
        EXPECT_GE (frames, 8192);
        EXPECT_LE ((double) frames * channels * sizeof (float) * (768000.0 / 44100.0), 64.0 * 1024 * 1024 + 1) << channels;
    }
}
