// The shipped stem model and the generators of the committed models.
//
// The trained model's fixture is two seconds of a held-out synthesised song,
//   sox ~/.cache/tuneforge-multitrack-eval/eval_004.wav tests/data/stems/trained_fixture.flac trim 10 2
// and its stored result the RMS of each output stem and channel over blocks of
// 4096 samples. After a new model is committed, rewrite the result with
//   TF_WRITE_STEM_RESULT=1 scripts/run-tests.sh build -R stems
#include "stems/Tessera_Backend.h"
#include "StemTestSupport.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>

namespace
{
    // Climbs two levels, so a data folder of tests/data gives the root that holds resources, tools
    // and tests. The paths built on it below depend on that depth.
    juce::File sourceTree() { return testenv::dataDir().getParentDirectory().getParentDirectory(); }
    juce::File shippedModel() { return sourceTree().getChildFile ("resources/runtime/assets4.dat"); }

    // Signal-to-distortion ratio in decibels: the energy of the truth over the energy of the
    // difference. An estimate at exactly half the true level leaves a quarter of the energy as
    // error, which gives 10 * log10(4), about 6 dB. The loop runs over truth, so estimate must be
    // at least as long. The floor of 1e-20 keeps a perfect estimate from dividing by zero.
    double sdr (const std::vector<float>& truth, const std::vector<float>& estimate)
    {
        double signal = 0, error = 0;
        for (size_t i = 0; i < truth.size(); ++i)
        {
            signal += (double) truth[i] * truth[i];
            error += ((double) truth[i] - estimate[i]) * ((double) truth[i] - estimate[i]);
        }
        return 10.0 * std::log10 (signal / std::max (error, 1e-20));
    }

    // Tests for a module by importing it in a separate interpreter: a failed import ends Python
    // with a non-zero exit code. Callers use this to skip a test rather than fail it.
    bool python3With (const char* module)
    {
        if (! juce::File ("/usr/bin/python3").existsAsFile())
            return false;
        juce::ChildProcess probe;
        probe.start (juce::StringArray { "/usr/bin/python3", "-c", juce::String ("import ") + module });
        probe.waitForProcessToFinish (60000);
        return probe.getExitCode() == 0;
    }

    bool runTool (const juce::StringArray& command)
    {
        juce::ChildProcess p;
        if (! p.start (command))
            return false;
        // Reading to the end comes before asking for the exit code: it drains the pipe, so a tool
        // that prints a lot can't block on it, and it lasts until the tool closes its output.
        const auto output = p.readAllProcessOutput();
        // The comma expression reports the tool's output as a non-fatal failure and then yields
        // false, so the caller's ASSERT_TRUE is what ends the test.
        return p.getExitCode() == 0 || (ADD_FAILURE() << output, false);
    }

    // Planar stereo samples of an audio file.
    std::vector<float> readPlanar (const juce::File& file, int& numSamples)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        // An unreadable or non-stereo file gives an empty vector and leaves numSamples as the
        // caller set it.
        if (reader == nullptr || reader->numChannels != 2)
            return {};
        numSamples = (int) reader->lengthInSamples;
        juce::AudioBuffer<float> b (2, numSamples);
        reader->read (&b, 0, numSamples, 0, true, true);
        std::vector<float> planar ((size_t) numSamples * 2);
        // Channel c starts at c * numSamples, so right sample i lies at numSamples + i.
        for (int c = 0; c < 2; ++c)
            std::copy (b.getReadPointer (c), b.getReadPointer (c) + numSamples, planar.begin() + (ptrdiff_t) c * numSamples);
        return planar;
    }
}

