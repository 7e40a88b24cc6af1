/*
 * Compares what MP3ReaderFast decodes with material whose exact samples are known. Audio is
 * generated, written as WAV, encoded by an external encoder and decoded again; length, shift and
 * error are then measured against the WAV. Further tests use MP3 files made once for the suite to
 * check sequential reading, refusal of other data and a file cut short. All of them share one
 * temporary folder, so the file names in it must not clash.
 */
#include "AudioFixtures.h"
#include "audio/MP3ReaderFast.h"
#include "support/TestEnvironment.h"
#include <gtest/gtest.h>

namespace
{
    std::unique_ptr<juce::AudioFormatReader> openFast (const juce::File& f)
    {
        // The flag hands the stream over even when the reader is refused, so nothing here has to
        // delete it.
        return MP3ReaderFast::createFor (new juce::FileInputStream (f), true);
    }

    juce::AudioBuffer<float> readWith (juce::AudioFormatReader& r)
    {
        juce::AudioBuffer<float> b ((int) r.numChannels, (int) r.lengthInSamples);
        // A new AudioBuffer holds undefined samples; clearing it keeps a short read from being
        // compared with leftovers.
        b.clear();
        r.read (&b, 0, b.getNumSamples(), 0, true, true);
        return b;
    }

    // Encodes a WAV file as the common encoder does by default (its info
    // frame records the delay and padding it adds).
    bool encodeWithLame (const juce::File& wav, const juce::File& mp3)
    {
        juce::ChildProcess lame;
        // Passing the arguments as an array keeps a path with spaces in one piece.
        if (! lame.start (juce::StringArray { TF_LAME_EXECUTABLE, "--quiet", wav.getFullPathName(), mp3.getFullPathName() }))
            return false;
        lame.waitForProcessToFinish (60000);
        // The size is checked as well, so an encoder that reports success but leaves no data still
        // counts as a failure.
        return lame.getExitCode() == 0 && mp3.getSize() > 0;
    }

