/*
 * Checks how a typed chord label is parsed into the button selection of an editor and written back
 * in the editor's own spelling. ChordLabelParts is used in two steps: readLabelText fills its text
 * fields and returns the selection, then writeLabelText builds a label from those fields. The last
 * test covers the two free functions that cut a quality string into base, extended form and
 * altered extension.
 */
#include "markers/ChordLabelParts.h"

#include <gtest/gtest.h>

namespace
{
    // What the editor stores for a typed label: the rewritten label, or the
    // typed text when the label cannot be read.
    juce::String stored (const juce::String& typed, int transpose = 0, const juce::String& key = {})
    {
        // writeLabelText gets no label, so it works from what readLabelText left in this same
        // object; the read has to come first.
        ChordLabelParts parts;
        const auto sel = parts.readLabelText (typed, transpose);
        return sel.mayRewrite ? parts.writeLabelText (transpose, key) : typed;
    }
}

TEST (ChordLabelParts, TypedLabelsAreStoredInTheEditorsForm)
{
    struct Row
    {
        const char* typed;
        const char* stored;
    };
    // A slash bass ends up as a degree above the root: in "G:min/E" the E is nine semitones above
    // G, hence "/6", and in "C/C" the bass equals the root and is dropped. Without the colon a
    // quality is not read, so "Cm" and "C7" stay as typed.
    const Row rows[] = {
        { "N", "N" }, { "N.C.", "N" }, { "N.C", "N" }, { "NC", "N" },
        { "%", "%" },
        { "X", "X:" },
        { "C", "C:" }, { "C:", "C:" }, { "C:maj", "C:" },
        { "C:min", "C:m" }, { "C:m", "C:m" },
        { "C:min7", "C:m7" }, { "C:m7", "C:m7" },
        { "C:maj7", "C:maj7" },
        { "C:maj6", "C:6" },
        { "C:minmaj7", "C:mmaj7" },
        { "C:dim7", "C:dim7" }, { "C:hdim7", "C:dim7" },
        { "C:sus4", "C:sus4" },
        { "C:m7b5", "C:m7b5" },
        { "C:7b9", "C:7(b9)" }, { "C:7(b9)", "C:7(b9)" },
        { "C:min7b9", "C:m7(b9)" },
        { "C:9#11", "C:9(#11)" },
        { "C:7(#11,b9)", "C:7(#11,b9)" },
        { "C:maj(9)", "C:(9)" },
        { "C:7~alt", "C:7~alt" },
        { "C:7(b9)~alt", "C:7(b9)" },
        { "C/E", "C:/3" }, { "C:maj/3", "C:/3" },
        { "C:min/b3", "C:m/b3" },
        { "G:min/E", "G:m/6" },
        { "C/C", "C:" },
        { "Db:min7", "Db:m7" },
        { "c:min", "c:m" },
        { "Cm", "Cm" }, { "C7", "C7" }, { "H:maj", "H:maj" }, { "hello", "hello" },
        // Kept whole rather than cut: the suspension after the seventh, and the minor third before an altered ninth.
        { "C:7sus4", "C:7sus4" }, { "G:9sus4", "G:9sus4" },
        { "C:m7b9", "C:m7(b9)" }, { "A:min9#11", "A:m9(#11)" },
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ (stored (row.typed), juce::String (row.stored)) << "typed " << row.typed;
        // A stored label reads back as itself, so the editor's exchange stops after one read.
        EXPECT_EQ (stored (row.stored), juce::String (row.stored)) << "re-read " << row.stored;
    }
}

