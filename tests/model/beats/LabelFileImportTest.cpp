/*
 * Checks LabelFileImport by feeding it small texts and comparing the result as one compact string,
 * so a failed case shows the whole outcome at once. The label tests go from text through
 * readLabels to a marker tree; the beat tests go through readBeats, then
 * timeSignaturesFromNumbers, whose result barLines takes together with the same beats. Refused
 * input is told by a badLine counted from 1, with 0 for success. No file is opened: even the file
 * name test looks at paths alone.
 */
#include "beats/LabelFileImport.h"
#include "core/Identifiers.h"

#include <gtest/gtest.h>

namespace
{
    // Gives "start-end label" with two decimals, so times that differ by less than the rounding
    // compare equal. An empty tree gives an empty string.
    juce::String markersOf (const juce::ValueTree& tree)
    {
        juce::StringArray out;
        for (const auto& m : tree)
            out.add (juce::String ((double) m.getProperty (IDs::startTime), 2) + "-"
                     + juce::String ((double) m.getProperty (IDs::endTime), 2) + " "
                     + m.getProperty (IDs::markerText).toString());
        return out.joinIntoString (" | ");
    }

    juce::String barTimes (const BeatTimings& bars)
    {
        juce::StringArray out;
        for (const auto& b : bars)
            out.add (juce::String (b.time, 1));
        return out.joinIntoString (" ");
    }

    juce::String signaturesOf (const std::vector<TimeSignature>& list)
    {
        juce::StringArray out;
        for (const auto& ts : list)
            out.add (juce::String (ts.numerator) + "/" + juce::String (ts.denominator) + "@" + juce::String (ts.startTime, 1));
        return out.joinIntoString (" ");
    }
}

TEST (LabelFileImport, LabelLines)
{
    struct Case
    {
        const char* text;
        bool sections;
        const char* markers;
    } cases[] = {
        // Chord runs join; a line without a label ends a run.
        { "0 1 C\n1 2 C\n2 3 G:maj\n", false, "0.00-2.00 C | 2.00-3.00 G:maj" },
        { "0 1 C\n1 2\n2 3 C\n", false, "0.00-1.00 C | 2.00-3.00 C" },
        { "0 1 N\n1 2 N\n2 3 A:min", false, "0.00-2.00 N | 2.00-3.00 A:min" },
        // Sections: one marker per line, equal neighbours too.
        { "0 10 Verse\n10 20 Verse\n20 30 Chorus\n", true, "0.00-10.00 Verse | 10.00-20.00 Verse | 20.00-30.00 Chorus" },
        // Inner spaces stay; ends, tabs and a carriage return go; empty lines are skipped.
        { "0\t4.5   Verse two  \r\n\n  \r\n4.5 9 Bridge\r\n", true, "0.00-4.50 Verse two | 4.50-9.00 Bridge" },
        { "+1.5e0 2.25 A:min\n", false, "1.50-2.25 A:min" },
        { "", false, "" },
    };
    for (const auto& c : cases)
    {
        const auto labels = LabelFileImport::readLabels (c.text, c.sections);
        EXPECT_EQ (labels.badLine, 0) << c.text;
        // The tree has its type even when the text is empty, so a caller can tell sections from
        // chords without any marker.
        EXPECT_EQ (labels.tree.getType(), c.sections ? IDs::SectionTimings : IDs::Chords);
        EXPECT_EQ (markersOf (labels.tree), c.markers) << c.text;
    }
}

TEST (LabelFileImport, UnreadableLinesAreReportedByNumber)
{
    struct Case
    {
        const char* text;
        int line;
    } cases[] = {
        { "0 1 C\n1 x C\n", 2 },
        { "0 1 C\n\n1\n", 3 },          // only a start
        { "0,5 1 C\n", 1 },             // a decimal comma is not a number here
        { "nan 1 C\n", 1 },
        { "0 inf C\n", 1 },
        { "Verse 0 10\n", 1 },
    };
    for (const auto& c : cases)
        for (bool sections : { false, true })
        {
            const auto labels = LabelFileImport::readLabels (c.text, sections);
            EXPECT_EQ (labels.badLine, c.line) << c.text;
            EXPECT_EQ (labels.tree.getNumChildren(), 0) << "nothing of a refused file is kept";
        }

    // The first line has no number and the second has one; that mix is accepted, and only the
    // third line is refused.
    EXPECT_EQ (LabelFileImport::readBeats ("0.5\n1.0 2\nnoise\n").badLine, 3);
    EXPECT_EQ (LabelFileImport::readBeats ("0.5 1\n1.0 0\n").badLine, 2);       // beats count from 1
    EXPECT_EQ (LabelFileImport::readBeats ("0.5 1\n1.0 2 extra\n").badLine, 2);
    EXPECT_TRUE (LabelFileImport::readBeats ("0.5 1\n1.0 2 extra\n").times.empty());
}

