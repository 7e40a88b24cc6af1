// End to end through build/bin/tf_analyse on the short corpus clips.
#include "support/TestEnvironment.h"
#include "support/SyntheticForm.h"
#include "support/UnanalysableAudio.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

namespace
{
    juce::File dataDir() { return testenv::dataDir(); }

    // The program is looked up in the bin folder next to the tools folder, so it must be built
    // before these tests run.
    juce::File program()
    {
        return testenv::toolsDir()
            .getParentDirectory().getChildFile ("bin/tf_analyse");
    }

    // The exit code stays -1 when the program could not be started, which no test here expects, so
    // a failed start can't pass for a result.
    struct Run
    {
        int exitCode = -1;
        juce::String output;
    };

    // Runs tf_analyse to its end and collects standard output and standard error in one string, so
    // a test can look for a message without knowing which stream carried it.
    Run run (const juce::StringArray& args)
    {
        juce::ChildProcess p;
        juce::StringArray command { program().getFullPathName() };
        command.addArray (args);
        Run r;
        if (! p.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return r;
        // Reading comes before waiting: it goes on until the program closes its output. Waiting
        // first could stall a program that fills the pipe with nobody reading. The 60 seconds
        // below therefore limit only the time between the end of the output and the exit.
        r.output = p.readAllProcessOutput();
        p.waitForProcessToFinish (60000);
        r.exitCode = (int) p.getExitCode();
        return r;
    }

    // The synthetic form song (16-second sections) as a mono 11025 Hz WAV.
    bool writeFormWav (const juce::File& file, const std::string& form, double noiseLevel = 0.0)
    {
        const auto song = makeSyntheticForm (form, 8, noiseLevel);
        juce::AudioBuffer<float> buffer (1, (int) song.audio.size());
        buffer.copyFrom (0, 0, song.audio.data(), (int) song.audio.size());
        juce::WavAudioFormat wav;
        // The writer owns the stream and completes the WAV header when it is destroyed. As it is
        // local, the file is finished by the time the caller hands it to the program.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), 11025.0, 1, 16, {}, 0));
        return writer != nullptr && writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    // One line of a .sections file, with times in seconds.
    struct Section
    {
        double start, end;
        juce::String label;
    };

    // Reads lines of the form "start end label". A line with any other number of fields is left
    // out, so a malformed file shows up as too few sections in the size checks of the tests.
    std::vector<Section> readSections (const juce::File& file)
    {
        juce::StringArray lines;
        file.readLines (lines);
        lines.removeEmptyStrings();
        std::vector<Section> sections;
        for (const auto& line : lines)
        {
            const auto parts = juce::StringArray::fromTokens (line, " ", "");
            if (parts.size() == 3)
                sections.push_back ({ parts[0].getDoubleValue(), parts[1].getDoubleValue(), parts[2] });
        }
        return sections;
    }

    // The end of a section is exclusive: at 16.0 the section that starts there answers, not the
    // one that ends there. A time outside all sections gives an empty label.
    juce::String labelAt (const std::vector<Section>& sections, double t)
    {
        for (const auto& s : sections)
            if (s.start <= t && t < s.end)
                return s.label;
        return {};
    }

    double distanceToNearestStart (const std::vector<Section>& sections, double t)
    {
        // With no sections the distance stays huge, so an empty result fails the "close enough"
        // checks instead of passing them.
        double nearest = 1e9;
        for (const auto& s : sections)
            nearest = std::min (nearest, std::abs (s.start - t));
        return nearest;
    }

    // Reads "time number" lines. A line without a number gives 0, which the tests' check for 1 to
    // 4 then catches, and a missing file gives an empty list.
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
    // Only the unused name is taken from here; the program creates the folder of that name itself.
    juce::TemporaryFile outName;
    const auto out = outName.getFile();
    const auto r = run ({ "--only", "beats", dataDir().getChildFile ("corpus/pop_c_120.wav").getFullPathName(),
                          out.getFullPathName() });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (r.output.contains ("beats: ")) << r.output;

    const auto truth = readBeats (dataDir().getChildFile ("corpus/pop_c_120.beats"));
    const auto found = readBeats (out.getChildFile ("pop_c_120.beats"));
    int hits = 0;
    for (auto& [t, n] : found)
    {
        EXPECT_TRUE (n >= 1 && n <= 4);
        // Counts the true beats that have a found beat within 70 ms. As long as beats are more
        // than 0.14 s apart, one found beat can't match two true ones. The bar numbers are not
        // compared with the truth, only held to 1 to 4 above.
        for (auto& [tt, nn] : truth)
            if (std::abs (t - tt) <= 0.07)
                ++hits;
    }
    // Two of the true beats may be missed.
    EXPECT_GE (hits, (int) truth.size() - 2);
    // Only the result: no temporary file left behind.
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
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
    // A missing or empty result file reads as 0, and the logarithm below needs a positive ratio,
    // so the test stops here in that case.
    ASSERT_GT (found, 0.0);
    // The ratio is turned into cents, 1200 to the octave, which makes the tolerance independent of
    // the pitch itself. Three cents around 440 Hz are about 0.76 Hz.
    EXPECT_NEAR (1200.0 * std::log2 (found / truth), 0.0, 3.0);
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    out.deleteRecursively();
}

TEST (TfAnalyse, WritesTheDefaultSectionLevel)
{
    ASSERT_TRUE (program().existsAsFile()) << program().getFullPathName();
    juce::TemporaryFile outName;
    const auto out = outName.getFile();

    // A song of four 16-second sections, A B A B, analysed with its own beats.
    // A faint noise floor: with repeats identical to the sample, whether they
    // share a label turned on a millisecond of beat placement.
    juce::TemporaryFile wavName (".wav");
    ASSERT_TRUE (writeFormWav (wavName.getFile(), "ABAB", 0.02));
    const auto r = run ({ "--only", "sections", wavName.getFile().getFullPathName(), out.getFullPathName() });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (r.output.contains ("sections: ")) << r.output;

    // Results are named after the audio file with its ending exchanged, so the random name of the
    // temporary WAV comes back here.
    const auto sectionsFile = out.getChildFile (wavName.getFile().getFileNameWithoutExtension() + ".sections");
    const auto sections = readSections (sectionsFile);
    // More than four sections are accepted, since a part may be split; fewer would mean that a
    // change was missed.
    ASSERT_GE (sections.size(), 4u) << sectionsFile.loadFileAsString();
    EXPECT_EQ (sections.front().start, 0.0);
    EXPECT_EQ (sections.back().end, 64.0);
    // Every section boundary of the form starts a section; repeats share a label.
    for (double boundary : { 16.0, 32.0, 48.0 })
        EXPECT_LE (distanceToNearestStart (sections, boundary), 0.5) << boundary;
    // The probes lie two seconds into each part: 2 and 34 in the two A parts, 18 and 50 in the two
    // B parts. A boundary that is off by the allowed half second therefore can't move a probe into
    // its neighbour.
    EXPECT_EQ (labelAt (sections, 2.0), labelAt (sections, 34.0)) << sectionsFile.loadFileAsString();
    EXPECT_EQ (labelAt (sections, 18.0), labelAt (sections, 50.0));
    EXPECT_NE (labelAt (sections, 2.0), labelAt (sections, 18.0));
    // Only the sections: the beats it needed are not written.
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // With the beats and chords written too: every section starts on a bar
    // line of the written beats, as the application tidies them.
    const auto all = run ({ "--only", "beats,chords,sections", wavName.getFile().getFullPathName(), out.getFullPathName() });
    ASSERT_EQ (all.exitCode, 0) << all.output;
    // This run used the same output folder, so the .sections file read from here on is the new one
    // and no longer that of the first run.
    const auto name = wavName.getFile().getFileNameWithoutExtension();
    juce::StringArray beatLines, sectionLines;
    out.getChildFile (name + ".beats").readLines (beatLines);
    out.getChildFile (name + ".sections").readLines (sectionLines);
    sectionLines.removeEmptyStrings();
    std::vector<double> barLines;
    // A beat line is "time number", and number 1 marks the first beat of a bar. Only those times
    // are collected.
    for (const auto& line : beatLines)
        if (line.fromFirstOccurrenceOf (" ", false, false).trim() == "1")
            barLines.push_back (line.upToFirstOccurrenceOf (" ", false, false).getDoubleValue());
    // Makes sure that there are bar lines to compare with: 20 in 64 seconds is one every 3.2
    // seconds on average.
    ASSERT_GE (barLines.size(), 20u);
    ASSERT_GE (sectionLines.size(), 4);
    // Starts with the second section, as the first begins at 0, where no beat needs to lie.
    for (int i = 1; i < sectionLines.size(); ++i)
    {
        const double start = sectionLines[i].upToFirstOccurrenceOf (" ", false, false).getDoubleValue();
        // Section times are written to the millisecond, so an exact comparison could fail on
        // rounding alone.
        const bool onBarLine = std::any_of (barLines.begin(), barLines.end(), [start] (double b) { return std::abs (b - start) < 0.002; });
        EXPECT_TRUE (onBarLine) << sectionLines[i];
    }
    for (auto f : { ".beats", ".lab" })
        out.getChildFile (name + f).deleteFile();

    // Too short for sections: one section over the whole clip.
    const auto clip = run ({ "--only", "sections", dataDir().getChildFile ("corpus/pop_c_120.wav").getFullPathName(),
                             out.getFullPathName() });
    ASSERT_EQ (clip.exitCode, 0) << clip.output;
    // Comparing the whole text also pins the format: three decimals, single spaces and a line end
    // after the last section.
    EXPECT_EQ (out.getChildFile ("pop_c_120.sections").loadFileAsString(), "0.000 4.000 A\n");
    out.deleteRecursively();
}

// The chroma method through the same tool: the form's changes found, the
// outer parts named alike and apart from the inner ones; too short a clip gives
// one section over the whole clip.
TEST (TfAnalyse, WritesTheChromaMethodsSections)
{
    ASSERT_TRUE (program().existsAsFile()) << program().getFullPathName();
    juce::TemporaryFile outName;
    const auto out = outName.getFile();
    juce::TemporaryFile wavName (".wav");
    ASSERT_TRUE (writeFormWav (wavName.getFile(), "DABABCBD"));
    const auto r = run ({ "--only", "sections", "--section-method", "chroma", wavName.getFile().getFullPathName(),
                          out.getFullPathName() });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    const auto sectionsFile = out.getChildFile (wavName.getFile().getFileNameWithoutExtension() + ".sections");
    const auto sections = readSections (sectionsFile);
    ASSERT_GE (sections.size(), 5u) << sectionsFile.loadFileAsString();
    EXPECT_EQ (sections.front().start, 0.0);
    // Eight parts of 16 seconds each.
    EXPECT_EQ (sections.back().end, 128.0);
    // Both probes lie in the outer D parts, the second two seconds before the end. The loop below
    // then probes the first A (16 to 32), the first B (32 to 48) and C (80 to 96).
    EXPECT_EQ (labelAt (sections, 2.0), labelAt (sections, 126.0)) << sectionsFile.loadFileAsString();
    for (double t : { 24.0, 40.0, 88.0 })
        EXPECT_NE (labelAt (sections, 2.0), labelAt (sections, t)) << t;
    // The smoothing across time is about fourteen beats wide: a change lands within four beats, and
    // an A-B pair inside a longer form may pass for one part.
    int found = 0;
    // Each comparison adds 1 when it holds, so found counts how many of the seven inner changes
    // have a section start within two seconds. Two of them may be missed.
    for (double boundary : { 16.0, 32.0, 48.0, 64.0, 80.0, 96.0, 112.0 })
        found += distanceToNearestStart (sections, boundary) <= 2.0;
    EXPECT_GE (found, 5) << sectionsFile.loadFileAsString();

    const auto clip = run ({ "--only", "sections", "--section-method", "chroma",
                             dataDir().getChildFile ("corpus/pop_c_120.wav").getFullPathName(), out.getFullPathName() });
    ASSERT_EQ (clip.exitCode, 0) << clip.output;
    // Finding no sections is not an error here: the program says so, still exits with 0 and writes
    // the single section.
    EXPECT_TRUE (clip.output.contains ("none found")) << clip.output;
    EXPECT_EQ (out.getChildFile ("pop_c_120.sections").loadFileAsString(), "0.000 4.000 A\n");
    out.deleteRecursively();
}

// Chords and key of the waltz clip (D major then B minor), and its beats
// numbered by the bars that the chord changes give.
TEST (TfAnalyse, WritesChordsKeyAndBarsOfAClip)
{
    ASSERT_TRUE (program().existsAsFile()) << program().getFullPathName();
    juce::TemporaryFile outName;
    const auto out = outName.getFile();
    const auto r = run ({ "--only", "beats,chords,key", dataDir().getChildFile ("corpus/waltz_d_90_nodrums.wav").getFullPathName(),
                          out.getFullPathName() });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (r.output.contains ("chords: ")) << r.output;

    juce::StringArray lines;
    out.getChildFile ("waltz_d_90_nodrums.lab").readLines (lines);
    lines.removeEmptyStrings();
    ASSERT_FALSE (lines.isEmpty());
    // Works on the chord lines and hides the helper of the same name for sections. Each line
    // visited on the way to the time must have three fields, and a time that no chord covers gives
    // an empty string, which fails the checks below.
    auto labelAt = [&] (double t) {
        for (auto& line : lines)
        {
            auto parts = juce::StringArray::fromTokens (line, " ", "");
            EXPECT_EQ (parts.size(), 3) << line;
            if (parts[0].getDoubleValue() <= t && t < parts[1].getDoubleValue())
                return parts[2];
        }
        return juce::String();
    };
    // Only the beginning is compared, so D with an added quality such as D:maj7 passes too.
    EXPECT_TRUE (labelAt (1.3).startsWith ("D")) << labelAt (1.3);
    // B minor (B D F#) may read as G:maj7 (G B D F#) on so short a clip; the change itself must be found.
    EXPECT_TRUE (labelAt (3.3).startsWith ("B:min") || labelAt (3.3) == "G:maj7") << labelAt (3.3);
    const auto key = out.getChildFile ("waltz_d_90_nodrums.key").loadFileAsString().trim();
    // D major and B minor are relative keys with the same notes, and the clip has both, so either
    // answer is right.
    EXPECT_TRUE (key == "D major" || key == "B minor") << key;
    for (auto& [t, n] : readBeats (out.getChildFile ("waltz_d_90_nodrums.beats")))
        EXPECT_TRUE (n >= 1 && n <= 4) << t;
    // One file for each requested result: .beats, .lab for the chords and .key.
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3);
    out.deleteRecursively();
}

TEST (TfAnalyse, RefusesUnreadableAudioAndBadArguments)
{
    juce::TemporaryFile outName;
    const auto out = outName.getFile();
    juce::TemporaryFile notAudio (".wav");
    ASSERT_TRUE (notAudio.getFile().replaceWithText ("not audio at all"));

    // Exit code 1 stands for audio that can't be used and 2 for wrong arguments. The message needs
    // to be only a part of the output.
    struct Case
    {
        juce::StringArray args;
        int exitCode;
        const char* message;
    };
    // The cases with a wrong option value also name the unreadable file and still expect 2, so the
    // arguments must be checked before the audio is opened. The last case leaves out the output
    // folder.
    const Case cases[] = {
        { { notAudio.getFile().getFullPathName(), out.getFullPathName() }, 1, "cannot read audio" },
        { { out.getSiblingFile ("missing.wav").getFullPathName(), out.getFullPathName() }, 1, "no such audio file" },
        { { "--only", "beets", notAudio.getFile().getFullPathName(), out.getFullPathName() }, 2, "beets" },
        { { "--section-method", "lsd", notAudio.getFile().getFullPathName(), out.getFullPathName() }, 2, "unknown section method" },
        { { notAudio.getFile().getFullPathName() }, 2, "usage" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto r = run (c.args);
        EXPECT_EQ (r.exitCode, c.exitCode);
        EXPECT_TRUE (r.output.contains (c.message)) << r.output;
        // The count is 0 for an empty folder and for a missing one alike, so the program may
        // create the folder before it fails. The folder is shared by the cases, so a file left by
        // one would fail the later ones as well.
        EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }
    out.deleteRecursively();
}

TEST (TfAnalyse, SaysThereIsNothingToAnalyseInSilenceOrNoiseAndWritesNothing)
{
    juce::TemporaryFile outName;
    const auto out = outName.getFile();
    for (const auto& c : unanalysable::cases)
    {
        SCOPED_TRACE (c.what);
        juce::TemporaryFile wavFile (".wav");
        ASSERT_TRUE (unanalysable::writeWav (wavFile.getFile(), c, 20.0, 5));
        // The empty list asks for the program's default results, the other for the tuning alone.
        // Both must come to the same verdict with the same reason.
        for (const auto& only : { juce::StringArray(), juce::StringArray { "--only", "tuning" } })
        {
            // Copied because the two paths are appended, and the list itself is const.
            auto args = only;
            args.addArray ({ wavFile.getFile().getFullPathName(), out.getFullPathName() });
            const auto r = run (args);
            // Code 3 keeps readable audio without usable content apart from unreadable audio (1)
            // and wrong arguments (2).
            EXPECT_EQ (r.exitCode, 3) << r.output;
            EXPECT_TRUE (r.output.contains ("nothing to analyse: " + juce::String (c.reason))) << r.output;
            // Stricter than counting files: not even the output folder may be created. As out is
            // shared by all cases, one that creates it also fails those after it.
            EXPECT_FALSE (out.exists());
        }
    }
}