TEST (ChordLabelParts, ReadingSelectsTheButtonsOfTheLabel)
{
    ChordLabelParts parts;
    auto sel = parts.readLabelText ("C:7(#11,b9)", 0);
    EXPECT_EQ (sel.rootButton, "C");
    EXPECT_EQ (sel.qualityButton, "maj");
    EXPECT_EQ (sel.extendedFormButton, "7");
    EXPECT_EQ (sel.extensionsOn, (std::vector<std::string> { "b9", "#11" }));  // button order
    EXPECT_TRUE (sel.groupsEnabled);

    // The degree becomes a note button: b3 is three semitones above C, and that button carries the
    // sharp name D#.
    sel = parts.readLabelText ("C:min/b3", 0);
    EXPECT_EQ (sel.qualityButton, "min");
    EXPECT_EQ (sel.bassButton, "D#");

    // Buttons have one name per pitch, but rootText keeps the typed flat so that writing does not
    // turn Db into C#.
    sel = parts.readLabelText ("Db:min7", 0);
    EXPECT_EQ (sel.rootButton, "C#");
    EXPECT_EQ (parts.rootText, "Db");

    sel = parts.readLabelText ("C:7~alt", 0);
    EXPECT_FALSE (sel.extensionsEnabled);
    EXPECT_EQ (parts.otherText, "alt");

    for (const char* label : { "N", "hello", "Cm" })
    {
        sel = parts.readLabelText (label, 0);
        EXPECT_EQ (sel.rootButton, "") << label;
        EXPECT_FALSE (sel.groupsEnabled) << label;
    }
    EXPECT_FALSE (parts.readLabelText ("hello", 0).mayRewrite);
    EXPECT_EQ (parts.readLabelText ("%", 0).rootButton, "%");
}

TEST (ChordLabelParts, TranspositionAndKeySpelling)
{
    ChordLabelParts parts;
    // The buttons show the transposed chord, C up two semitones being D. Writing with the same 2
    // takes it off again, so the stored label is still in C.
    const auto sel = parts.readLabelText ("C:m7", 2);
    EXPECT_EQ (sel.rootButton, "D");
    EXPECT_EQ (parts.qualityText, "m");
    EXPECT_EQ (parts.writeLabelText (2, {}), "C:m7");

    // The key chooses between sharp and flat names of one pitch: Ab turns C# into Db, while E
    // keeps F#. The bass is a degree, so respelling the root leaves it alone.
    EXPECT_EQ (stored ("C#:min/5", 0, "Ab"), "Db:m/5");
    EXPECT_EQ (stored ("C#:min/5", 0, {}), "Db:m/5");
    EXPECT_EQ (stored ("F#:maj/3", 0, "E"), "F#:/3");
}

TEST (ChordLabelParts, UsableLabels)
{
    for (const char* good : { "N", "NC", "X", "%", "C", "Bb:min7", "c:maj/5", "" })
        EXPECT_TRUE (ChordLabelParts::isUsableLabel (good)) << good;
    for (const char* bad : { "Cm", "H:maj", "hello", "C7", "-" })
        EXPECT_FALSE (ChordLabelParts::isUsableLabel (bad)) << bad;
}

TEST (ChordQualitySplitting, SplitAndExtract)
{
    struct SplitRow
    {
        const char* quality;
        const char* base;
        const char* form;
    };
    const SplitRow splits[] = { { "", "maj", "" },          { "m", "min", "" },        { "maj7", "maj", "maj7" },
                                { "xyz", "", "" },          { "hdim7", "dim", "7" },   { "minmaj7", "min", "maj7" },
                                { "7sus4", "sus4", "7" },   { "m7b5", "min", "7b5" }, { "maj13", "maj", "maj13" } };
    for (const auto& row : splits)
    {
        // Both outputs start with junk to prove they are overwritten even when nothing is
        // recognised, as for "xyz".
        std::string base = "junk", form = "junk";
        splitChordExtension (row.quality, base, form);
        EXPECT_EQ (base, row.base) << row.quality;
        EXPECT_EQ (form, row.form) << row.quality;
    }

    struct ExtractRow
    {
        const char* quality;
        const char* after;
        const char* moved;
    };
    // One call moves one alteration, the last: "7#9b9" keeps its #9. A quality that is nothing but
    // an alteration gets a form to stand on, 7 for "b9" and 9 for "#11".
    const ExtractRow extracts[] = { { "b9", "7", "b9" },       { "m7b9", "m7", "b9" },     { "7#9b9", "7#9", "b9" },
                                    { "13b13", "13", "b13" },  { "#11", "9", "#11" },      { "maj7", "maj7", "" },
                                    { "", "", "" } };
    for (const auto& row : extracts)
    {
        std::string quality = row.quality;
        // The entry already in the list shows that the function appends and does not replace.
        std::vector<std::string> extensions { "x" };
        extractAlteredExtension (quality, extensions);
        EXPECT_EQ (quality, row.after) << row.quality;
        if (*row.moved != 0)
            EXPECT_EQ (extensions, (std::vector<std::string> { "x", row.moved })) << row.quality;
        else
            EXPECT_EQ (extensions.size(), 1u) << row.quality;
    }
}
