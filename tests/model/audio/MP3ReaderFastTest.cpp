#include "AudioFixtures.h"
#include "audio/MP3ReaderFast.h"
#include "support/TestEnvironment.h"
#include <gtest/gtest.h>

#include <atomic>
#include <mpg123.h>
#include <thread>

namespace
{
    std::unique_ptr<juce::AudioFormatReader> openFast (const juce::File& f)
    {
        return MP3ReaderFast::createFor (new juce::FileInputStream (f), true);
    }

    juce::AudioBuffer<float> readWith (juce::AudioFormatReader& r)
    {
        juce::AudioBuffer<float> b ((int) r.numChannels, (int) r.lengthInSamples);
        b.clear();
        r.read (&b, 0, b.getNumSamples(), 0, true, true);
        return b;
    }

    // Encodes a WAV file as the common encoder does by default (its info
    // frame records the delay and padding it adds), or with the options given.
    bool encodeWithLame (const juce::File& wav, const juce::File& mp3, const juce::StringArray& options = {})
    {
        juce::ChildProcess lame;
        juce::StringArray command { TF_LAME_EXECUTABLE, "--quiet" };
        command.addArray (options);
        command.add (wav.getFullPathName());
        command.add (mp3.getFullPathName());
        if (! lame.start (command))
            return false;
        lame.waitForProcessToFinish (60000);
        return lame.getExitCode() == 0 && mp3.getSize() > 0;
    }

    // The shift of b against a (b[i + lag] ~ a[i]) with the greatest correlation, within +-range.
    int bestLag (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int ch, int range)
    {
        int best = 0;
        double bestSum = -1.0e300;
        for (int lag = -range; lag <= range; ++lag)
        {
            double sum = 0.0;
            for (int i = juce::jmax (0, -lag); i < a.getNumSamples() && i + lag < b.getNumSamples(); ++i)
                sum += (double) a.getSample (ch, i) * b.getSample (ch, i + lag);
            if (sum > bestSum)
            {
                bestSum = sum;
                best = lag;
            }
        }
        return best;
    }

    // Signal to error ratio in dB of b against a, sample by sample.
    double snrDb (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int ch)
    {
        double sig = 0.0, err = 0.0;
        for (int i = 0; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
        {
            const double d = (double) b.getSample (ch, i) - a.getSample (ch, i);
            err += d * d;
            sig += (double) a.getSample (ch, i) * a.getSample (ch, i);
        }
        return 10.0 * std::log10 (sig / juce::jmax (err, 1.0e-30));
    }

    // A chord of three partials whose loudness steps every 0.1 s: no period
    // short enough for a wrong shift to correlate as well as the right one.
    juce::AudioBuffer<float> steppedChord (int channels, int length)
    {
        juce::AudioBuffer<float> b (channels, length);
        juce::Random rng (7);
        float gain = 0.3f;
        for (int i = 0; i < length; ++i)
        {
            if (i % 4410 == 0)
                gain = 0.1f + 0.3f * rng.nextFloat();
            const double t = i / 44100.0;
            const float v = gain * (float) (std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)
                                            + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 277.2 * t)
                                            + 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 329.6 * t));
            for (int ch = 0; ch < channels; ++ch)
                b.setSample (ch, i, v / (float) (ch + 1));
        }
        return b;
    }
}

