/*
 * Takes chord labels apart and puts them together again, and turns note names into numbers and
 * back into spelled names. Parsing and composing work on text alone, while transposing and
 * spelling reduce the root to a number, shift it modulo 12 and look the result up in a name table.
 * Two origins are in use: chordRootToPitchClass counts from C and transposeChordLabel from A, so
 * an index from one must not be used with the other's table. Unreadable input comes back as -1,
 * "-", empty text or the unchanged label, depending on the function.
 */
#include "music/ChordNames.h"
#include "music/StringSplitting.h"

#include <charconv>
#include <cstring>
#include <initializer_list>

// Both key name tables start at C and differ only in slots 1, 6 and 8, where minor keys take
// sharps: slot 6 is "Gb" as a major key and "F#" as a minor one.
const std::array<const char*, 12> majorKeyNames { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };
const std::array<const char*, 12> minorKeyNames { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "Bb", "B" };
const std::array<const char*, 12> transposedRootNames { "A", "Bb", "B", "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab" };
const std::array<int, 14> degreeSemitones { 0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23 };

namespace
{
    // The slot is the sounding pitch class whatever the spelling, so "Cb" stands in slot 11 and
    // "E#" in slot 5. Moving a name to the slot of its letter would break the lookup in
    // spellNoteInKey.
    constexpr NoteSpellingRow flats       { "C", "Db", "D", "Eb", "E",  "F",  "Gb", "G", "Ab", "A", "Bb", "B" };
    constexpr NoteSpellingRow flatsCb     { "C", "Db", "D", "Eb", "E",  "F",  "Gb", "G", "Ab", "A", "Bb", "Cb" };
    constexpr NoteSpellingRow flatsFbCb   { "C", "Db", "D", "Eb", "Fb", "F",  "Gb", "G", "Ab", "A", "Bb", "Cb" };
    constexpr NoteSpellingRow sharps      { "C", "C#", "D", "D#", "E",  "F",  "F#", "G", "G#", "A", "A#", "B" };
    constexpr NoteSpellingRow sharpsEsharp{ "C", "C#", "D", "D#", "E",  "E#", "F#", "G", "G#", "A", "A#", "B" };

    // Slots must lie in 0-11: the array index is not checked. The braces on the local set start it
    // with every slot false.
    ChordToneSet toneSet (std::initializer_list<int> slots)
    {
        ChordToneSet s {};
        for (auto i : slots)
            s[(size_t) i] = true;
        return s;
    }

    ChordToneSet24 toneSet24 (std::initializer_list<int> slots)
    {
        ChordToneSet24 s {};
        for (auto i : slots)
            s[(size_t) i] = true;
        return s;
    }

    // Several names share one set. emplace keeps the first entry for a name, so a name listed
    // again further down would be ignored without notice.
    std::map<std::string, ChordToneSet> makeQualityTones()
    {
        std::map<std::string, ChordToneSet> m;
        auto add = [&m] (std::initializer_list<const char*> names, std::initializer_list<int> slots)
        {
            for (auto* n : names)
                m.emplace (n, toneSet (slots));
        };
        add ({ "", "maj" }, { 0, 4, 7 });
        add ({ "min", "m" }, { 0, 3, 7 });
        add ({ "aug" }, { 0, 4, 8 });
        add ({ "dim" }, { 0, 3, 6 });
        add ({ "sus4" }, { 0, 5, 7 });
        add ({ "sus2" }, { 0, 2, 7 });
        // Ninths, elevenths and thirteenths are reduced to their seventh chord: "9" gives 0, 4, 7,
        // 10 and leaves slot 2 unset, because only the four basic tones are marked.
        add ({ "7", "9", "b9", "#9", "11", "#11", "13", "b13" }, { 0, 4, 7, 10 });
        add ({ "maj7", "maj9", "maj13" }, { 0, 4, 7, 11 });
        add ({ "min7", "m7", "min9", "m9", "min11", "m11", "min13", "m13" }, { 0, 3, 7, 10 });
        add ({ "minmaj7", "mm7" }, { 0, 3, 7, 11 });
        add ({ "maj6", "6" }, { 0, 4, 7, 9 });
        add ({ "min6", "m6" }, { 0, 3, 7, 9 });
        add ({ "dim7" }, { 0, 3, 6, 9 });
        add ({ "hdim7" }, { 0, 3, 6, 10 });
        add ({ "1" }, { 0 });
        add ({ "5" }, { 0, 7 });
        return m;
    }

