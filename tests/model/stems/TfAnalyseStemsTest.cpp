// tf_analyse --only stems end to end on a short corpus clip.
#include "StemTestSupport.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

namespace
{
    // Both output streams land in one string, so the tests can look for error messages as well as
    // progress lines. When the tool cannot be started the result is -1 and output stays as it was.
    int runAnalyse (const juce::StringArray& args, juce::String& output)
    {
        juce::ChildProcess p;
        juce::StringArray command { testenv::toolsDir().getParentDirectory().getChildFile ("bin/tf_analyse").getFullPathName() };
        command.addArray (args);
        if (! p.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return -1;
        // Reading comes before waiting because a child that fills its pipe blocks until it is
        // drained, and would then never finish.
        output = p.readAllProcessOutput();
        p.waitForProcessToFinish (120000);
        return (int) p.getExitCode();
    }

    // Gives an empty buffer with no channels if no reader can be made, which the caller's channel
    // check then reports.
    juce::AudioBuffer<float> readWav (const juce::File& f)
    {
        juce::WavAudioFormat wav;
        // The reader takes over the stream, and the true flag deletes it should opening fail,
        // hence the release.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (f.createInputStream().release(), true));
        juce::AudioBuffer<float> b;
        if (reader != nullptr)
        {
            b.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
            reader->read (&b, 0, b.getNumSamples(), 0, true, true);
        }
        return b;
    }
}

TEST (TfAnalyseStems, WritesFourStereoStemsAsLongAsTheSong)
{
    const auto out = testenv::makeTempFolder ("stems");
    juce::String output;
    ASSERT_EQ (runAnalyse ({ "--only", "stems", testenv::dataDir().getChildFile ("corpus/pop_c_120.wav").getFullPathName(),
                             out.getFullPathName() }, output), 0) << output;
    EXPECT_TRUE (output.contains ("stems: ")) << output;
    EXPECT_TRUE (output.contains ("stems peak memory: ")) << output;

    juce::AudioBuffer<float> sum;
    for (auto* name : { "Drums", "Bass", "the rest", "Vocals" })
    {
        const auto stem = readWav (out.getChildFile ("pop_c_120").getChildFile (juce::String (name) + ".wav"));
        ASSERT_EQ (stem.getNumChannels(), 2) << name;
        // 4 s at 44.1 kHz is 176400 frames; 100 frames either way are allowed.
        EXPECT_NEAR (stem.getNumSamples(), 4 * 44100, 100) << name;
        if (sum.getNumSamples() == 0)
            sum.makeCopyOf (stem);
        else
            for (int c = 0; c < 2; ++c)
                sum.addFrom (c, 0, stem, c, 0, sum.getNumSamples());
    }
    // The count does not descend into subfolders, so the 1 is the song's own folder and nothing
    // may lie beside it.
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    // Without this check four silent files of the right shape would pass.
    EXPECT_GT (sum.getRMSLevel (0, 0, sum.getNumSamples()), 0.01f);
}

TEST (TfAnalyseStems, AMissingModelFailsAndLeavesNothing)
{
    const auto out = testenv::makeTempFolder ("stems");
    juce::String output;
    EXPECT_NE (runAnalyse ({ "--only", "stems", "--stem-model", out.getChildFile ("none_assets4.dat").getFullPathName(),
                             testenv::dataDir().getChildFile ("corpus/pop_c_120.wav").getFullPathName(), out.getFullPathName() },
                           output), 0);
    EXPECT_TRUE (output.contains ("no stem model")) << output;
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    // The same folder serves again, still empty after the first failure, and output is overwritten
    // by the second run.
    EXPECT_NE (runAnalyse ({ "--only", "stems", "--stem-model", stemtest::model ("garbage_assets4.dat").getFullPathName(),
                             testenv::dataDir().getChildFile ("corpus/pop_c_120.wav").getFullPathName(), out.getFullPathName() },
                           output), 0);
    EXPECT_TRUE (output.contains ("Tessera model load failed: ")) << output;
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}
