/*
 * Tests the functions that split, join, transpose and spell chord labels, together with the tables
 * behind them. Labels have the form root:quality(extensions)~modifier/bass, and the tests follow
 * them from text to parts and back, then through pitch classes 0 to 11, where -1 means that there
 * is no root. Round trips compare pitch classes instead of names wherever one pitch can be spelled
 * in two ways. The spelling table is shared, and lookups must leave its size alone, which is
 * checked after unknown names and again after several threads have used it.
 */
#include "music/ChordNames.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{
    struct ParseCase
    {
        const char* label;
        // Decides whether the extensions are asked for, which also changes what ends up in the
        // quality.
        bool withVector;
        const char* root;
        const char* quality;
        const char* modifier;
        const char* bass;
        std::vector<std::string> extensions;
    };

    // GoogleTest finds this by argument lookup in the type's own namespace and uses it to name a
    // case; without it a failure would show the raw bytes of the struct.
    void PrintTo (const ParseCase& c, std::ostream* os) { *os << '"' << c.label << '"' << (c.withVector ? " +vec" : ""); }

    class ParseChordLabel : public ::testing::TestWithParam<ParseCase> {};
}

TEST_P (ParseChordLabel, SplitsIntoParts)
{
    const auto& c = GetParam();
    // Filled beforehand so that a part which the parser forgets to clear is noticed.
    std::string root = "junk", quality = "junk", modifier = "junk", bass = "junk";
    std::vector<std::string> ext { "junk" };
    parseChordLabel (c.label, root, quality, modifier, bass, c.withVector ? &ext : nullptr);
    EXPECT_EQ (root, c.root);
    EXPECT_EQ (quality, c.quality);
    EXPECT_EQ (modifier, c.modifier);
    EXPECT_EQ (bass, c.bass);
    if (c.withVector)
    {
        EXPECT_EQ (ext, c.extensions);
    }
}

// With a vector the bracketed list is cut out of the quality; without one it stays in it, spaces
// included. A missing bass becomes "1", except for N and empty text, where it stays empty. Two
// slashes also give "1", as in "C:maj/3/5", and text between the root letter and the colon is
// lost, as in "Cmaj7:x".
INSTANTIATE_TEST_SUITE_P (Labels, ParseChordLabel, ::testing::Values (
    ParseCase { "", true, "N", "", "", "", {} },
    ParseCase { "N", true, "N", "", "", "", {} },
    ParseCase { "C", true, "C", "", "", "1", {} },
    ParseCase { "Bb:min7/b3", true, "Bb", "min7", "", "b3", {} },
    ParseCase { "C:MAJ", true, "C", "maj", "", "1", {} },
    ParseCase { "C:maj(9, 11)", true, "C", "maj", "", "1", { "9", "11" } },
    ParseCase { "C:maj(9, 11)", false, "C", "maj(9, 11)", "", "1", {} },
    ParseCase { "C:maj/3/5", true, "C", "maj", "", "1", {} },
    ParseCase { "/3", true, "3", "", "", "1", {} },
    ParseCase { "Cmaj7:x", true, "C", "x", "", "1", {} },
    ParseCase { ":min", true, "", "min", "", "1", {} },
    ParseCase { "C:maj~x(9)", true, "C", "maj", "x", "1", { "9" } },
    ParseCase { "C:maj(9)~x", true, "C", "maj", "", "1", { "9" } },
    ParseCase { "C:maj(9)~x", false, "C", "maj(9)", "x", "1", {} },
    // Text after the closing parenthesis is dropped, the modifier with it.
    ParseCase { "A:min7(9,11)~x/b3", true, "A", "min7", "", "b3", { "9", "11" } },
    ParseCase { "A:min7(9,11)~x/b3", false, "A", "min7(9,11)", "x", "b3", {} },
    ParseCase { "F#:7(*5,b13", true, "F#", "7", "", "1", { "*5", "b13" } }));