    std::map<std::string, ChordToneSet24> makeTriadTones()
    {
        return { { "", toneSet24 ({ 0, 4, 7 }) },    { "maj", toneSet24 ({ 0, 4, 7 }) },
                 { "min", toneSet24 ({ 0, 3, 7 }) }, { "m", toneSet24 ({ 0, 3, 7 }) },
                 { "dim", toneSet24 ({ 0, 3, 6 }) }, { "aug", toneSet24 ({ 0, 4, 8 }) },
                 { "sus2", toneSet24 ({ 0, 2, 7 }) }, { "sus4", toneSet24 ({ 0, 5, 7 }) },
                 { "1", toneSet24 ({ 0 }) },         { "5", toneSet24 ({ 0, 7 }) } };
    }

    // Holds only what an extension adds, without root, third or perfect fifth. Slots from 12 up
    // are the second octave: "13" sets 10, 14, 17 and 21, where 21 is the sixth (9) one octave
    // higher.
    std::map<std::string, ChordToneSet24> makeExtensionTones()
    {
        return { { "7", toneSet24 ({ 10 }) },
                 { "9", toneSet24 ({ 10, 14 }) },
                 { "11", toneSet24 ({ 10, 14, 17 }) },
                 { "13", toneSet24 ({ 10, 14, 17, 21 }) },
                 { "maj7", toneSet24 ({ 11 }) },
                 { "maj9", toneSet24 ({ 11, 14 }) },
                 { "maj11", toneSet24 ({ 11, 14, 17 }) },
                 { "maj13", toneSet24 ({ 11, 14, 17, 21 }) },
                 { "6", toneSet24 ({ 9 }) },
                 { "69", toneSet24 ({ 9, 14 }) },
                 { "7b5", toneSet24 ({ 6, 10 }) },
                 { "7alt", toneSet24 ({ 10 }) } };
    }

    // The order of the names must follow the rows of noteSpellings. The first 12 names use rows
    // 0-11; the other nine skip the 12 minor rows, so "Cb" (i = 12) gets row 24 and "B#" (i = 20)
    // gets row 32.
    std::map<std::string, const NoteSpellingRow*> makeKeySpellingTable()
    {
        static const char* const names[21] = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B",
                                                "Cb", "C#", "D#", "E#", "Fb", "F#", "G#", "A#", "B#" };
        std::map<std::string, const NoteSpellingRow*> m;
        for (int i = 0; i < 21; ++i)
            m.emplace (names[i], &noteSpellings[(size_t) (i < 12 ? i : i + 12)]);
        return m;
    }

    // The remainder of a negative number is negative in C++, hence the second step: -1 gives -1,
    // then 11.
    int mod12 (int v)
    {
        return ((v % 12) + 12) % 12;
    }

    char toUpperAscii (char c) { return (c >= 'a' && c <= 'z') ? (char) (c - 'a' + 'A') : c; }
    char toLowerAscii (char c) { return (c >= 'A' && c <= 'Z') ? (char) (c - 'A' + 'a') : c; }

    int letterPitchClass (char upper)
    {
        switch (upper)
        {
            case 'C': return 0;
            case 'D': return 2;
            case 'E': return 4;
            case 'F': return 5;
            case 'G': return 7;
            case 'A': return 9;
            case 'B': return 11;
            default:  return -1;
        }
    }

    // Same origin as transposedRootNames. Lower-case letters give -1, which makes
    // transposeChordLabel return such labels unchanged.
    int letterSemitonesAboveA (char c)
    {
        switch (c)
        {
            case 'A': return 0;
            case 'B': return 2;
            case 'C': return 3;
            case 'D': return 5;
            case 'E': return 7;
            case 'F': return 8;
            case 'G': return 10;
            default:  return -1;
        }
    }
}

