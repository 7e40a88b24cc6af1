#include "AudioFixtures.h"
#include "audio/MP3ReaderFast.h"
#include "support/TestEnvironment.h"
#include <gtest/gtest.h>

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

    int firstAbove (const juce::AudioBuffer<float>& b, int ch, float threshold)
    {
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (std::abs (b.getSample (ch, i)) > threshold)
                return i;
        return -1;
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

TEST_F (MP3ReaderFastTest, AgreesWithTheGeneralReaderToTheSample)
{
    const auto file = folder.getChildFile ("impulses.mp3");
    auto fast = openFast (file);
    ASSERT_NE (fast, nullptr);
    double rate = 0;
    auto general = fixtures::readAll (file, &rate);
    ASSERT_GT (general.getNumSamples(), 0);

    EXPECT_EQ (fast->sampleRate, rate);
    EXPECT_EQ ((int) fast->numChannels, 2);
    EXPECT_EQ (fast->lengthInSamples, general.getNumSamples());
    auto ours = readWith (*fast);

    // The same start offset: every impulse peaks at the same sample in both.
    // (Around transients the two decoders differ in detail; the sine test
    // below checks that they otherwise decode alike.)
    const int n = juce::jmin (ours.getNumSamples(), general.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
    {
        const int a = firstAbove (ours, ch, 0.2f), b = firstAbove (general, ch, 0.2f);
        ASSERT_GE (a, 0);
        EXPECT_EQ (a, b) << "channel " << ch;
        for (int start = 0; start + 11025 <= n; start += 11025)
        {
            auto peakOf = [&] (const juce::AudioBuffer<float>& buf) {
                int best = start;
                for (int i = start; i < start + 11025; ++i)
                    if (std::abs (buf.getSample (ch, i)) > std::abs (buf.getSample (ch, best)))
                        best = i;
                return best;
            };
            EXPECT_EQ (peakOf (ours), peakOf (general)) << "channel " << ch << " block " << start;
        }
    }
}

TEST_F (MP3ReaderFastTest, SineDecodesLikeTheGeneralReader)
{
    const auto file = folder.getChildFile ("mono.mp3");
    auto ours = readWith (*openFast (file));
    auto general = fixtures::readAll (file);
    ASSERT_EQ (ours.getNumSamples(), general.getNumSamples());
    double err = 0, sig = 0;
    for (int i = 0; i < ours.getNumSamples(); ++i)
    {
        const double d = ours.getSample (0, i) - general.getSample (0, i);
        err += d * d;
        sig += (double) general.getSample (0, i) * general.getSample (0, i);
    }
    EXPECT_LT (err / sig, 1e-4);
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
