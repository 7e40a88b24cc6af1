/*
 * Checks chord label formatting at the level of single code points, so a table row pins exactly
 * which typeface characters come out for a label, key index, notation and line layout. The helper
 * turns the formatted string into integers, and the parameterised suite compares them with the
 * row's list. Separate tests cover labels that cannot be parsed and a bass on a label without a
 * root. The last one passes finished symbols on to the plain text conversion.
 */
#include "music/ChordSymbol.h"

#include <gtest/gtest.h>

namespace
{
    // Code points of the result; letters are given as characters in the tables.
    std::vector<int> symbol (const char* label, unsigned int key, int notation, bool twoLines = false)
    {
        // Starts with text already in it: if the formatter appended to the result instead of
        // replacing it, these letters would show up in the codes.
        juce::String result ("stale");
        formatChordSymbol (result, label, key, notation, twoLines ? 1 : 0);
        std::vector<int> v;
        // Steps by character, not by byte, so a code such as 8220, which takes three bytes in
        // UTF-8, still gives one entry.
        for (auto p = result.getCharPointer(); ! p.isEmpty(); ++p)
            v.push_back ((int) *p);
        return v;
    }

    struct SymbolCase
    {
        const char* label;
        unsigned int key;
        int notation;
        bool twoLines;
        std::vector<int> expected;
    };

    // GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
    // SymbolCase; without it a failing row would be printed as raw bytes.
    void PrintTo (const SymbolCase& c, std::ostream* os)
    {
        *os << c.label << " key " << c.key << " notation " << c.notation << (c.twoLines ? " two lines" : "");
    }

    class FormatChordSymbol : public ::testing::TestWithParam<SymbolCase> {};

    // This N is a notation constant; the quoted "N" in the table is a chord label.
    constexpr int N = normalNotation, NV = nashvilleNotation, RO = romanNotation;
}

TEST_P (FormatChordSymbol, GivesTheTypefaceCodes)
{
    const auto& c = GetParam();
    EXPECT_EQ (symbol (c.label, c.key, c.notation, c.twoLines), c.expected);
}

// The same code can mean different things by position: 221 is the sixth after a letter root, but
// degree six itself in Nashville rows. Accidentals follow a letter and precede a degree, as in
// 'B', 168 against 168, 'V', 'I', 'I'. With two lines, the minor mark 109 stays beside the root,
// while 44 moves below the break (10), and a bass gets its own break. Keys 0 to 11 are major and
// 12 to 23 minor, so 24 is the first index out of range; a negative index converted to unsigned
// also lands beyond it.
INSTANTIATE_TEST_SUITE_P (Labels, FormatChordSymbol, ::testing::Values (
    SymbolCase { "C:min7", 0, N, false, { 'C', 109, '7' } },
    SymbolCase { "C:min7", 0, N, true, { 'C', 109, 10, '7' } },
    SymbolCase { "D:maj7/3", 0, N, false, { 'D', 44, '7', 63, 'F', 169 } },
    SymbolCase { "D:maj7/3", 0, N, true, { 'D', 10, 44, '7', 10, 63, 'F', 169 } },
    SymbolCase { "G:min/b3", 0, N, false, { 'G', 109, 63, 'B', 168 } },
    SymbolCase { "G:maj/3", 0, N, false, { 'G', 63, 'B' } },
    SymbolCase { "A:min", 0, NV, false, { 221, 338 } },
    SymbolCase { "A:min", 0, RO, false, { 'v', 'i' } },
    SymbolCase { "Bb:maj", 0, RO, false, { 168, 'V', 'I', 'I' } },
    SymbolCase { "C:hdim7", 0, N, false, { 'C', 'h', 'd', 'i', 'm', '7' } },
    SymbolCase { "G:sus4", 0, N, false, { 'G', 8220, '4' } },
    SymbolCase { "G:sus47", 0, N, false, { 'G', '7', 8220, '4' } },
    SymbolCase { "E:11", 0, N, false, { 'E', '1', '1' } },
    SymbolCase { "E:13", 0, N, false, { 'E', '1', '3' } },
    SymbolCase { "E:1", 0, N, false, { 'E', 185 } },
    SymbolCase { "E:5", 0, N, false, { 'E', 220 } },
    SymbolCase { "E:5", 0, NV, false, { 218, 53 } },
    SymbolCase { "C:omit3", 0, N, false, { 'C', 59, '3' } },
    SymbolCase { "C:maj6", 0, N, false, { 'C', 221 } },
    SymbolCase { "C:69", 0, N, false, { 'C', 37 } },
    SymbolCase { "C:69", 0, NV, false, { 185, '6', '9' } },
    SymbolCase { "C:7(b9)", 0, N, false, { 'C', '7', '(', 'b', '9', ')' } },
    SymbolCase { "C:7(b9,#11)", 0, N, false, { 'C', '7', '(', 'b', '9', '#', '1', '1', ')' } },
    SymbolCase { "N", 0, N, false, { 181 } },
    SymbolCase { "X", 0, N, false, { 181 } },
    SymbolCase { "N", 0, RO, false, { 181 } },
    SymbolCase { "%", 0, N, false, { 163 } },
    // "maj" alone is the triad: no major-seventh sign (Harte labels write C:maj).
    SymbolCase { "c:maj", 0, N, false, { 'C' } },
    SymbolCase { "C:maj(9)", 0, N, false, { 'C', '(', '9', ')' } },
    SymbolCase { "C:maj9", 0, N, false, { 'C', 44, '9' } },
    SymbolCase { "C:maj13", 0, NV, false, { 185, 94, '1', '3' } },
    SymbolCase { "C:minmaj7", 0, N, false, { 'C', 109, 44, '7' } },
    SymbolCase { "C:dim", 0, N, false, { 'C', 186 } },
    SymbolCase { "C:aug", 0, NV, false, { 185, 38 } },
    SymbolCase { "C:maj~x", 0, N, false, { 'C', 120 } },
    // The root follows the key's spelling.
    SymbolCase { "F#:maj", 5, N, false, { 'G', 168 } },
    SymbolCase { "F#:maj", 2, N, false, { 'F', 169 } },
    SymbolCase { "B:maj", 1, N, false, { 'C', 168 } },
    SymbolCase { "B:maj", 24, N, false, { 'B' } },
    SymbolCase { "B:maj", 4000000000u, N, false, { 'B' } },
    // Degrees count from the key's root, in major and minor keys alike.
    SymbolCase { "D:min7", 2, NV, false, { 185, 338, '7' } },
    SymbolCase { "F:maj", 21, NV, false, { 168, 221 } },
    SymbolCase { "E:7/b7", 9, NV, false, { 220, '7', 63, 219 } },
    SymbolCase { "F#:min", 0, RO, false, { 169, 'i', 'v' } },
    SymbolCase { "G:7/3", 0, RO, false, { 'V', '7', 63, 'V', 'I', 'I' } },
    SymbolCase { "C:min/b3", 0, RO, false, { 'i', 63, 168, 'I', 'I', 'I' } },
    // Other notation numbers draw as letters.
    SymbolCase { "A:min", 0, 7, false, { 'A', 109 } },
    // A bass degree out of range is shown as written.
    SymbolCase { "C:maj/15", 0, N, false, { 'C', 63, '1' } }));

