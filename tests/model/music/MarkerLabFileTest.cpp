/*
 * These tests check how chord markers become lines of a lab text file: first the spelling of
 * single labels, then the text for a whole tree, then saving to disk. Saving may ask the user for
 * a file name or for leave to overwrite, so a scripted prompt supplies the answers and records
 * what was asked.
 */
#include "core/Identifiers.h"
#include "music/MarkerLabFile.h"
#include "support/ScriptedPrompt.h"

#include <gtest/gtest.h>
#include <tuple>

TEST (MarkerLabFile, ChordLabelsInLabWords)
{
    // Short forms are spelled out, such as m to min and 6 to maj6, while labels already in long
    // form pass unchanged. A bass note is kept, except /1, which is dropped. An empty label
    // becomes N.
    const std::pair<const char*, const char*> cases[] = {
        { "C", "C" },           { "A:m7/G", "A:min7/G" }, { "D:mM7", "D:minmaj7" }, { "F:6", "F:maj6" },
        { "G:maj7(9)", "G:maj7(9)" }, { "C:7/1", "C:7" }, { "", "N" },              { "N", "N" },
        { "C:m", "C:min" },     { "C:m7b5", "C:min7b5" }, { "C:maj7", "C:maj7" },
    };
    for (auto [in, out] : cases)
        EXPECT_EQ (MarkerLabFile::toChordLabel (in), out) << in;
}

TEST (MarkerLabFile, LinesHoldTimesWithFiveDecimalsAndOneLabel)
{
    juce::ValueTree p (IDs::Chords);
    // Markers whose end is not after their start, here 1.5..1.5 and 13..12, must leave no line.
    // Line breaks and tabs in a label turn into spaces, since either would break the one-line
    // format.
    const std::tuple<double, double, const char*> markers[] = {
        { 0.0, 2.25, "C:m" }, { 1.5, 1.5, "skip" }, { 2.25, 12.5, "two\nlines\tand tab" }, { 13.0, 12.0, "backwards" }
    };
    for (auto [s, e, text] : markers)
    {
        juce::ValueTree m (IDs::Marker);
        m.setProperty (IDs::startTime, s, nullptr);
        m.setProperty (IDs::endTime, e, nullptr);
        m.setProperty (IDs::markerText, juce::String::fromUTF8 (text), nullptr);
        p.appendChild (m, nullptr);
    }
    EXPECT_EQ (MarkerLabFile::makeText (p, true), "0.00000 2.25000 C:min\n2.25000 12.50000 two lines and tab\n");
    // With false as the second argument the label is written as it stands, so C:m is not
    // respelled.
    EXPECT_EQ (MarkerLabFile::makeText (p, false).upToFirstOccurrenceOf ("\n", false, false), "0.00000 2.25000 C:m");
}

TEST (MarkerLabFile, SavingAsksBeforeOverwritingAndReportsAFailedWrite)
{
    juce::ValueTree p (IDs::Chords);
    juce::ValueTree m (IDs::Marker);
    m.setProperty (IDs::startTime, 0.0, nullptr);
    m.setProperty (IDs::endTime, 2.0, nullptr);
    m.setProperty (IDs::markerText, "C", nullptr);
    // A ValueTree is a handle to shared data, so setting a property on m later also changes the
    // chord inside p.
    p.appendChild (m, nullptr);

    // The random number keeps separate runs from sharing a folder and finding each other's files.
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("labtest" + juce::String (juce::Random::getSystemRandom().nextInt()));
    dir.createDirectory();
    ScriptedPrompt prompt;
    ScopedUserPrompt scoped (prompt);

    // Answers have to be queued before the call that uses them. The chosen name has no extension;
    // saving adds .lab.
    prompt.fileAnswers.push_back (dir.getChildFile ("song"));
    EXPECT_TRUE (MarkerLabFile::save ({}, p, true));
    EXPECT_EQ (dir.getChildFile ("song.lab").loadFileAsString(), "0.00000 2.00000 C\n");

    // The same name again: asked, and "Cancel" keeps the old file.
    m.setProperty (IDs::markerText, "G", nullptr);
    prompt.fileAnswers.push_back (dir.getChildFile ("song"));
    prompt.okCancelAnswers.push_back (false);
    EXPECT_FALSE (MarkerLabFile::save ({}, p, true));
    EXPECT_EQ (prompt.asked.back().title, "File already exists");
    EXPECT_TRUE (prompt.asked.back().message.contains ("There's already a file called: " + dir.getChildFile ("song.lab").getFullPathName()));
    // The tree already says G, so finding C here shows that the file was not written.
    EXPECT_EQ (dir.getChildFile ("song.lab").loadFileAsString(), "0.00000 2.00000 C\n");

    // A folder that does not exist: reported, not silently skipped.
    const auto before = prompt.asked.size();
    // A path is passed in, so no file answer is queued and the failure message is the one new
    // entry in the prompt's record.
    EXPECT_FALSE (MarkerLabFile::save (dir.getChildFile ("missing/x.lab").getFullPathName().toStdString(), p, false));
    ASSERT_EQ (prompt.asked.size(), before + 1);
    EXPECT_EQ (prompt.asked.back().kind, "message");
    dir.deleteRecursively();
}