TEST (ChordNames, ComposeIsTheInverseOfParse)
{
    // A bass of "1" is the root itself and is left out again, as are empty modifiers and extension
    // lists.
    EXPECT_EQ (composeChordLabel ("C", "maj", "", "1", {}), "C:maj");
    EXPECT_EQ (composeChordLabel ("A", "min7", "x", "b3", { "9", "11" }), "A:min7(9,11)~x/b3");
    EXPECT_EQ (composeChordLabel ("N", "", "", "", {}), "N");
    EXPECT_EQ (formatExtensionList ({}), "");

    // Only labels already in the form that composing produces can come back unchanged; "C:MAJ",
    // for one, would return as "C:maj".
    for (const char* label : { "C:maj", "A:min7(9,11)/b3", "G:7~alt/3", "Gb:hdim7/b7", "E:sus4(b7)", "N" })
    {
        std::string root, quality, modifier, bass;
        std::vector<std::string> ext;
        parseChordLabel (label, root, quality, modifier, bass, &ext);
        EXPECT_EQ (composeChordLabel (root, quality, modifier, bass, ext), label);
    }
}

TEST (ChordNames, RootToPitchClassInEachMode)
{
    struct Case { const char* text; bool strict; bool requireLetter; int expected; };
    // The lenient mode reads an unknown letter such as H as 0 and ignores what follows the root.
    // Strict mode rejects trailing text, so "Cm" gives -1, but it still accepts "Q" as 0; only
    // requireLetter turns unknown letters away. The no-chord marks count only as the very first
    // character: "N" is -1, while " N" passes as an unknown letter. Accidentals wrap within the
    // octave, so Cb is 11 and B# is 0.
    const Case cases[] = {
        { " F# ", false, false, 6 }, { "Cb", false, false, 11 }, { "B#", false, false, 0 },
        { "E#", false, false, 5 },   { "Fb", false, false, 4 },  { "c", false, false, 0 },
        { "Cm", false, false, 0 },   { "Cbm", false, false, 11 }, { "H", false, false, 0 },
        { "N", false, false, -1 },   { "X:maj", false, false, -1 }, { "%", false, false, -1 },
        { " N", false, false, 0 },   { "", false, false, -1 },   { "   ", false, false, -1 },
        { "A:min7/b3", false, false, 9 },
        { "H", false, true, -1 },    { " N", false, true, -1 },  { "gb", true, true, 6 },
        { "Cm", true, false, -1 },   { "C#m", true, false, -1 }, { "C#", true, false, 1 },
        { "Q", true, false, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (chordRootToPitchClass (c.text, c.strict, c.requireLetter), c.expected)
            << '"' << c.text << "\" strict " << c.strict << " letter " << c.requireLetter;
    EXPECT_EQ (chordRootToPitchClass (nullptr), -1);
}

TEST (ChordNames, NoteNameToMidiNumber)
{
    // The number is the pitch class plus 12 for each octave above -1, and the pitch class wraps
    // before the octave is added: Cb4 is 11 + 60 = 71 and B#4 is 0 + 60 = 60. G9 reaches 127, the
    // top of the MIDI range, so G#9 is refused. A name without an octave gives its bare pitch
    // class.
    const std::pair<const char*, int> cases[] = {
        { "C4", 60 }, { "c4", 60 }, { "A4", 69 }, { "C-1", 0 }, { "G9", 127 }, { "G#9", -1 },
        { "C", 0 }, { "C+4", -1 }, { "C4 ", -1 }, { "H4", -1 }, { "Cb4", 71 }, { "B#4", 60 },
        { "", -1 }, { "C-", -1 }, { "C-2", -1 }, { "C99999999999", -1 }, { "C4x", -1 }, { "Bb-1", 10 },
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ (noteNameToMidiNumber (name), expected) << '"' << name << '"';
}

TEST (ChordNames, TransposeChordLabel)
{
    struct Case { const char* label; int semitones; const char* expected; };
    // A transposed root takes its name from one fixed set, so C# moved by 12 comes back as Db.
    // Labels without a root and roots in lower case pass through unchanged. The largest int is 7
    // modulo 12 and takes G to D; adding it to the root before reducing it would overflow.
    const Case cases[] = {
        { "C:maj", 1, "Db:maj" },   { "F#:min7/b3", 2, "Ab:min7/b3" }, { "B:maj", 1, "C:maj" },
        { "C#:maj", 12, "Db:maj" }, { "A", -1, "Ab" },                { "N", 5, "N" },
        { "X", 5, "X" },            { "%", 5, "%" },                  { "C:maj", 0, "C:maj" },
        { "c:maj", 3, "c:maj" },    { "", 3, "" },                    { "E:7(b9)", -13, "Eb:7(b9)" },
        { "G:maj", 2147483647, "D:maj" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (transposeChordLabel (c.label, c.semitones), c.expected) << c.label << " by " << c.semitones;
}

TEST (ChordNames, TransposeRoundTripKeepsThePitchClass)
{
    for (int root = 0; root < 12; ++root)
    {
        const auto label = std::string (majorKeyNames[(size_t) root]) + ":min7/b3";
        for (int n = -25; n <= 25; ++n)
        {
            const auto there = transposeChordLabel (label, n);
            // In C++ the remainder of a negative number is negative, hence the second step: -25 %
            // 12 is -1, and adding 12 makes it 11.
            EXPECT_EQ (chordRootToPitchClass (there.c_str()), ((root + n) % 12 + 12) % 12) << label << " by " << n;
            const auto back = transposeChordLabel (there, -n);
            EXPECT_EQ (chordRootToPitchClass (back.c_str()), root);
            // Everything from the colon on, the bass included, must come through both moves
            // untouched.
            EXPECT_EQ (back.substr (back.find (':')), ":min7/b3");
        }
    }
}

TEST (ChordNames, TransposeKeyName)
{
    struct Case { const char* key; int semitones; const char* expected; };
    // Major and minor keys have their own names for the same root: pitch class 1 is Db in major
    // but C#m in minor, so even a move by 0 renames Dbm. Empty or unknown keys give "-".
    const Case cases[] = {
        { "Am", 3, "Cm" }, { "A", 3, "C" }, { "F#m", 1, "Gm" }, { "D", 4, "Gb" }, { "Bbm", 1, "Bm" },
        { "", 2, "-" }, { "-", 2, "-" }, { "C", -1, "B" }, { "C#m", 0, "C#m" }, { "Dbm", 0, "C#m" },
        { "Xm", 1, "-" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (transposeKeyName (c.key, c.semitones), c.expected) << c.key << " by " << c.semitones;
}

TEST (ChordNames, KeyIndexNames)
{
    // Indexes 0 to 11 are the major keys by pitch class, and 12 to 23 the minor keys on the same
    // roots.
    const char* names[24] = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B",
                              "Cm", "C#m", "Dm", "Ebm", "Em", "Fm", "F#m", "Gm", "G#m", "Am", "Bbm", "Bm" };
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ (chordIndexToName (i), names[i]);
    EXPECT_EQ (chordIndexToName (-1), "-");
    EXPECT_EQ (chordIndexToName (24), "-");
}

TEST (ChordNames, SpellingRowsFollowTheKey)
{
    // Which spelling each key uses for the black keys and for B/E/F.
    struct Row { const char* key; const char* pc1; const char* pc3; const char* pc4; const char* pc5; const char* pc10; const char* pc11; };
    const Row rows[] = {
        { "C", "Db", "Eb", "E", "F", "Bb", "B" },   { "Db", "Db", "Eb", "E", "F", "Bb", "Cb" },
        { "D", "C#", "D#", "E", "F", "A#", "B" },   { "Eb", "Db", "Eb", "E", "F", "Bb", "B" },
        { "E", "C#", "D#", "E", "F", "A#", "B" },   { "F", "Db", "Eb", "E", "F", "Bb", "B" },
        { "Gb", "Db", "Eb", "E", "F", "Bb", "B" },  { "G", "C#", "D#", "E", "F", "A#", "B" },
        { "Ab", "Db", "Eb", "E", "F", "Bb", "Cb" }, { "A", "C#", "D#", "E", "F", "A#", "B" },
        { "Bb", "Db", "Eb", "E", "F", "Bb", "B" },  { "B", "C#", "D#", "E", "F", "A#", "B" },
        { "Cb", "Db", "Eb", "Fb", "F", "Bb", "Cb" }, { "C#", "C#", "D#", "E", "E#", "A#", "B" },
        { "D#", "C#", "D#", "E", "E#", "A#", "B" }, { "E#", "C#", "D#", "E", "F", "A#", "B" },
        { "Fb", "Db", "Eb", "E", "F", "Bb", "B" },  { "F#", "C#", "D#", "E", "E#", "A#", "B" },
        { "G#", "C#", "D#", "E", "E#", "A#", "B" }, { "A#", "C#", "D#", "E", "E#", "A#", "B" },
        { "B#", "C#", "D#", "E", "E#", "A#", "B" },
    };
    // Ties the table to the rows above, so a key added to the table also needs its expected
    // spellings here.
    ASSERT_EQ (keySpellingTable.size(), std::size (rows));
    for (const auto& r : rows)
    {
        const auto root = chordRootToPitchClass (r.key);
        // The function takes an interval above the key's root, not a pitch class. For G, pitch
        // class 1 becomes 1 - 7 = -6, so negative intervals have to wrap as well.
        auto at = [&] (int pc) { return std::string (spellNoteInKey (r.key, pc - root, false)); };
        EXPECT_EQ (at (1), r.pc1) << r.key;
        EXPECT_EQ (at (3), r.pc3) << r.key;
        EXPECT_EQ (at (4), r.pc4) << r.key;
        EXPECT_EQ (at (5), r.pc5) << r.key;
        EXPECT_EQ (at (10), r.pc10) << r.key;
        EXPECT_EQ (at (11), r.pc11) << r.key;
        // Every natural and altered name keeps its pitch class.
        for (int pc = 0; pc < 12; ++pc)
            EXPECT_EQ (chordRootToPitchClass (at (pc).c_str()), pc) << r.key << " pc " << pc;
    }

    // Minor key rows are reached by key index.
    EXPECT_STREQ (noteSpellings[17][11], "Cb");  // F minor
    EXPECT_STREQ (noteSpellings[13][3], "D#");   // C# minor
    EXPECT_STREQ (noteSpellings[21][10], "Bb");  // A minor
}

TEST (ChordNames, SpellNoteInKeyExamples)
{
    EXPECT_STREQ (spellNoteInKey ("G", 3, false), "A#");
    // The last argument asks for the flat name, overriding the sharp that G otherwise uses.
    EXPECT_STREQ (spellNoteInKey ("G", 3, true), "Bb");
    EXPECT_STREQ (spellNoteInKey ("D", 4, false), "F#");
    EXPECT_STREQ (spellNoteInKey ("Db", 10, false), "Cb");
    EXPECT_STREQ (spellNoteInKey ("C#", 4, false), "E#");
    EXPECT_STREQ (spellNoteInKey ("C", -1, false), "B");
    EXPECT_STREQ (spellNoteInKey ("C", 25, false), "Db");
    // Names outside the table give an empty text and leave the table alone.
    EXPECT_STREQ (spellNoteInKey ("N", 3, false), "");
    EXPECT_STREQ (spellNoteInKey ("Am", 3, false), "");
    EXPECT_STREQ (spellNoteInKey (nullptr, 3, false), "");
    // A failed lookup must not add a row, as indexing a map with an unknown key would.
    EXPECT_EQ (keySpellingTable.size(), 21u);
}

TEST (ChordNames, SpellingIsSafeFromManyThreads)
{
    std::vector<std::thread> threads;
    // Counted atomically, since the threads share it; checks inside the threads only add to it,
    // and the result is tested once after they have been joined.
    std::atomic<int> wrong { 0 };
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&wrong, t]
        {
            for (int i = 0; i < 20000; ++i)
            {
                // Every third call uses a key that is not in the table, so misses run at the same
                // time as hits in the other threads.
                const char* key = (i % 3 == 0) ? "Q" : majorKeyNames[(size_t) ((i + t) % 12)];
                const char* name = spellNoteInKey (key, i, (i & 1) != 0);
                // The result for "Q" is not compared, since it has no spelling. Here i is never
                // negative, so a single remainder is enough.
                if (key[0] != 'Q' && chordRootToPitchClass (name) != (chordRootToPitchClass (key) + i) % 12)
                    ++wrong;
                std::string r, q, m, b;
                parseChordLabel ("Bb:min7(9)/b3", r, q, m, b, nullptr);
                if (r != "Bb")
                    ++wrong;
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ (wrong.load(), 0);
    EXPECT_EQ (keySpellingTable.size(), 21u);
}

TEST (ChordNames, QualityHelpers)
{
    // The start of the text decides: "m", "min" and "dim" are not major, while "maj" is. "hdim7"
    // starts with another letter and a lone "d" is not "dim", so both count as major.
    const std::pair<const char*, bool> major[] = {
        { "", true }, { "m", false }, { "min", false }, { "mM7", false }, { "maj7", true },
        { "dim7", false }, { "hdim7", true }, { "d", true }, { "aug", true }, { "sus4", true }, { "5", true },
    };
    for (const auto& [q, expected] : major)
        EXPECT_EQ (isMajorQuality (q), expected) << '"' << q << '"';
    EXPECT_TRUE (isMajorQuality (nullptr));

    // "maj" disappears only when it stands alone or before a 6; "maj7" keeps it. Every "min" is
    // shortened, also inside brackets.
    const std::pair<const char*, const char*> abbreviations[] = {
        { "minmaj7", "mM7" }, { "maj", "" }, { "maj6", "6" }, { "min7", "m7" }, { "min", "m" },
        { "maj7", "maj7" }, { "hdim7", "hdim7" }, { "min7(min)", "m7(m)" },
    };
    for (const auto& [q, expected] : abbreviations)
    {
        std::string s = q;
        abbreviateChordQuality (s);
        EXPECT_EQ (s, expected) << q;
    }
}

TEST (ChordNames, ReplaceAllAndTrim)
{
    EXPECT_EQ (replaceAll ("aaa", "a", "aa"), "aaaaaa");  // continues after the replacement
    EXPECT_EQ (replaceAll ("min min", "min", "m"), "m m");
    EXPECT_EQ (replaceAll ("abc", "", "x"), "abc");       // empty search text does nothing
    EXPECT_EQ (replaceAll ("", "a", "b"), "");

    EXPECT_EQ (trimString (" \tC:maj\n"), "C:maj");
    EXPECT_EQ (trimString ("   "), "");
    // Blanks, tabs and line feeds are trimmed, but a carriage return is not, so text with Windows
    // line ends keeps it.
    EXPECT_EQ (trimString ("C:maj\r"), "C:maj\r");
}

TEST (ChordNames, ToneTables)
{
    EXPECT_EQ (chordQualityTones.size(), 37u);
    EXPECT_EQ (triadToneSets.size(), 10u);
    EXPECT_EQ (extensionToneSets.size(), 12u);

    // Lists the positions that are set, which are semitones above the root. Extension sets go
    // beyond the octave: 14, 17 and 21 are the ninth, eleventh and thirteenth.
    auto slots = [] (const auto& set)
    {
        std::vector<int> v;
        for (size_t i = 0; i < set.size(); ++i)
            if (set[i])
                v.push_back ((int) i);
        return v;
    };
    // Uses at(), which throws for a missing name instead of adding an empty entry.
    EXPECT_EQ (slots (chordQualityTones.at ("")), (std::vector<int> { 0, 4, 7 }));
    EXPECT_EQ (slots (chordQualityTones.at ("13")), (std::vector<int> { 0, 4, 7, 10 }));
    EXPECT_EQ (slots (chordQualityTones.at ("mm7")), (std::vector<int> { 0, 3, 7, 11 }));
    EXPECT_EQ (slots (chordQualityTones.at ("hdim7")), (std::vector<int> { 0, 3, 6, 10 }));
    EXPECT_EQ (slots (chordQualityTones.at ("5")), (std::vector<int> { 0, 7 }));
    EXPECT_EQ (slots (triadToneSets.at ("sus2")), (std::vector<int> { 0, 2, 7 }));
    EXPECT_EQ (slots (extensionToneSets.at ("maj13")), (std::vector<int> { 11, 14, 17, 21 }));
    EXPECT_EQ (slots (extensionToneSets.at ("7b5")), (std::vector<int> { 6, 10 }));
}
