// A chord label taken apart into the six parts the chord label editor shows
// as button groups, and put together again into the label that is stored.
// Pure text rules, no components: the editor and chord simplification share them.
#pragma once

#include <JuceHeader.h>
#include <string>
#include <vector>

// Moves at most one altered tone (b9, #9, #11, b13) from the quality to the
// end of the extension list; the quality keeps the extended form the tone implies.
void extractAlteredExtension (std::string& quality, std::vector<std::string>& extensions);

// One base quality and one extended form out of a quality text ("m7" gives
// "min" and "7"); both outputs are cleared first.
void splitChordExtension (const std::string& quality, std::string& baseQuality, std::string& extendedForm);

// A quality text from a base quality and an extended form, the form after the
// base except before a suspension ("7sus4"), so such labels read back unchanged.
std::string joinChordQuality (const std::string& baseQuality, const std::string& extendedForm);

class ChordLabelParts
{
public:
    enum class Kind { unusable, noChord, unknown, repeat, note };

    // Which button of each group shows a label just read; ids are the
    // buttons' component ids (the "none" buttons have the empty id).
    struct Selection
    {
        Kind kind = Kind::unusable;
        juce::String rootButton, qualityButton = "maj", extendedFormButton, bassButton;
        std::vector<std::string> extensionsOn;
        bool groupsEnabled = false;       // quality, extended form, extension and bass groups
        bool extensionsEnabled = true;    // off while a "~" modifier is shown
        bool mayRewrite = false;
    };

    // Fills the parts from a label, shown transposed by displayTranspose.
    Selection readLabelText (const juce::String& text, int displayTranspose);
    // The stored (untransposed) label of the parts; songKey spells the bass form.
    juce::String writeLabelText (int displayTranspose, const juce::String& songKey) const;

    // True when the editor can show the label: a note chord, "N" (or "N.C."),
    // "X" or "%". Anything else is refused rather than stored.
    static bool isUsableLabel (const juce::String& text);

    static const char* const sharpNames[12];
    static const char* const baseQualities[8];
    static const char* const extendedForms[12];
    static const char* const extensionNames[8];
    static const char* const intervalNames[12];

    juce::String rootText, bassText, qualityText, extendedFormText, extensionsText, otherText;
};