    // The shift of b against a (b[i + lag] ~ a[i]) with the greatest correlation, within +-range.
    int bestLag (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int ch, int range)
    {
        // A positive result means b is late. A silent b gives the sum 0 at each lag, and since
        // only a greater sum replaces the best, the answer is then -range and not a misleading 0.
        int best = 0;
        double bestSum = -1.0e300;
        for (int lag = -range; lag <= range; ++lag)
        {
            double sum = 0.0;
            // Both indices stay inside their buffers: for lag -5 the loop starts at i = 5, which
            // reads b[0].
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
        // The floor on the error keeps identical buffers from dividing by zero. 20 dB means that
        // the error has a hundredth of the signal's energy.
        return 10.0 * std::log10 (sig / juce::jmax (err, 1.0e-30));
    }

    // A chord of three partials whose loudness steps every 0.1 s: no period
    // short enough for a wrong shift to correlate as well as the right one.
    juce::AudioBuffer<float> steppedChord (int channels, int length)
    {
        juce::AudioBuffer<float> b (channels, length);
        // The fixed seed gives the same loudness steps on each run.
        juce::Random rng (7);
        float gain = 0.3f;
        for (int i = 0; i < length; ++i)
        {
            // 4410 samples are 0.1 s at 44100 Hz. The gain lies between 0.1 and 0.4 and the
            // partials add up to at most 1.8, so the peak stays below 0.72 and nothing clips.
            if (i % 4410 == 0)
                gain = 0.1f + 0.3f * rng.nextFloat();
            const double t = i / 44100.0;
            const float v = gain * (float) (std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)
                                            + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 277.2 * t)
                                            + 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 329.6 * t));
            // The second channel has half the level of the first, so swapped channels are noticed:
            // the first would then be off by half its amplitude, which is only about 6 dB.
            for (int ch = 0; ch < channels; ++ch)
                b.setSample (ch, i, v / (float) (ch + 1));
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
    // Static because the suite's set-up fills it once, before any test object exists.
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
    // None of these lengths is a multiple of the 1152 samples in an MP3 frame. 132423, for
    // example, is 114 full frames and 1095 samples, so the encoder has to pad and the reader has
    // to cut the padding off.
    const std::vector<Case> cases { { "chord-stereo", steppedChord (2, 44100 * 3 + 123) },
                                    { "chord-mono", steppedChord (1, 44100 * 2 + 7) },
                                    { "impulses", fixtures::makeImpulses (2, 44100 * 2, 11025, 3000) } };
    for (const auto& c : cases)
    {
        const auto wav = folder.getChildFile (juce::String (c.name) + ".wav");
        const auto mp3 = folder.getChildFile (juce::String (c.name) + "-lame.mp3");
        ASSERT_TRUE (fixtures::writeAudio (wav, c.source, 44100.0)) << c.name;
        ASSERT_TRUE (encodeWithLame (wav, mp3)) << c.name;
        // Read back from the WAV so that the comparison uses what the encoder was given, including
        // the rounding of the WAV's sample format.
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
            // Only the chords are held to a signal to error ratio; the impulses are judged by
            // where they peak.
            if (juce::String (c.name).startsWith ("chord"))
            {
                EXPECT_GT (snrDb (source, decoded, ch), 20.0) << c.name << " channel " << ch;
            }
        }
        // Each impulse peaks on its own sample.
        if (juce::String (c.name) == "impulses")
            for (int start = 0; start + 11025 <= decoded.getNumSamples(); start += 11025)
            {
                // The 88200 samples make eight blocks of 11025, with peaks expected at 3000, 14025
                // and so on. A shift of a single sample fails.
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
    // The start of 3000 has no effect either: a new reader delivers samples 0 to 999 here, so the
    // next read has to deliver 1000 to 1999.
    reader->read (&part, 0, 1000, 3000, true, false);
    reader->read (&part, 0, 1000, 0, true, false); // the start sample is ignored
    // Exact equality is intended: decoding in pieces must give the same samples as decoding in one
    // go, with no seam where the reads meet.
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
        // Passed with the deleting flag, so the pointer must not be used after the call.
        auto* stream = new juce::FileInputStream (f);
        EXPECT_EQ (MP3ReaderFast::createFor (stream, true), nullptr) << c.name;
    }
    // Not deleting the stream on refusal leaves it to the caller.
    const auto f = folder.getChildFile ("text.mp3");
    // The unique_ptr stays the owner. If the refusal deleted the stream as well, it would be freed
    // twice.
    auto stream = std::make_unique<juce::FileInputStream> (f);
    EXPECT_EQ (MP3ReaderFast::createFor (stream.get(), false), nullptr);
    EXPECT_TRUE (stream->openedOk());
}

TEST_F (MP3ReaderFastTest, TruncatedFileReadsItsFramesAndThenSilence)
{
    juce::MemoryBlock data;
    folder.getChildFile ("impulses.mp3").loadFileAsData (data);
    const auto f = folder.getChildFile ("truncated.mp3");
    // Half the bytes, so the cut is free to fall in the middle of a frame.
    fixtures::writeBytes (f, data.getData(), data.getSize() / 2);
    auto reader = openFast (f);
    ASSERT_NE (reader, nullptr);
    // The length has to reflect the frames that are present, not the 3 s of the complete file.
    EXPECT_GT (reader->lengthInSamples, 44100);
    EXPECT_LT (reader->lengthInSamples, 44100 * 2 + 4000);
    // 5000 samples more than the reader claims to have, to see what it does past its end.
    juce::AudioBuffer<float> b (2, (int) reader->lengthInSamples + 5000);
    // 7 lies far outside the range of audio, so any sample that the read leaves untouched pushes
    // the magnitude above 1 in the last check.
    juce::FloatVectorOperations::fill (b.getWritePointer (0), 7.0f, b.getNumSamples());
    juce::FloatVectorOperations::fill (b.getWritePointer (1), 7.0f, b.getNumSamples());
    reader->read (&b, 0, b.getNumSamples(), 0, true, true);
    EXPECT_LE (b.getMagnitude (0, b.getNumSamples()), 1.0f);
}
