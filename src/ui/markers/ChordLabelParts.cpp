/*
 * Translates between a chord label and the separate parts that an editor shows as buttons.
 * readLabelText transposes the label for display, splits it and returns which buttons to select;
 * writeLabelText joins the parts and takes the transposition back out. The free functions split
 * and join the quality text, so splitChordExtension and joinChordQuality have to agree on its word
 * order. A label that cannot be read leaves "N" as its root, so callers must check mayRewrite
 * before writing, or the typed text is lost.
 */
#include "markers/ChordLabelParts.h"

#include "music/ChordNames.h"
#include "music/ChordsDataModel.h"

#include <algorithm>
#include <iterator>

// The index is the pitch class, counted from C = 0.
const char* const ChordLabelParts::sharpNames[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
const char* const ChordLabelParts::baseQualities[8] = { "maj", "min", "dim", "aug", "sus2", "sus4", "5", "1" };
// The order matters: splitChordExtension searches from the end, so "maj13" is tried before "13",
// and "69" before "6" and "9".
const char* const ChordLabelParts::extendedForms[12] = { "7", "9", "11", "13", "maj7", "maj9", "maj11", "maj13",
                                                         "6", "69", "7b5", "alt7" };
const char* const ChordLabelParts::extensionNames[8] = { "b5", "b9", "b13", "add2", "#5", "#9", "#11", "add4" };
// The index is the number of semitones above the root.
const char* const ChordLabelParts::intervalNames[12] = { "1", "b2", "2", "b3", "3", "4", "b5", "5", "b6", "6", "b7", "7" };

namespace
{
    struct AlteredTone
    {
        const char* tone;
        const char* implies;
    };
    // Each altered tone comes with the form that is added when the quality names none, so "mb9"
    // becomes "m7" with the extension "b9".
    constexpr AlteredTone alteredTones[] = { { "b9", "7" }, { "#9", "7" }, { "#11", "9" }, { "b13", "11" } };

    bool endsWith (const std::string& s, const std::string& tail)
    {
        return s.size() >= tail.size() && s.compare (s.size() - tail.size(), tail.size(), tail) == 0;
    }

    bool endsInExtendedForm (const std::string& s)
    {
        return std::any_of (std::begin (ChordLabelParts::extendedForms), std::end (ChordLabelParts::extendedForms),
                            [&s] (const char* form) { return endsWith (s, form); });
    }

    // Strict note name: one letter A-G and at most one accidental.
    int strictPitchClass (const std::string& name) { return chordRootToPitchClass (name.c_str(), true, true); }

    // A bass written as a scale degree ("b3", "5"), counted from the root; -1 for none.
    int degreeBassPitchClass (const std::string& bass, int rootPitchClass)
    {
        size_t digit = 0;
        int accidentals = 0;
        // Counts the accidentals in front of the number; other characters there are skipped. Over
        // the root A, "b3" is 3 semitones, and (3 + 9) % 12 = 0 gives C.
        while (digit < bass.size() && (bass[digit] < '0' || bass[digit] > '9'))
        {
            accidentals += bass[digit] == '#' ? 1 : bass[digit] == 'b' ? -1 : 0;
            ++digit;
        }
        if (digit == bass.size())
            return -1;
        int degree = 0;
        // The cap keeps a long run of digits from overflowing; anything above 14 is rejected next.
        for (; digit < bass.size() && bass[digit] >= '0' && bass[digit] <= '9'; ++digit)
            degree = std::min (degree * 10 + (bass[digit] - '0'), 1000);
        if (degree < 1 || degree > 14)
            return -1;
        int s = degreeSemitones[(size_t) degree - 1] + accidentals;
        // A flattened first degree falls below the root: "b1" gives -1, which wraps to 11.
        if (s < 0)
            s += 12;
        const int pc = (s % 12 + rootPitchClass) % 12;
        return pc < 0 ? -1 : pc;
    }

    // An unknown key uses row 0, which keeps the index inside the spelling table.
    int keyRowOf (const juce::String& songKey)
    {
        const int index = ChordsDataModel::keyNameToIndex (songKey);
        return index < 0 || index > 23 ? 0 : index;
    }
}

// Moves at most one altered tone from the quality to the extensions. The order of the table
// decides which one, not its place in the text.
void extractAlteredExtension (std::string& quality, std::vector<std::string>& extensions)
{
    if (quality.empty())
        return;
    for (const auto& altered : alteredTones)
    {
        const auto at = quality.rfind (altered.tone);
        if (at == std::string::npos)
            continue;
        auto before = quality.substr (0, at);
        // "m7b9" already names its seventh: adding the implied one would leave "m77", which reads as no quality.
        if (! endsInExtendedForm (before))
            before += altered.implies;
        quality = before;
        extensions.push_back (altered.tone);
        return;
    }
}

// Takes the extended form out first and looks for the base quality in what remains. "m7" gives
// "min" and "7"; "maj7" leaves nothing after the form, so its base is "maj", as it is for a plain
// "7".
void splitChordExtension (const std::string& quality, std::string& baseQuality, std::string& extendedForm)
{
    baseQuality.clear();
    extendedForm.clear();
    std::string rest = quality;
    if (! rest.empty())
        for (int i = (int) std::size (ChordLabelParts::extendedForms); --i >= 0;)
        {
            const std::string form = ChordLabelParts::extendedForms[i];
            const auto at = rest.rfind (form);
            if (at == std::string::npos)
                continue;
            extendedForm = form;
            // What follows the form counts too: "7sus4" keeps its suspension.
            rest = rest.substr (0, at) + rest.substr (at + form.size());
            break;
        }
    if (! rest.empty())
        for (int i = (int) std::size (ChordLabelParts::baseQualities); --i >= 0;)
            if (rest.find (ChordLabelParts::baseQualities[i]) != std::string::npos)
            {
                baseQuality = ChordLabelParts::baseQualities[i];
                return;
            }
    if (rest == "m")
        baseQuality = "min";
    else if (rest.empty())
        baseQuality = "maj";
}

// A suspension goes after the form: "sus4" and "7" give "7sus4", while "m" and "7" give "m7".
std::string joinChordQuality (const std::string& baseQuality, const std::string& extendedForm)
{
    if (! extendedForm.empty() && baseQuality.rfind ("sus", 0) == 0)
        return extendedForm + baseQuality;
    return baseQuality + extendedForm;
}

ChordLabelParts::Selection ChordLabelParts::readLabelText (const juce::String& typed, int displayTranspose)
{
    Selection sel;
    // The spellings of "no chord" are unified before transposing and parsing, so that only "N" has
    // to be recognised below.
    auto text = typed;
    if (text == "N.C." || text == "N.C" || text == "NC")
        text = "N";
    const auto shown = transposeChordLabel (text.toStdString(), displayTranspose);

    std::string root, quality, modifier, bass;
    std::vector<std::string> extensions;
    parseChordLabel (shown, root, quality, modifier, bass, &extensions);
    extractAlteredExtension (quality, extensions);

    int rootPc = -1;
    if (root == "N")
        sel.kind = Kind::noChord;
    else if (root == "X")
        sel.kind = Kind::unknown;
    else if (root == "%")
        sel.kind = Kind::repeat;
    else if ((rootPc = strictPitchClass (root)) >= 0)
        sel.kind = Kind::note;
    else
        root = "N";

    rootText = juce::String (root);
    // Cleared before the early return, so no part of the previous label survives in one without a
    // note.
    bassText = qualityText = extendedFormText = extensionsText = otherText = {};
    sel.groupsEnabled = sel.kind == Kind::note;
    sel.mayRewrite = sel.kind != Kind::unusable;

    if (sel.kind == Kind::repeat)
        sel.rootButton = "%";
    if (sel.kind != Kind::note)
        return sel;

    // Buttons are selected by their sharp names while rootText keeps the label's spelling: "Bb"
    // selects "A#".
    sel.rootButton = sharpNames[rootPc];
    if (! quality.empty())
    {
        std::string base, form;
        splitChordExtension (quality, base, form);
        // Major is stored as an empty quality and minor as "m", but their buttons are still chosen
        // as "maj" and "min".
        if (base == "maj")
            base.clear();
        else if (base == "min")
            base = "m";
        qualityText = juce::String (base);
        sel.qualityButton = base.empty() ? "maj" : base == "m" ? "min" : juce::String (base);
        extendedFormText = juce::String (form);
        sel.extendedFormButton = juce::String (form);
    }

    otherText = juce::String (modifier);
    // A free modifier takes the place of the extensions: they are dropped and their buttons
    // disabled.
    sel.extensionsEnabled = modifier.empty();
    if (! modifier.empty())
        extensions.clear();
    // Only extensions with a button are listed for selection; extensionsText below keeps the
    // others too.
    for (const auto* name : extensionNames)
        if (std::find (extensions.begin(), extensions.end(), name) != extensions.end())
            sel.extensionsOn.push_back (name);
    extensionsText = juce::String (formatExtensionList (extensions));

    if (! bass.empty())
    {
        // The bass may be a note or a scale degree. One equal to the root adds nothing and is
        // dropped.
        int bassPc = strictPitchClass (bass);
        if (bassPc < 0)
            bassPc = degreeBassPitchClass (bass, rootPc);
        if (bassPc >= 0 && bassPc != rootPc)
        {
            bassText = sharpNames[bassPc];
            sel.bassButton = bassText;
        }
    }
    return sel;
}

// Without a bass the label is simply joined, with the transposition undone: at a transposition of
// 2, a shown D is stored as C. With a bass, the root is respelled for the song's key and the bass
// becomes an interval.
juce::String ChordLabelParts::writeLabelText (int displayTranspose, const juce::String& songKey) const
{
    if (rootText == "N" || rootText == "%")
        return rootText;

    std::string label = transposeChordLabel (rootText.toStdString(), -displayTranspose) + ":"
                      + joinChordQuality (qualityText.toStdString(), extendedFormText.toStdString())
                      + extensionsText.toStdString();
    if (otherText.isNotEmpty())
        label += "~" + otherText.toStdString();
    if (bassText.isEmpty())
        return juce::String (label);

    label += "/" + transposeChordLabel (bassText.toStdString(), -displayTranspose);
    std::string root, quality, modifier, bass;
    parseChordLabel (label, root, quality, modifier, bass, nullptr);
    const int r = chordRootToPitchClass (root.c_str());
    const int b = bass.empty() ? r : chordRootToPitchClass (bass.c_str());
    if (r < 0)
        return juce::String (label);
    abbreviateChordQuality (quality);
    std::string result = std::string (noteSpellings[(size_t) keyRowOf (songKey)][(size_t) r]) + ":" + quality;
    if (! modifier.empty())
        result += "~" + modifier;
    // Adding 12 keeps the index from going negative: A with C in the bass gives (0 - 9 + 12) % 12
    // = 3, written "/b3".
    if (b != r && b >= 0)
        result += std::string ("/") + intervalNames[(b - r + 12) % 12];
    return juce::String (result);
}

// Reads into a temporary, so no editor state changes. "N", "X" and "%" count as usable as well as
// notes.
bool ChordLabelParts::isUsableLabel (const juce::String& text)
{
    ChordLabelParts parts;
    return parts.readLabelText (text, 0).kind != Kind::unusable;
}