namespace
{
    // The whole file through one library decoder set up as the reader sets
    // up its first one: 16-bit samples, gapless, a full scan, then every
    // frame in order.
    juce::AudioBuffer<float> straightDecode (const juce::File& file)
    {
        mpg123_init();
        int err = 0;
        auto* d = mpg123_new (nullptr, &err);
        mpg123_param (d, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        mpg123_param (d, MPG123_ADD_FLAGS, MPG123_GAPLESS, 0);
        mpg123_format_none (d);
        const long* rates = nullptr;
        size_t numRates = 0;
        mpg123_rates (&rates, &numRates);
        for (size_t i = 0; i < numRates; ++i)
            mpg123_format (d, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        long rate = 0;
        int channels = 0, encoding = 0;
        juce::AudioBuffer<float> out;
        if (mpg123_open (d, file.getFullPathName().toRawUTF8()) == MPG123_OK && mpg123_getformat (d, &rate, &channels, &encoding) == MPG123_OK
            && mpg123_scan (d) == MPG123_OK)
        {
            out.setSize (channels, (int) mpg123_length (d));
            out.clear();
            std::vector<short> pcm (8192);
            int done = 0;
            for (;;)
            {
                size_t bytes = 0;
                const int result = mpg123_read (d, reinterpret_cast<unsigned char*> (pcm.data()), pcm.size() * sizeof (short), &bytes);
                const int got = (int) (bytes / sizeof (short)) / channels;
                for (int i = 0; i < got && done + i < out.getNumSamples(); ++i)
                    for (int ch = 0; ch < channels; ++ch)
                        out.setSample (ch, done + i, (float) pcm[(size_t) (i * channels + ch)] * (1.0f / 32768.0f));
                done += got;
                if (result != MPG123_OK || got == 0)
                    break;
            }
            mpg123_close (d);
        }
        mpg123_delete (d);
        return out;
    }

    // Counts samples that differ and the largest difference, in 16-bit steps.
    std::pair<int, int> differences (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        int count = 0, largest = 0;
        for (int ch = 0; ch < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++ch)
            for (int i = 0; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
                if (a.getSample (ch, i) != b.getSample (ch, i))
                {
                    ++count;
                    largest = juce::jmax (largest, (int) std::lround (std::abs (a.getSample (ch, i) - b.getSample (ch, i)) * 32768.0f));
                }
        return { count, largest };
    }

    // A 50-second song with chords, drums and noise: three spans of frames at
    // 44.1 kHz, two at 32 kHz.
    juce::AudioBuffer<float> longSong (int channels)
    {
        const int length = 44100 * 50;
        auto b = steppedChord (channels, length);
        juce::Random rng (3);
        for (int i = 0; i < length; ++i)
        {
            const double since = (i % 22050) / 44100.0;
            const float hit = (float) (0.6 * std::exp (-since * 25.0) * std::sin (2.0 * juce::MathConstants<double>::pi * (50.0 + 150.0 * std::exp (-since * 40.0)) * since));
            const float hat = 0.05f * (rng.nextFloat() * 2.0f - 1.0f) * (float) std::exp (-std::fmod (since, 0.125) * 60.0);
            for (int ch = 0; ch < channels; ++ch)
                b.addSample (ch, i, hit + (ch == 0 ? hat : -hat));
        }
        return b;
    }
}

class MP3ReaderFastTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = testenv::makeTempFolder ("mp3");
        ASSERT_TRUE (fixtures::writeAudio (folder.getChildFile ("impulses.mp3"), fixtures::makeImpulses (2, 44100 * 3, 11025, 3000), 44100.0));
        ASSERT_TRUE (fixtures::writeAudio (folder.getChildFile ("mono.mp3"), fixtures::makeSine (1, 44100 * 2, 440.0, 44100.0), 44100.0));
    }
    static inline juce::File folder;
};

// An MP3 made from a WAV decodes to that WAV's length, and every sample lies
// where it lay in the WAV: no encoder delay in front, no padding behind.
TEST_F (MP3ReaderFastTest, DecodesToTheSourceWavSampleForSample)
{
    struct Case
    {
        const char* name;
        juce::AudioBuffer<float> source;
    };
    const std::vector<Case> cases { { "chord-stereo", steppedChord (2, 44100 * 3 + 123) },
                                    { "chord-mono", steppedChord (1, 44100 * 2 + 7) },
                                    { "impulses", fixtures::makeImpulses (2, 44100 * 2, 11025, 3000) } };
    for (const auto& c : cases)
    {
        const auto wav = folder.getChildFile (juce::String (c.name) + ".wav");
        const auto mp3 = folder.getChildFile (juce::String (c.name) + "-lame.mp3");
        ASSERT_TRUE (fixtures::writeAudio (wav, c.source, 44100.0)) << c.name;
        ASSERT_TRUE (encodeWithLame (wav, mp3)) << c.name;
        const auto source = fixtures::readAll (wav);

        auto reader = openFast (mp3);
        ASSERT_NE (reader, nullptr) << c.name;
        EXPECT_EQ (reader->sampleRate, 44100.0);
        EXPECT_EQ ((int) reader->numChannels, source.getNumChannels()) << c.name;
        EXPECT_EQ (reader->lengthInSamples, source.getNumSamples()) << c.name;
        const auto decoded = readWith (*reader);
        for (int ch = 0; ch < source.getNumChannels(); ++ch)
        {
            EXPECT_EQ (bestLag (source, decoded, ch, 2000), 0) << c.name << " channel " << ch;
            if (juce::String (c.name).startsWith ("chord"))
            {
                EXPECT_GT (snrDb (source, decoded, ch), 20.0) << c.name << " channel " << ch;
            }
        }
        // Each impulse peaks on its own sample.
        if (juce::String (c.name) == "impulses")
            for (int start = 0; start + 11025 <= decoded.getNumSamples(); start += 11025)
            {
                int best = start;
                for (int i = start; i < start + 11025; ++i)
                    if (std::abs (decoded.getSample (0, i)) > std::abs (decoded.getSample (0, best)))
                        best = i;
                EXPECT_EQ (best, start + 3000) << "block " << start;
            }
    }
}

TEST_F (MP3ReaderFastTest, ReadsContinueWhereThePreviousOneEnded)
{
    const auto file = folder.getChildFile ("mono.mp3");
    auto whole = readWith (*openFast (file));
    auto reader = openFast (file);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ ((int) reader->numChannels, 1);
    juce::AudioBuffer<float> part (1, 1000);
    reader->read (&part, 0, 1000, 3000, true, false);
    reader->read (&part, 0, 1000, 0, true, false); // the start sample is ignored
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (part.getSample (0, i), whole.getSample (0, 1000 + i)) << i;
}

TEST_F (MP3ReaderFastTest, RefusesWhatIsNotMp3)
{
    const char text[] = "This is not an MP3 file, only some text that ends up with the wrong name.\n";
    struct Case { const char* name; std::vector<char> bytes; };
    juce::Random rng (42);
    std::vector<char> noise (20000);
    for (auto& c : noise)
        c = (char) rng.nextInt (256);
    for (auto& c : { Case { "empty.mp3", {} }, Case { "text.mp3", std::vector<char> (text, text + sizeof (text)) } })
    {
        const auto f = folder.getChildFile (c.name);
        fixtures::writeBytes (f, c.bytes.data(), c.bytes.size());
        auto* stream = new juce::FileInputStream (f);
        EXPECT_EQ (MP3ReaderFast::createFor (stream, true), nullptr) << c.name;
    }
    // Not deleting the stream on refusal leaves it to the caller.
    const auto f = folder.getChildFile ("text.mp3");
    auto stream = std::make_unique<juce::FileInputStream> (f);
    EXPECT_EQ (MP3ReaderFast::createFor (stream.get(), false), nullptr);
    EXPECT_TRUE (stream->openedOk());
}

TEST_F (MP3ReaderFastTest, TruncatedFileReadsItsFramesAndThenSilence)
{
    juce::MemoryBlock data;
    folder.getChildFile ("impulses.mp3").loadFileAsData (data);
    const auto f = folder.getChildFile ("truncated.mp3");
    fixtures::writeBytes (f, data.getData(), data.getSize() / 2);
    auto reader = openFast (f);
    ASSERT_NE (reader, nullptr);
    EXPECT_GT (reader->lengthInSamples, 44100);
    EXPECT_LT (reader->lengthInSamples, 44100 * 2 + 4000);
    juce::AudioBuffer<float> b (2, (int) reader->lengthInSamples + 5000);
    juce::FloatVectorOperations::fill (b.getWritePointer (0), 7.0f, b.getNumSamples());
    juce::FloatVectorOperations::fill (b.getWritePointer (1), 7.0f, b.getNumSamples());
    reader->read (&b, 0, b.getNumSamples(), 0, true, true);
    EXPECT_LE (b.getMagnitude (0, b.getNumSamples()), 1.0f);
}

// A file cut short (an interrupted copy or download) is known as such: it ends
// inside a frame or, cut where a frame ends, before the length its encoder's
// info frame announces. A whole file is not, also with a tag after its frames;
// nor is a file without an info frame cut where a frame ends, as nothing tells.
TEST_F (MP3ReaderFastTest, KnowsAFileCutShort)
{
    // Where the frame halfway through a file begins, as the library finds it.
    const auto middleFrame = [] (const juce::File& f) -> size_t {
        mpg123_init();
        int err = 0;
        auto* d = mpg123_new (nullptr, &err);
        mpg123_param (d, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        mpg123_param (d, MPG123_INDEX_SIZE, -1000, 0);
        off_t* offsets = nullptr;
        off_t step = 0;
        size_t fill = 0, at = 0;
        if (mpg123_open (d, f.getFullPathName().toRawUTF8()) == MPG123_OK && mpg123_scan (d) == MPG123_OK
            && mpg123_index (d, &offsets, &step, &fill) == MPG123_OK && step == 1 && fill > 2)
            at = (size_t) offsets[fill / 2];
        mpg123_delete (d);
        return at;
    };
    const auto lame = folder.getChildFile ("impulses.mp3");                          // with an info frame
    const auto plain = testenv::dataDir().getChildFile ("acceptance/pop_c_120.mp3"); // without one
    const juce::String tag = "TAG" + juce::String::repeatedString (" ", 125);

    struct Case
    {
        const char* name;
        juce::File source;
        std::function<void (juce::MemoryBlock&)> change;
        bool cutShort, announced;
    };
    const Case cases[] {
        { "whole, with an info frame", lame, [] (juce::MemoryBlock&) {}, false, false },
        { "whole, without one", plain, [] (juce::MemoryBlock&) {}, false, false },
        { "whole, a tag after its frames", plain, [&] (juce::MemoryBlock& b) { b.append (tag.toRawUTF8(), 128); }, false, false },
        { "half, with an info frame", lame, [] (juce::MemoryBlock& b) { b.setSize (b.getSize() / 2); }, true, true },
        { "half, without one", plain, [] (juce::MemoryBlock& b) { b.setSize (b.getSize() / 2); }, true, false },
        { "cut two bytes into a frame header", plain, [&] (juce::MemoryBlock& b) { b.setSize (middleFrame (plain) + 2); }, true, false },
        { "cut where a frame ends, with an info frame", lame, [&] (juce::MemoryBlock& b) { b.setSize (middleFrame (lame)); }, true, true },
        { "cut where a frame ends, without one", plain, [&] (juce::MemoryBlock& b) { b.setSize (middleFrame (plain)); }, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryBlock bytes;
        ASSERT_TRUE (c.source.loadFileAsData (bytes));
        c.change (bytes);
        const auto f = folder.getChildFile ("cut.mp3");
        fixtures::writeBytes (f, bytes.getData(), bytes.getSize());
        auto reader = openFast (f);
        ASSERT_NE (reader, nullptr);
        const auto& mp3 = dynamic_cast<const MP3ReaderFast&> (*reader);
        EXPECT_EQ (mp3.isCutShort(), c.cutShort);
        EXPECT_EQ (mp3.getAnnouncedLength() > reader->lengthInSamples, c.announced) << mp3.getAnnouncedLength();
        if (! c.announced)
        {
            EXPECT_EQ (mp3.getAnnouncedLength(), 0);
        }
    }
}

// A long MPEG-1 song is read in spans, each by a decoder that starts a few
// frames early; read through, they give what one decoder gives decoding the
// whole file, sample for sample, whatever the encoder's settings.
TEST_F (MP3ReaderFastTest, SpansDecodeAsOneDecoderReadingThrough)
{
    const auto stereo = folder.getChildFile ("long-stereo.wav");
    const auto mono = folder.getChildFile ("long-mono.wav");
    ASSERT_TRUE (fixtures::writeAudio (stereo, longSong (2), 44100.0));
    ASSERT_TRUE (fixtures::writeAudio (mono, longSong (1), 44100.0));
    struct Case { const char* name; const juce::File& wav; juce::StringArray options; size_t leastSpans; };
    const std::vector<Case> cases {
        { "default", stereo, {}, 2 },
        { "vbr", stereo, { "-V", "2" }, 2 },
        { "cbr320", stereo, { "-b", "320" }, 2 },
        { "cbr32-32k", stereo, { "-b", "32", "--resample", "32" }, 2 },
        { "48k", stereo, { "-b", "192", "--resample", "48" }, 2 },
        { "mono", mono, { "-m", "m", "-b", "96" }, 2 },
        // Decoded from a span's start, a few samples of a song with checksums
        // would round a step apart: it is read through in one span.
        { "crc", stereo, { "-p", "-b", "128" }, 1 },
    };
    for (const auto& c : cases)
    {
        const auto mp3 = folder.getChildFile (juce::String ("long-") + c.name + ".mp3");
        ASSERT_TRUE (encodeWithLame (c.wav, mp3, c.options)) << c.name;
        auto reader = openFast (mp3);
        ASSERT_NE (reader, nullptr) << c.name;
        EXPECT_GE (dynamic_cast<MP3ReaderFast&> (*reader).getSpanStarts().size(), c.leastSpans) << c.name;
        const auto throughSpans = readWith (*reader);
        const auto straight = straightDecode (mp3);
        ASSERT_EQ (throughSpans.getNumSamples(), straight.getNumSamples()) << c.name;
        EXPECT_EQ (differences (throughSpans, straight), std::make_pair (0, 0)) << c.name;
    }
}

// Readers of their own decode the spans side by side, in any order, and give
// exactly what one reader gives reading through; an MPEG-2 song, a short one
// and one with checksums are read in one span.
TEST_F (MP3ReaderFastTest, SeparateReadersDecodeTheSpansSideBySide)
{
    const auto wav = folder.getChildFile ("spans.wav");
    ASSERT_TRUE (fixtures::writeAudio (wav, longSong (2), 44100.0));
    for (const auto& [name, options] : { std::pair<const char*, juce::StringArray> { "vbr", { "-V", "4" } },
                                         std::pair<const char*, juce::StringArray> { "cbr", { "-b", "128" } } })
    {
        const auto mp3 = folder.getChildFile (juce::String ("spans-") + name + ".mp3");
        ASSERT_TRUE (encodeWithLame (wav, mp3, options)) << name;
        auto first = openFast (mp3);
        ASSERT_NE (first, nullptr);
        const auto whole = readWith (*first);
        const auto starts = dynamic_cast<MP3ReaderFast&> (*first).getSpanStarts();
        ASSERT_GE (starts.size(), 3u) << name;

        juce::MemoryBlock bytes;
        ASSERT_TRUE (mp3.loadFileAsData (bytes));
        juce::AudioBuffer<float> sideBySide (whole.getNumChannels(), whole.getNumSamples());
        sideBySide.clear();
        std::atomic<int> next { 0 };
        auto decodeSpans = [&]
        {
            auto reader = MP3ReaderFast::createFor (new juce::MemoryInputStream (bytes, false), true);
            auto& spans = dynamic_cast<MP3ReaderFast&> (*reader);
            // Last span first, so no reader comes to a span through the one before.
            for (int k; (k = next++) < (int) starts.size();)
            {
                const int span = (int) starts.size() - 1 - k;
                const auto from = starts[(size_t) span];
                const auto to = span + 1 < (int) starts.size() ? starts[(size_t) span + 1] : whole.getNumSamples();
                spans.startAtSpan (span);
                juce::AudioBuffer<float> part (whole.getNumChannels(), (int) (to - from));
                reader->read (&part, 0, part.getNumSamples(), from, true, true);
                for (int ch = 0; ch < part.getNumChannels(); ++ch)
                    sideBySide.copyFrom (ch, (int) from, part, ch, 0, part.getNumSamples());
            }
        };
        std::thread a (decodeSpans), b (decodeSpans);
        a.join();
        b.join();
        EXPECT_EQ (differences (sideBySide, whole).first, 0) << name;
    }

    for (const auto& [name, options] : { std::pair<const char*, juce::StringArray> { "mpeg2", { "--resample", "22.05", "-b", "64" } },
                                         std::pair<const char*, juce::StringArray> { "short", {} },
                                         std::pair<const char*, juce::StringArray> { "crc", { "-p", "-b", "128" } } })
    {
        const auto mp3 = folder.getChildFile (juce::String ("one-span-") + name + ".mp3");
        ASSERT_TRUE (encodeWithLame (juce::String (name) == "short" ? folder.getChildFile ("chord-stereo.wav") : wav, mp3, options)) << name;
        auto reader = openFast (mp3);
        ASSERT_NE (reader, nullptr) << name;
        EXPECT_EQ (dynamic_cast<MP3ReaderFast&> (*reader).getSpanStarts().size(), 1u) << name;
    }
}
