// The shipped stem model and the generators of the committed models.
#include "stems/Tessera_Backend.h"
#include "StemTestSupport.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
    // The source tree is two levels above the test data folder.
    juce::File sourceTree() { return testenv::dataDir().getParentDirectory().getParentDirectory(); }

    // Ratio in decibels of the true signal's energy to the energy of the difference, over both
    // channels together. An error of a tenth of the amplitude has a hundredth of the energy and
    // gives 20 dB. The floor of 1e-20 avoids a division by zero for a perfect estimate. The
    // estimate must be at least as long as the truth, whose size bounds the loop.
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
}

TEST (BuiltInStemModel, SeparatesBassToneDrumHitsAndCentredMelody)
{
    const int n = 44100 * 4;
    // Each buffer is planar: n left samples, then n right ones, so sample i of channel c is at c *
    // n + i.
    std::vector<float> bass ((size_t) n * 2), drums ((size_t) n * 2), vocals ((size_t) n * 2), mix ((size_t) n * 2);
    // The fixed seed gives the same noise on each run, which keeps the measured ratios comparable
    // with the limits below.
    juce::Random random (3);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / 44100.0;
        const float b = 0.3f * (float) std::sin (2 * juce::MathConstants<double>::pi * 55.0 * t);
        const float v = 0.2f * (float) std::sin (2 * juce::MathConstants<double>::pi * 660.0 * t);
        // A short decaying noise burst every half second.
        const double sinceHit = std::fmod (t, 0.5);
        // A burst lasts 30 ms, by which time the envelope has fallen from 0.5 to about 0.006, so
        // the cut makes no audible step. nextFloat gives 0 to 1, stretched here to -1 to 1.
        const float d = sinceHit < 0.03 ? (float) (0.5 * std::exp (-sinceHit * 150.0) * (random.nextFloat() * 2 - 1)) : 0.0f;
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
    backend.setModelPath (sourceTree().getChildFile ("resources/runtime/assets4.dat").getFullPathName().toWideCharPointer());
    // These point into the two halves of mix, so mix must stay unchanged in size while Process
    // reads it.
    const float* channels[] = { mix.data(), mix.data() + n };
    StemBufferMap stems;
    ASSERT_TRUE (backend.Process (channels, n, stems, {}));
    ASSERT_EQ (stems.size(), 4u);

    const double bassSdr = sdr (bass, *stems.at ("Bass"));
    const double vocalSdr = sdr (vocals, *stems.at ("Vocals"));
    const double drumSdr = sdr (drums, *stems.at ("Drums"));
    RecordProperty ("sdr", (juce::String (bassSdr, 1) + " " + juce::String (vocalSdr, 1) + " " + juce::String (drumSdr, 1)).toStdString());
    // 15 dB allows an error of about 1/32 of the stem's energy, 10 dB a tenth and 3 dB about half;
    // the noise bursts get the loosest limit.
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

TEST (BuiltInStemModel, GeneratorsRemakeTheCommittedModels)
{
    // A missing interpreter or onnx package skips the test instead of failing it, as neither is
    // part of the source tree.
    if (! juce::File ("/usr/bin/python3").existsAsFile())
        GTEST_SKIP() << "python3 is not installed";
    {
        juce::ChildProcess probe;
        probe.start (juce::StringArray { "/usr/bin/python3", "-c", "import onnx" });
        probe.waitForProcessToFinish (60000);
        if (probe.getExitCode() != 0)
            GTEST_SKIP() << "python3-onnx is not installed";
    }

    const auto out = testenv::makeTempFolder ("models");
    auto run = [] (const juce::StringArray& command)
    {
        juce::ChildProcess p;
        if (! p.start (command))
            return false;
        // Reading until the output ends also waits for the process and keeps it from stalling on a
        // full pipe. On a non-zero exit code the comma expression records that output as a failure
        // and yields false.
        const auto output = p.readAllProcessOutput();
        return p.getExitCode() == 0 || (ADD_FAILURE() << output, false);
    };
    ASSERT_TRUE (run ({ "/usr/bin/python3", sourceTree().getChildFile ("tools/stem_models/make_test_models.py").getFullPathName(),
                        out.getFullPathName() }));
    ASSERT_TRUE (run ({ "/usr/bin/python3", sourceTree().getChildFile ("tools/stem_models/make_fixed_model.py").getFullPathName(),
                        out.getChildFile ("assets4.dat").getFullPathName() }));

    // The loop goes over the generated files, so a committed model that no generator makes is not
    // compared. The match is byte for byte.
    for (const auto& made : out.findChildFiles (juce::File::findFiles, false))
    {
        const auto committed = made.getFileName() == "assets4.dat" ? sourceTree().getChildFile ("resources/runtime/assets4.dat")
                                                                   : stemtest::model (made.getFileName().toRawUTF8());
        juce::MemoryBlock a, b;
        ASSERT_TRUE (committed.loadFileAsData (a)) << committed.getFullPathName();
        made.loadFileAsData (b);
        EXPECT_TRUE (a == b) << made.getFileName() << " differs from its generator's output; rerun the generator";
    }
}