// Rows in key-index order; see the header for the layout.
const std::array<NoteSpellingRow, 33> noteSpellings {
    // major keys C .. B
    flats, flatsCb, sharps, flats, sharps, flats, flats, sharps, flatsCb, sharps, flats, sharps,
    // minor keys C .. B
    flats, sharps, flats, flats, sharps, flatsCb, sharps, flats, sharps, flats, flatsCb, sharps,
    // Cb, C#, D#, E#, Fb, F#, G#, A#, B#
    flatsFbCb, sharpsEsharp, sharpsEsharp, sharps, flats, sharpsEsharp, sharpsEsharp, sharpsEsharp, sharpsEsharp
};

// These maps are built at run time before main, in this order within the file. Static initialisers
// in other source files must not read them, since the order between files is not fixed.
const std::map<std::string, const NoteSpellingRow*> keySpellingTable = makeKeySpellingTable();
const std::map<std::string, ChordToneSet> chordQualityTones = makeQualityTones();
const std::map<std::string, ChordToneSet24> triadToneSets = makeTriadTones();
const std::map<std::string, ChordToneSet24> extensionToneSets = makeExtensionTones();

// Peels the label from the outside in: bass, then bracketed extensions, then modifier, and last
// the colon between root and quality. "A:min7/b3" first gives bass "b3" and leaves "A:min7", which
// then splits into "A" and "min7". The order matters because each step searches only what the
// previous one left in rest.
void parseChordLabel (const std::string& label, std::string& root, std::string& quality,
                      std::string& modifier, std::string& bass, std::vector<std::string>* extensions)
{
    root = "N";
    quality.clear();
    modifier.clear();
    bass.clear();
    if (extensions != nullptr)
        extensions->clear();

    // No chord leaves the bass empty instead of "1"; composeChordLabel omits both.
    if (label.empty() || label == "N")
        return;

    bass = "1";
    std::string rest = label;
    std::vector<std::string> pieces;

    if (rest.find ('/') != std::string::npos)
    {
        // One vector serves up to three splits, so the size tests depend on tokenizeString
        // replacing its old content. With more than one slash the first piece is kept and the bass
        // stays "1".
        tokenizeString (rest, '/', pieces);
        if (! pieces.empty())
            rest = pieces[0];
        if (pieces.size() == 2)
            bass = pieces[1];
    }

    if (extensions != nullptr)
    {
        const auto open = rest.find ('(');
        if (open != std::string::npos)
        {
            auto extText = rest.substr (open + 1);
            rest = rest.substr (0, open);
            // The last closing bracket ends the list; if there is none, the list runs to the end
            // of the text.
            const auto close = extText.rfind (')');
            if (close != std::string::npos)
                extText = extText.substr (0, close);
            tokenizeString (extText, ',', pieces);
            for (auto& p : pieces)
                extensions->push_back (trimString (p));
        }
    }

    if (rest.find ('~') != std::string::npos)
    {
        tokenizeString (rest, '~', pieces);
        if (pieces.size() == 2)
        {
            rest = pieces[0];
            modifier = pieces[1];
        }
    }

    // Without a colon the whole remainder is the root: "Am7" gives root "Am7" and an empty
    // quality. Callers that need a bare note must check the root themselves.
    const auto colon = rest.find (':');
    if (colon == std::string::npos)
    {
        root = rest;
        return;
    }

    // Only the first letter and one accidental are kept from the text before the colon. A label
    // that starts with the colon gives an empty root, which formatChordSymbol tests for.
    root.clear();
    if (colon > 0)
    {
        root += rest[0];
        if (rest.size() > 1 && (rest[1] == 'b' || rest[1] == '#'))
            root += rest[1];
    }
    // Lower case lets "Maj7" match the lower-case names in the quality tables.
    for (size_t i = colon + 1; i < rest.size(); ++i)
        quality += toLowerAscii (rest[i]);
}