TEST (BuiltInStemModel, TrainedModelGivesTheStoredResultOnTheFixture)
{
    int n = 0;
    const auto mix = readPlanar (testenv::dataDir().getChildFile ("stems/trained_fixture.flac"), n);
    // Two seconds at 44100 Hz, 88200 samples per channel. A fixture that couldn't be read leaves n
    // at 0 and stops here, before pointers into mix are taken.
    ASSERT_EQ (n, 2 * 44100);

    Tessera_Backend backend;
    backend.setModelPath (shippedModel().getFullPathName().toWideCharPointer());
    // Both pointers look into the one planar vector, the right channel n samples after the left.
    const float* channels[] = { mix.data(), mix.data() + n };
    StemBufferMap stems;
    ASSERT_TRUE (backend.Process (channels, n, stems, {}));
    ASSERT_EQ (stems.size(), 4u);

    constexpr int block = 4096;
    juce::StringArray lines;
    // The order of names and channels fixes the order of the six lines, and the stored file is
    // compared line by line. "the rest" has no line of its own; the sum check at the end covers
    // it.
    for (auto* name : { "Bass", "Drums", "Vocals" })
        for (int c = 0; c < 2; ++c)
        {
            juce::String line (name);
            const float* x = stems.at (name)->data() + (size_t) c * (size_t) n;
            // Only whole blocks count: 88200 samples give 21 blocks, and the last 2184 samples of
            // each channel are not measured.
            for (int a = 0; a + block <= n; a += block)
            {
                double e = 0;
                for (int i = a; i < a + block; ++i)
                    e += (double) x[i] * x[i];
                line << " " << juce::String (std::sqrt (e / block), 6);
            }
            lines.add (line);
        }

    const auto stored = testenv::dataDir().getChildFile ("stems/trained_fixture_result.txt");
    // The writing mode ends in a failure on purpose, so a run that has just replaced its own
    // reference can't pass as a check.
    if (std::getenv ("TF_WRITE_STEM_RESULT") != nullptr)
    {
        const auto target = sourceTree().getChildFile ("tests/data/stems/trained_fixture_result.txt");
        ASSERT_TRUE (target.replaceWithText (lines.joinIntoString ("\n") + "\n"));
        FAIL() << "wrote " << target.getFullPathName() << "; run again without TF_WRITE_STEM_RESULT";
    }

    juce::StringArray expected;
    expected.addLines (stored.loadFileAsString().trim());
    // A missing result file loads as an empty string, so the line count differs and the message
    // names the path.
    ASSERT_EQ (expected.size(), lines.size()) << stored.getFullPathName();
    for (int l = 0; l < lines.size(); ++l)
    {
        auto want = juce::StringArray::fromTokens (expected[l], " ", "");
        auto got = juce::StringArray::fromTokens (lines[l], " ", "");
        ASSERT_EQ (want.size(), got.size()) << lines[l];
        EXPECT_EQ (want[0], got[0]);
        // Token 0 is the stem name, so k counts blocks from 1. The tolerance is one percent plus a
        // fixed 1e-4: a stored 0.2 allows 0.0021 either way, and a silent block still allows
        // 0.0001.
        for (int k = 1; k < want.size(); ++k)
            EXPECT_NEAR (got[k].getDoubleValue(), want[k].getDoubleValue(), 1e-4 + 0.01 * want[k].getDoubleValue())
                << want[0] << " block " << k;
    }

    // The stems keep adding up to the mix: "the rest" is what the three leave.
    for (size_t i = 0; i < mix.size(); i += 97)
        EXPECT_NEAR ((*stems.at ("Bass"))[i] + (*stems.at ("Drums"))[i] + (*stems.at ("Vocals"))[i] + (*stems.at ("the rest"))[i],
                     mix[i], 1e-4);
}

