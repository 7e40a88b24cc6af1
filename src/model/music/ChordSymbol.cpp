/*
 * Builds a chord marker's text as a list of typeface codes and can turn such text back into
 * readable characters. formatChordSymbol parses the label, places the root relative to the key,
 * and then appends root, quality and bass to one array through the write helpers. The quality is
 * consumed from left to right by ordered prefix and word lists chosen by notation.
 * chordSymbolAsText has its own table from codes to text, so a new code in the lists also needs an
 * entry there unless the character may pass through as it is.
 */
#include "music/ChordSymbol.h"
#include "music/ChordNames.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
    using CodeList = std::vector<std::pair<juce::String, int>>;

    // Code points of the chord-symbol typeface.
    constexpr int repeatSign = 163;
    constexpr int noChordSign = 181;
    constexpr int flatSign = 168;
    constexpr int sharpSign = 169;
    // Some codes are ordinary characters in other fonts, 63 being a question mark, so the result
    // reads correctly only in the chord typeface or after chordSymbolAsText.
    constexpr int slashSign = 63;
    constexpr int lineFeed = 10;

    // The three name lists are indexed by semitones above the key's tonic, for minor keys too.
    // Each entry has at most one accidental, which is what writeLeadingAccidental can consume.
    const char* const nashvilleDegreeNames[12] = { "1", "b2", "2", "b3", "3", "4", "#4", "5", "b6", "6", "b7", "7" };
    const char* const romanUpper[12] = { "I", "bII", "II", "bIII", "III", "IV", "#IV", "V", "bVI", "VI", "bVII", "VII" };
    const char* const romanLower[12] = { "i", "bii", "ii", "biii", "iii", "iv", "#iv", "v", "bvi", "vi", "bvii", "vii" };

    // First match wins, so order matters in every list.
    const CodeList superscriptDigitCodes { { "1", 185 }, { "2", 217 }, { "3", 218 }, { "4", 219 },
                                           { "5", 220 }, { "6", 221 }, { "7", 222 } };

    // "min" stands before "m", otherwise "min7" would lose only its "m" and leave "in7" to be
    // drawn. The bare "1" and "5" appear only in this list; writeQuality handles "5" separately
    // for the other notations.
    const CodeList normalPrefixCodes { { "min", 109 }, { "dim", 186 }, { "aug", 38 }, { "o", 176 },
                                       { "m", 109 },   { "1", 185 },   { "5", 220 } };
    const CodeList nashvillePrefixCodes { { "min", 338 }, { "dim", 186 }, { "aug", 38 }, { "o", 176 }, { "m", 338 } };
    const CodeList romanPrefixCodes { { "min", 166 }, { "dim", 186 }, { "aug", 38 }, { "o", 176 }, { "m", 166 } };

    // "maj6" must precede "maj", or the sixth would be drawn as a major sign followed by a 6.
    const CodeList qualityWordCodes { { "maj6", 221 }, { "maj", 44 },  { "M", 179 },  { "alt", 161 },
                                      { "add", 39 },   { "sus", 8220 }, { "omit", 59 }, { "69", 37 },
                                      { "x", 120 },    { "bb", 187 },  { "+", 38 } };
    const CodeList nashvilleWordCodes { { "maj6", 221 }, { "maj", 94 },  { "M", 179 },  { "alt", 161 },
                                        { "add", 39 },   { "sus", 8220 }, { "omit", 59 }, { "x", 120 },
                                        { "bb", 187 },   { "+", 38 } };

    const char symbolSkipCharacters[] = { ',', '.' };

    // The length test comes first: std::string::compare throws if pos lies beyond the end.
    bool startsWithAt (const std::string& s, size_t pos, const juce::String& text)
    {
        const auto t = text.toStdString();
        return pos + t.size() <= s.size() && s.compare (pos, t.size(), t) == 0;
    }

    bool startsWith (const std::string& s, const char* prefix)
    {
        return s.rfind (prefix, 0) == 0;
    }

    // Writes the accidental of a leading "b" or "#" and returns how many characters it used.
    size_t writeLeadingAccidental (const std::string& name, juce::Array<juce::juce_wchar>& out)
    {
        if (! name.empty() && name[0] == 'b')
        {
            out.add (flatSign);
            return 1;
        }
        if (! name.empty() && name[0] == '#')
        {
            out.add (sharpSign);
            return 1;
        }
        return 0;
    }

    // A degree name ("b6", "4"): accidental sign, then the superscript digit.
    // With copyRest, characters after the matched digit follow unchanged.
    void writeDegree (const std::string& name, bool copyRest, juce::Array<juce::juce_wchar>& out)
    {
        // Only the digits 1 to 7 have a superscript code. "b7" gives 168, 222; for another digit
        // only the accidental is written.
        auto pos = writeLeadingAccidental (name, out);
        for (const auto& [text, code] : superscriptDigitCodes)
        {
            if (startsWithAt (name, pos, text))
            {
                out.add ((juce::juce_wchar) code);
                pos += (size_t) text.length();
                if (copyRest)
                    for (; pos < name.size(); ++pos)
                        out.add ((juce::juce_wchar) (unsigned char) name[pos]);
                return;
            }
        }
    }

    // Accidental sign, then the remaining letters unchanged.
    void writeNumeral (const std::string& name, juce::Array<juce::juce_wchar>& out)
    {
        // The cast to unsigned char keeps bytes above 127 from turning into negative values and
        // then into huge code points.
        for (auto pos = writeLeadingAccidental (name, out); pos < name.size(); ++pos)
            out.add ((juce::juce_wchar) (unsigned char) name[pos]);
    }

    // First letter, then the sign of a "b" or "#" after it.
    void writeNoteName (const std::string& name, juce::Array<juce::juce_wchar>& out)
    {
        if (name.empty())
            return;
        // The first character is taken as the letter without a test, so a leading "b" is a note
        // here and not a flat sign.
        out.add ((juce::juce_wchar) (unsigned char) name[0]);
        if (name.size() > 1 && name[1] == 'b')
            out.add (flatSign);
        else if (name.size() > 1 && name[1] == '#')
            out.add (sharpSign);
    }

    // found tells a written 0 from no digits at all, as both return 0. Capping at every step also
    // keeps a long run of digits from overflowing.
    int leadingNumber (const std::string& s, size_t pos, bool& found)
    {
        found = false;
        int n = 0;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9')
        {
            found = true;
            n = std::min (n * 10 + (s[pos] - '0'), 1000);  // anything past 1000 is out of range anyway
            ++pos;
        }
        return n;
    }

    // The quality's "1" reads as a plain root only when no 11th or 13th follows.
    bool isEleventhOrThirteenth (const std::string& quality)
    {
        // Bracketed degrees are still part of the quality, so they are cut off before the number
        // is read. "13" reads 3 after the leading 1 and is a thirteenth; "1" alone has no digit
        // left and stays a plain root.
        const auto head = quality.substr (0, quality.find ('('));
        if (! startsWith (head, "1"))
            return false;
        bool found = false;
        const auto n = leadingNumber (head, 1, found);
        return found && (n == 1 || n == 3);
    }

    // Writes at most one leading sign, then translates the rest word by word. "min7" gives 109, 55
    // as letters, 338, 55 in Nashville and just 55 in Roman notation. With twoLines a line feed
    // goes between the sign and the rest.
    void writeQuality (const std::string& quality, int notation, bool twoLines, juce::Array<juce::juce_wchar>& out)
    {
        const auto& prefixes = notation == nashvilleNotation ? nashvillePrefixCodes
                             : notation == romanNotation     ? romanPrefixCodes
                                                             : normalPrefixCodes;
        size_t pos = 0;
        bool chosen = false;
        // Without this test the prefix "m" would match "maj" and draw a major chord as minor.
        if (! startsWith (quality, "maj"))
        {
            for (const auto& [text, code] : prefixes)
            {
                if (! startsWithAt (quality, 0, text))
                    continue;
                if (text == "1" && isEleventhOrThirteenth (quality))
                    continue;
                // "omit" starts with the same letter as the "o" prefix and has to reach the word
                // list whole.
                if (text == "o" && quality.size() >= 4 && startsWith (quality, "omit"))
                    continue;
                // Roman numerals in lower case already say minor.
                if (! (notation == romanNotation && (text == "min" || text == "m")))
                    out.add ((juce::juce_wchar) code);
                pos = (size_t) text.length();
                chosen = true;
                break;
            }
        }
        // Reached for Nashville and Roman, whose prefix lists have no "5". Nashville draws the
        // plain digit (53), so that it differs from the superscript root degree.
        if (! chosen && startsWith (quality, "5"))
        {
            out.add (notation == nashvilleNotation ? 53 : 220);
            pos = 1;
        }

        // Leaving before the line feed avoids an empty second line for a quality that is only a
        // prefix, such as "min".
        if (pos >= quality.size())
            return;
        if (twoLines)
            out.add (lineFeed);

        const auto& words = notation == nashvilleNotation ? nashvilleWordCodes : qualityWordCodes;
        // Every pass must move pos forward, or the loop would not end; for that reason a list
        // entry must never be empty text.
        while (pos < quality.size())
        {
            const char c = quality[pos];
            if (c == symbolSkipCharacters[0] || c == symbolSkipCharacters[1])
            {
                ++pos;
                continue;
            }
            // "maj" alone is the major triad, which needs no sign: the major
            // sign stands for the major seventh ("maj7", "maj9", "maj13").
            if (startsWithAt (quality, pos, "maj") && ! startsWithAt (quality, pos, "maj6")
                && ! (pos + 3 < quality.size() && quality[pos + 3] >= '0' && quality[pos + 3] <= '9'))
            {
                pos += 3;
                continue;
            }
            bool matched = false;
            for (const auto& [text, code] : words)
            {
                if (startsWithAt (quality, pos, text))
                {
                    out.add ((juce::juce_wchar) code);
                    pos += (size_t) text.length();
                    matched = true;
                    break;
                }
            }
            // Digits, brackets and single accidentals have no entry of their own and are copied
            // one byte at a time.
            if (! matched)
                out.add ((juce::juce_wchar) (unsigned char) quality[pos++]);
        }
    }
}