std::string formatExtensionList (const std::vector<std::string>& extensions)
{
    if (extensions.empty())
        return {};
    std::string s = "(";
    for (size_t i = 0; i < extensions.size(); ++i)
    {
        if (i > 0)
            s += ',';
        s += extensions[i];
    }
    return s + ")";
}

// An empty quality writes no colon, so the result for a plain "C" is "C" again. A bass of "1" is
// the root itself and is left out.
std::string composeChordLabel (const std::string& root, const std::string& quality, const std::string& modifier,
                               const std::string& bass, const std::vector<std::string>& extensions)
{
    std::string s = root;
    if (! quality.empty())
        s += ":" + quality;
    s += formatExtensionList (extensions);
    if (! modifier.empty())
        s += "~" + modifier;
    if (! bass.empty() && bass != "1")
        s += "/" + bass;
    return s;
}

int chordRootToPitchClass (const char* label, bool strict, bool requireLetter)
{
    if (label == nullptr)
        return -1;
    const char first = label[0];
    // These signs are tested before blanks are trimmed and before the case is changed, so only a
    // capital "N" or "X" in first place counts here.
    if (first == '%' || first == 'N' || first == 'X' || first == '\0')
        return -1;

    std::string s (label);
    const char* whitespace = " \t\n\v\f\r";
    const auto b = s.find_first_not_of (whitespace);
    if (b == std::string::npos)
        return -1;
    s = s.substr (b, s.find_last_not_of (whitespace) - b + 1);

    if (strict && s.size() > 2)
        return -1;
    // After this a flat sign is a capital B, which is why the second character is compared with
    // 'B'. "Bb" becomes "BB": 11 - 1 = 10.
    for (auto& c : s)
        c = toUpperAscii (c);

    int pc = letterPitchClass (s[0]);
    if (pc < 0)
    {
        if (requireLetter)
            return -1;
        pc = 0;
    }
    if (s.size() == 1)
        return pc;
    if (s[1] == 'B')
        return mod12 (pc - 1);
    if (s[1] == '#')
        return mod12 (pc + 1);
    // Without strict, other text after the letter is ignored, so "Am7" gives 9; with strict, "Am"
    // gives -1.
    return strict ? -1 : pc;
}

int noteNameToMidiNumber (const std::string& noteName)
{
    if (noteName.empty())
        return -1;
    size_t noteLength = 1;
    if (noteName.size() > 1 && (noteName[1] == 'b' || noteName[1] == '#'))
        noteLength = 2;

    // strict and requireLetter together reject a first character that is no note letter, which
    // would otherwise count as C.
    const auto pc = chordRootToPitchClass (noteName.substr (0, noteLength).c_str(), true, true);
    if (pc < 0)
        return -1;
    if (noteName.size() == noteLength)
        return pc;

    // A whole decimal integer, optionally negative, and nothing else.
    const char* first = noteName.data() + noteLength;
    const char* last = noteName.data() + noteName.size();
    int octave = 0;
    // from_chars accepts neither a plus sign nor leading blanks and reports overflow through ec.
    // Comparing end with last rejects trailing text such as "C4x".
    const auto [end, ec] = std::from_chars (first, last, octave);
    if (ec != std::errc() || end != last)
        return -1;

    // Computed in 64 bits because a parsed octave near the int limit would overflow when
    // multiplied by 12. "Bb3" gives 10 + 12 * 4 = 58; "G9" gives 127 and "G#9" is already out of
    // range.
    const long long note = pc + 12LL * ((long long) octave + 1);
    return (note < 0 || note > 127) ? -1 : (int) note;
}