// Mixes three synthetic parts that are known exactly, so each separated stem can be scored against
// its own source instead of a stored result.
TEST (BuiltInStemModel, FixedGraphSeparatesBassToneDrumHitsAndCentredMelody)
{
    if (! python3With ("onnx"))
        GTEST_SKIP() << "python3-onnx is not installed";
    const auto out = testenv::makeTempFolder ("fixed");
    const auto fixed = out.getChildFile ("assets4.dat");
    ASSERT_TRUE (runTool ({ "/usr/bin/python3", sourceTree().getChildFile ("tools/stem_models/make_fixed_model.py").getFullPathName(),
                            fixed.getFullPathName() }));

    const int n = 44100 * 4;
    std::vector<float> bass ((size_t) n * 2), drums ((size_t) n * 2), vocals ((size_t) n * 2), mix ((size_t) n * 2);
    // The fixed seed gives the same noise on each run, so the drum score doesn't vary with the
    // random numbers.
    juce::Random random (3);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / 44100.0;
        const float b = 0.3f * (float) std::sin (2 * juce::MathConstants<double>::pi * 55.0 * t);
        const float v = 0.2f * (float) std::sin (2 * juce::MathConstants<double>::pi * 660.0 * t);
        // A short decaying noise burst every half second.
        const double sinceHit = std::fmod (t, 0.5);
        // Each burst lasts 30 ms, 1323 samples, and has decayed to about one percent of its
        // starting level when it is cut off.
        const float d = sinceHit < 0.03 ? (float) (0.5 * std::exp (-sinceHit * 150.0) * (random.nextFloat() * 2 - 1)) : 0.0f;
        // Both channels get the same value, which puts each part in the centre.
        for (int c = 0; c < 2; ++c)
        {
            const size_t k = (size_t) (c * n + i);
            bass[k] = b;
            vocals[k] = v;
            drums[k] = d;
            mix[k] = b + v + d;
        }
    }

    Tessera_Backend backend;
    backend.setModelPath (fixed.getFullPathName().toWideCharPointer());
    const float* channels[] = { mix.data(), mix.data() + n };
    StemBufferMap stems;
    ASSERT_TRUE (backend.Process (channels, n, stems, {}));
    ASSERT_EQ (stems.size(), 4u);

    const double bassSdr = sdr (bass, *stems.at ("Bass"));
    const double vocalSdr = sdr (vocals, *stems.at ("Vocals"));
    const double drumSdr = sdr (drums, *stems.at ("Drums"));
    // Recorded ahead of the checks, so the scores reach the test report even when a bound fails.
    RecordProperty ("sdr", (juce::String (bassSdr, 1) + " " + juce::String (vocalSdr, 1) + " " + juce::String (drumSdr, 1)).toStdString());
    // The bounds are error energies: 15 dB allows about 1/32 of the part's own energy, 10 dB a
    // tenth and 3 dB about half.
    EXPECT_GT (bassSdr, 15.0);
    EXPECT_GT (vocalSdr, 10.0);
    EXPECT_GT (drumSdr, 3.0);

    // "the rest" keeps what the three leave: here hardly anything.
    double restEnergy = 0, mixEnergy = 0;
    for (size_t i = 0; i < mix.size(); ++i)
    {
        restEnergy += (double) (*stems.at ("the rest"))[i] * (*stems.at ("the rest"))[i];
        mixEnergy += (double) mix[i] * mix[i];
    }
    EXPECT_LT (restEnergy, 0.1 * mixEnergy);
}

TEST (BuiltInStemModel, GeneratorRemakesTheCommittedTestModels)
{
    if (! python3With ("onnx"))
        GTEST_SKIP() << "python3-onnx is not installed";

    const auto out = testenv::makeTempFolder ("models");
    ASSERT_TRUE (runTool ({ "/usr/bin/python3", sourceTree().getChildFile ("tools/stem_models/make_test_models.py").getFullPathName(),
                            out.getFullPathName() }));

    for (const auto& made : out.findChildFiles (juce::File::findFiles, false))
    {
        const auto committed = stemtest::model (made.getFileName().toRawUTF8());
        juce::MemoryBlock a, b;
        // A generated model with no committed file of the same name stops the test, while
        // differing bytes only mark a failure, so the remaining models are still compared.
        ASSERT_TRUE (committed.loadFileAsData (a)) << committed.getFullPathName();
        made.loadFileAsData (b);
        EXPECT_TRUE (a == b) << made.getFileName() << " differs from its generator's output; rerun the generator";
    }
}