TEST (ChordSymbol, UnreadableLabelsComeBackUnchanged)
{
    // Two labels lack the colon, one has no root before it, and H is not a root letter.
    for (const char* label : { "Cm7", ":min", "H:maj", "Fmaj7/3" })
    {
        juce::String result;
        formatChordSymbol (result, label, 0, normalNotation, 0);
        EXPECT_EQ (result, juce::String (label)) << label;
    }
}

TEST (ChordSymbol, BassOfNoChordDoesNotReachTheSpellingTable)
{
    juce::String result;
    // Without a root there is no note to count the third from, so the degree is kept as the digit
    // "3" after the bass sign.
    formatChordSymbol (result, "N/3", 0, normalNotation, 0);
    EXPECT_EQ (result, juce::String::charToString (181) + juce::String::charToString (63) + "3");
    formatChordSymbol (result, "N/3", 0, nashvilleNotation, 0);
    EXPECT_TRUE (result.startsWith (juce::String::charToString (181)));
}

TEST (ChordSymbol, PlainTextSpellsAsTheSymbolDoes)
{
    // Spelled as UTF-8 bytes and decoded explicitly, because the plain const char* constructor of
    // juce::String expects ASCII.
    const auto triangle = juce::String::fromUTF8 ("\xce\x94");
    const std::tuple<const char*, unsigned int, int, juce::String> cases[] = {
        { "Db:min7", 4, N, "C#m7" },          // spelled in E major
        { "Db:min7", 5, N, "Dbm7" },          // and in F major
        { "A:maj/3", 4, N, "A/C#" },
        { "G:sus4", 0, N, "Gsus4" },
        { "C:69", 0, N, "C6/9" },
        { "C:aug", 0, N, "C+" },
        { "E:5", 0, N, "E5" },
        { "N", 0, N, "NC" },
        { "%", 0, N, "%" },
        { "A:min", 0, NV, "6-" },
        { "Bb:maj", 0, RO, "bVII" },
        { "C:maj7", 0, N, "C" + triangle + "7" },
    };
    for (const auto& [label, key, notation, text] : cases)
    {
        juce::String symbol;
        formatChordSymbol (symbol, label, key, notation, 0);
        // The conversion sees only the symbol, not the label or key, so the choice between C# and
        // Db must already be in the symbol's characters.
        EXPECT_EQ (chordSymbolAsText (symbol), text) << label << " key " << key;
    }
}