// Replaces only the root and copies the rest. "Bb:min7/b3" moved by 3: B is 2, the flat makes it
// 1, plus 3 is 4, so the result is "Db:min7/b3". A shift of 0 keeps the spelling, but 12 turns
// "C#" into "Db".
std::string transposeChordLabel (const std::string& label, int semitones)
{
    if (label.empty() || semitones == 0)
        return label;
    int value = letterSemitonesAboveA (label[0]);
    if (value < 0)
        return label;

    size_t rootLength = 1;
    if (label.size() > 1 && (label[1] == 'b' || label[1] == '#'))
    {
        value += label[1] == 'b' ? -1 : 1;
        rootLength = 2;
    }
    // Widen before adding so that extreme counts cannot overflow.
    const auto index = (int) ((((long long) value + semitones) % 12 + 12) % 12);
    return std::string (transposedRootNames[(size_t) index]) + label.substr (rootLength);
}

// A final "m" selects the minor names: "F#m" moved by 1 gives "Gm". Unlike transposeChordLabel, a
// shift of 0 still respells, so "Abm" becomes "G#m".
std::string transposeKeyName (const std::string& keyName, int semitones)
{
    if (keyName.empty() || keyName == "-")
        return "-";
    const auto pc = chordRootToPitchClass (keyName.c_str());
    if (pc < 0)
        return "-";
    const auto index = (size_t) (((pc + (long long) semitones) % 12 + 12) % 12);
    if (keyName.back() == 'm')
        return std::string (minorKeyNames[index]) + "m";
    return majorKeyNames[index];
}

std::string chordIndexToName (int keyIndex)
{
    if (keyIndex >= 0 && keyIndex < 12)
        return majorKeyNames[(size_t) keyIndex];
    if (keyIndex >= 12 && keyIndex < 24)
        return std::string (minorKeyNames[(size_t) (keyIndex - 12)]) + "m";
    return "-";
}

// The key must be one of the 21 names in the table; "Am" finds no row and gives empty text. The
// returned pointer refers to a string constant, so the caller must not free it.
const char* spellNoteInKey (const char* keyName, int semitones, bool useFlatsForG)
{
    if (keyName == nullptr)
        return "";
    // The root comes from the real key name even when the "Bb" row is borrowed. "G" with 3
    // semitones is slot 10: "Bb" with useFlatsForG, "A#" without.
    const auto root = chordRootToPitchClass (keyName);
    // find(), never operator[]: the table is shared with worker threads.
    const auto it = keySpellingTable.find ((useFlatsForG && keyName[0] == 'G') ? std::string ("Bb") : std::string (keyName));
    if (it == keySpellingTable.end() || root < 0)
        return "";
    return (*it->second)[(size_t) (((root + (long long) semitones) % 12 + 12) % 12)];
}

// Only the first two characters decide: "maj7" is major, while "m7", "min" and "dim" are not.
// Qualities without a third, such as "sus4" and "5", count as major.
bool isMajorQuality (const char* quality)
{
    if (quality == nullptr || quality[0] == '\0')
        return true;
    if (quality[0] == 'm')
        return quality[1] == 'a';
    if (quality[0] == 'd' && quality[1] == 'i')
        return false;
    return true;
}

// The exact names are tested first, because the general replacement would turn "minmaj7" into
// "mmaj7".
void abbreviateChordQuality (std::string& quality)
{
    if (quality == "minmaj7")
        quality = "mM7";
    else if (quality == "maj")
        quality.clear();
    else if (quality == "maj6")
        quality = "6";
    else
        quality = replaceAll (quality, "min", "m");
}

std::string replaceAll (const std::string& text, const std::string& from, const std::string& to)
{
    // An empty search text would match at every position and the loop would never end.
    if (from.empty())
        return text;
    std::string s = text;
    size_t pos = 0;
    while ((pos = s.find (from, pos)) != std::string::npos)
    {
        s.replace (pos, from.size(), to);
        // Continuing behind the inserted text keeps a replacement that contains the search text
        // from being replaced again without end.
        pos += to.size();
    }
    return s;
}

// Text made of blanks only gives an empty string. A carriage return is not removed here, though
// chordRootToPitchClass does trim it.
std::string trimString (const std::string& text)
{
    const char* blanks = " \t\n";
    const auto b = text.find_first_not_of (blanks);
    if (b == std::string::npos)
        return {};
    return text.substr (b, text.find_last_not_of (blanks) - b + 1);
}
