// The text a chord marker draws for a chord label: code points of the
// chord-symbol typeface, in letter, Nashville or Roman notation.
#pragma once

#include <JuceHeader.h>

// Values of the song's "ChordNotationFormat"; anything else draws as letters.
enum ChordNotationFormat
{
    normalNotation = 0,
    nashvilleNotation = 1,
    romanNotation = 2
};

// keyIndex 0-23 (0-11 major, 12-23 minor); larger values count as C major.
// With twoLines the quality and the bass start on lines of their own.
void formatChordSymbol (juce::String& result, const juce::String& label, unsigned int keyIndex, int notation,
                        int twoLines);

// A chord symbol of formatChordSymbol as plain text for fonts without the
// chord-symbol codes (menus): the same spelling, "#" and "b" for the signs.
juce::String chordSymbolAsText (const juce::String& symbol);