TEST (LabelFileImport, SectionFilesAreKnownByNameOrFolder)
{
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory);
    struct Case
    {
        // These paths are never created, so the answer must come from the path text. A folder
        // higher up counts too, as seglab does above x, while ".sec" in the middle of a name does
        // not.
        juce::File file;
        bool section;
    } cases[] = {
        { root.getChildFile ("a/song.sec.lab"), false },
        { root.getChildFile ("a/song.sec"), true },
        { root.getChildFile ("a/song.sections"), true },
        { root.getChildFile ("Segments/song.lab"), true },
        { root.getChildFile ("seglab/x/song.lab"), true },
        { root.getChildFile ("chordlab/song.lab"), false },
        { root.getChildFile ("a/My Section Marks.lab"), true },
        { root.getChildFile ("a/song.SEC"), false },   // the extension test keeps case
    };
    for (const auto& c : cases)
        EXPECT_EQ (LabelFileImport::isSectionFile (c.file), c.section) << c.file.getFullPathName();
}

TEST (LabelFileImport, BeatNumbersGiveTimeSignaturesAndBars)
{
    struct Case
    {
        const char* text;
        const char* signatures;
        const char* bars;
    } cases[] = {
        // Numbered 3, 4, 1, 2, 3, 4, 1: bar lines on the third and seventh beat, 4/4 from 0.
        { "1 3\n2 4\n3 1\n4 2\n5 3\n6 4\n7 1\n", "4/4@0.0", "3.0 7.0" },
        // Four-beat bars, then three-beat bars from 9 s.
        { "1 1\n2 2\n3 3\n4 4\n5 1\n6 2\n7 3\n8 4\n9 1\n10 2\n11 3\n12 1\n13 2\n14 3\n15 1\n",
          "4/4@1.0 3/4@9.0", "1.0 5.0 9.0 12.0 15.0" },
        // No beat numbered 1: 4/4 from 0, counting from the first number.
        { "1 2\n2 3\n3 2\n4 3\n", "4/4@0.0", "4.0" },
    };
    for (const auto& c : cases)
    {
        const auto beats = LabelFileImport::readBeats (c.text);
        // Stops here on a refused text, since the steps below need readable beats.
        ASSERT_EQ (beats.badLine, 0);
        ASSERT_TRUE (beats.hasNumbers());
        const auto signatures = LabelFileImport::timeSignaturesFromNumbers (beats);
        EXPECT_EQ (signaturesOf (signatures), c.signatures) << c.text;
        // In the second case the bars start at 1, 5 and 9 while 4/4 holds, then every three beats
        // at 12 and 15. In the third the first beat is numbered 2, so counting 2, 3, 4, 1 puts the
        // bar line on the beat at 4 s.
        EXPECT_EQ (barTimes (LabelFileImport::barLines (beats, signatures)), c.bars) << c.text;
    }

    // Without numbers the song's signatures count the beats: every fourth beat in 4/4.
    const auto plain = LabelFileImport::readBeats ("0.5\n1.0\n1.5\n2.0\n2.5\n3.0\n3.5\n4.0\n4.5\n");
    EXPECT_FALSE (plain.hasNumbers());
    // A default TimeSignature counts as 4/4 from the start, so beats one, five and nine of the
    // list are bar lines.
    EXPECT_EQ (barTimes (LabelFileImport::barLines (plain, { TimeSignature {} })), "0.5 2.5 4.5");
    // A line without a number repeats the one before.
    EXPECT_EQ (LabelFileImport::readBeats ("1 1\n2\n").numbers, (std::vector<int> { 1, 1 }));
}