// Example for "A:min7/b3" in C major, Nashville: the root is 9 above the tonic, degree "6" (221),
// then 338 and 55 for "min7", 63 for the slash, and 185 because the bass is C, degree "1".
void formatChordSymbol (juce::String& result, const juce::String& label, unsigned int keyIndex, int notation,
                        int twoLines)
{
    // The index is unsigned, so a negative number passed by a caller arrives as a huge one and
    // also falls back to 0.
    const auto key = keyIndex > 23 ? 0u : keyIndex;
    const int k = (int) (key % 12);
    if (notation != nashvilleNotation && notation != romanNotation)
        notation = normalNotation;

    std::string root, quality, modifier, bass;
    // Passing no vector keeps text such as "(b9)" in the quality, where writeQuality draws it in
    // place.
    parseChordLabel (label.toStdString(), root, quality, modifier, bass, nullptr);

    if (root.empty())
    {
        result = label;
        return;
    }
    if (root[0] == '%')
    {
        result = juce::String::charToString (repeatSign);
        return;
    }

    // strict makes roots such as "Am7", from labels without a colon, unreadable; these are shown
    // as written. Roots starting with "N" or "X" also give -1 but go on to the no-chord sign.
    const int r = chordRootToPitchClass (root.c_str(), true, true);
    if (r < 0 && root[0] != 'N' && root[0] != 'X')
    {
        result = label;
        return;
    }

    // Moves the suspension behind the rest: "sus4(b7)" becomes "(b7)sus4". A bare "sus4" has only
    // four characters and stays as it is.
    if (quality.size() >= 5 && (startsWith (quality, "sus2") || startsWith (quality, "sus4")))
        quality = quality.substr (4) + quality.substr (0, 4);

    juce::Array<juce::juce_wchar> out;

    // r and k both lie in 0-11, so adding 12 keeps the index from going negative: C in the key of
    // D is 0 - 2 + 12 = 10, "b7".
    if (notation == nashvilleNotation && r >= 0)
        writeDegree (nashvilleDegreeNames[(r - k + 12) % 12], true, out);
    else if (notation == romanNotation && r >= 0)
        writeNumeral (isMajorQuality (quality.c_str()) ? romanUpper[(r - k + 12) % 12] : romanLower[(r - k + 12) % 12], out);
    else if (r < 0)
        out.add (noChordSign);
    else
        writeNoteName (noteSpellings[key][(size_t) r], out);

    // Added after the root is written, so the case of a Roman numeral depends on the quality
    // alone. Unlike the quality, the modifier has not been lower-cased, so the "M" entry of the
    // word lists can match in it.
    if (! modifier.empty())
        quality += modifier;

    if (! quality.empty())
        writeQuality (quality, notation, twoLines != 0, out);

    if (! bass.empty() && bass != "1")
    {
        if (twoLines != 0)
            out.add (lineFeed);
        out.add (slashSign);

        size_t firstDigit = 0;
        while (firstDigit < bass.size() && (bass[firstDigit] < '0' || bass[firstDigit] > '9'))
            ++firstDigit;
        // Sums every accidental before the digit, so "bb7" counts as -2.
        int accidentals = 0;
        for (size_t i = 0; i < firstDigit; ++i)
            accidentals += bass[i] == 'b' ? -1 : bass[i] == '#' ? 1 : 0;
        bool found = false;
        const auto degree = leadingNumber (bass, firstDigit, found);

        // The range test also guards the lookup in degreeSemitones, which has 14 entries and is
        // indexed by degree - 1.
        if (! found || degree < 1 || degree > 14 || r < 0)
        {
            // Without a readable degree, or without a root to count from, the bass is shown as written.
            if (notation == nashvilleNotation)
                writeDegree (bass, false, out);
            else if (notation == romanNotation)
                writeNumeral (bass, out);
            else
                writeNoteName (bass, out);
        }
        else
        {
            // Wraps both ways: degree 9 is 14 semitones and becomes 2, while "b1" is -1 and
            // becomes 11.
            const int s = ((degreeSemitones[(size_t) degree - 1] + accidentals) % 12 + 12) % 12;
            const int fromKey = ((s + r) % 12 - k + 12) % 12;
            // Nashville and Roman name the bass relative to the key, but letters spell it from the
            // chord's own root. For "G:min/b3", s is 3 and the minor quality asks for flats, which
            // gives "Bb" and not "A#".
            if (notation == nashvilleNotation)
                writeDegree (nashvilleDegreeNames[fromKey], false, out);
            else if (notation == romanNotation)
                writeNumeral (romanUpper[fromKey], out);
            else
                writeNoteName (spellNoteInKey (noteSpellings[key][(size_t) r], s, ! isMajorQuality (quality.c_str())), out);
        }
    }

    // The string is built from a bare pointer and ends at the first zero, so without this
    // terminator the read would run past the array.
    out.add (0);
    result = juce::String (juce::CharPointer_UTF32 (out.getRawDataPointer()));
}

