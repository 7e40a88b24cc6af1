// End to end through build/bin/tf_analyse on the short corpus clips.
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <cmath>

namespace
{
    juce::File dataDir() { return juce::File (juce::SystemStats::getEnvironmentVariable ("TF_TEST_DATA_DIR", {})); }

    // The program is looked up beside the tools folder: with TF_TOOLS_DIR set to /b/tools this
    // gives /b/bin/tf_analyse.
    juce::File program()
    {
        return juce::File (juce::SystemStats::getEnvironmentVariable ("TF_TOOLS_DIR", {}))
            .getParentDirectory().getChildFile ("bin/tf_analyse");
    }

    // The exit code stays -1 when the program could not be started, which matches none of the
    // codes the tests expect.
    struct Run
    {
        int exitCode = -1;
        juce::String output;
    };

    Run run (const juce::StringArray& args)
    {
        juce::ChildProcess p;
        juce::StringArray command { program().getFullPathName() };
        command.addArray (args);
        Run r;
        // Both streams end up in one output string, so a test finds a message whichever stream it
        // was written to.
        if (! p.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return r;
        // The output is read to its end before the wait. Waiting first could hang, because a
        // program that fills the pipe blocks until somebody reads it.
        r.output = p.readAllProcessOutput();
        p.waitForProcessToFinish (60000);
        r.exitCode = (int) p.getExitCode();
        return r;
    }

    // Each line holds a time and a beat number: "0.52 1" becomes { 0.52, 1 }. A line without a
    // number gets 0, which the range check in the beats test rejects.
    std::vector<std::pair<double, int>> readBeats (const juce::File& f)
    {
        std::vector<std::pair<double, int>> beats;
        juce::StringArray lines;
        f.readLines (lines);
        for (auto& line : lines)
            if (line.isNotEmpty())
            {
                auto parts = juce::StringArray::fromTokens (line, " ", "");
                beats.push_back ({ parts[0].getDoubleValue(), parts[1].getIntValue() });
            }
        return beats;
    }
}

TEST (TfAnalyse, WritesNumberedBeatsOfAClip)
{
    ASSERT_TRUE (program().existsAsFile()) << program().getFullPathName();
    // The temporary name serves as the output folder, in which the program puts a file named after
    // the clip.
    juce::TemporaryFile outName;
    const auto out = outName.getFile();
    const auto r = run ({ "--only", "beats", dataDir().getChildFile ("corpus/pop_c_120.wav").getFullPathName(),
                          out.getFullPathName() });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (r.output.contains ("beats: ")) << r.output;

    const auto truth = readBeats (dataDir().getChildFile ("corpus/pop_c_120.beats"));
    const auto found = readBeats (out.getChildFile ("pop_c_120.beats"));
    int hits = 0;
    // A found beat is a hit when it lies within 70 ms of a true one: 1.05 matches 1.00, while 1.08
    // does not. The beat numbers are checked for their range but not compared with the true ones.
    for (auto& [t, n] : found)
    {
        EXPECT_TRUE (n >= 1 && n <= 4);
        for (auto& [tt, nn] : truth)
            if (std::abs (t - tt) <= 0.07)
                ++hits;
    }
    // Two misses are allowed, so a clip with 32 true beats needs at least 30 hits.
    EXPECT_GE (hits, (int) truth.size() - 2);
    // Only the result: no temporary file left behind.
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    // TemporaryFile deletes its path with a plain delete, which can't remove a folder that has
    // files in it, so the folder is cleared here.
    out.deleteRecursively();
}

TEST (TfAnalyse, WritesTheTuningOfAClip)
{
    ASSERT_TRUE (program().existsAsFile()) << program().getFullPathName();
    juce::TemporaryFile outName;
    const auto out = outName.getFile();
    const auto r = run ({ "--only", "tuning", dataDir().getChildFile ("corpus/waltz_d_90_nodrums.wav").getFullPathName(),
                          out.getFullPathName() });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (r.output.contains ("tuning: ")) << r.output;
    const double truth = dataDir().getChildFile ("corpus/waltz_d_90_nodrums.tuning").loadFileAsString().getDoubleValue();
    const double found = out.getChildFile ("waltz_d_90_nodrums.tuning").loadFileAsString().getDoubleValue();
    // A missing or empty result file reads as 0, which stops the test here before the logarithm is
    // taken.
    ASSERT_GT (found, 0.0);
    // The difference is measured in cents, 1200 to the octave. Against a truth of 440, a result of
    // 440.5 is about 2 cents off and passes, while 441 is about 3.9 off and fails.
    EXPECT_NEAR (1200.0 * std::log2 (found / truth), 0.0, 3.0);
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    out.deleteRecursively();
}

TEST (TfAnalyse, RefusesUnreadableAudioAndBadArguments)
{
    juce::TemporaryFile outName;
    const auto out = outName.getFile();
    // The .wav ending makes the name look like audio, so the refusal has to come from the content.
    juce::TemporaryFile notAudio (".wav");
    ASSERT_TRUE (notAudio.getFile().replaceWithText ("not audio at all"));

    struct Case
    {
        juce::StringArray args;
        int exitCode;
        const char* message;
    };
    // Trouble with the audio file is expected to exit with 1 and a wrong command line with 2. The
    // last case fails for want of an output folder.
    const Case cases[] = {
        { { notAudio.getFile().getFullPathName(), out.getFullPathName() }, 1, "cannot read audio" },
        { { out.getSiblingFile ("missing.wav").getFullPathName(), out.getFullPathName() }, 1, "no such audio file" },
        { { "--only", "beets", notAudio.getFile().getFullPathName(), out.getFullPathName() }, 2, "beets" },
        { { notAudio.getFile().getFullPathName() }, 2, "usage" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto r = run (c.args);
        EXPECT_EQ (r.exitCode, c.exitCode);
        EXPECT_TRUE (r.output.contains (c.message)) << r.output;
        // A refused run must leave nothing behind; the count is also 0 when the output folder was
        // never created.
        EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }
    out.deleteRecursively();
}