// Translates code by code: 221, 338, 55, 63, 185 reads "6-7/1". Codes without an entry, such as
// root letters and plain digits, are copied, and the line feed of a two-line symbol becomes a
// space.
juce::String chordSymbolAsText (const juce::String& symbol)
{
    // The codes formatChordSymbol writes, and what each reads as.
    static const std::vector<std::pair<int, const char*>> texts {
        { flatSign, "b" },  { sharpSign, "#" }, { repeatSign, "%" }, { noChordSign, "NC" },
        { slashSign, "/" },            { lineFeed, " " },                 { 185, "1" },       { 217, "2" },
        { 218, "3" },                  { 219, "4" },                      { 220, "5" },       { 221, "6" },
        { 222, "7" },                  { 109, "m" },                      { 338, "-" },       { 166, "" },
        { 186, "dim" },                { 176, "\xc2\xb0" },               { 38, "+" },        { 44, "\xce\x94" },
        { 179, "M" },                  { 161, "alt" },                    { 39, "add" },      { 8220, "sus" },
        { 59, "omit" },                { 37, "6/9" },                     { 187, "bb" },      { 94, "\xce\x94" },
    };
    juce::String text;
    for (auto p = symbol.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = (int) p.getAndAdvance();
        const auto found = std::find_if (texts.begin(), texts.end(), [c] (const auto& t) { return t.first == c; });
        if (found != texts.end())
            text << juce::String::fromUTF8 (found->second);
        else
            text << juce::String::charToString ((juce::juce_wchar) c);
    }
    return text;
}
