// Where the current song's cover colours go: the look-and-feel, which colours
// the marker labels from them under the cover colour schemes.
#pragma once

#include <JuceHeader.h>
#include <vector>

class CoverPaletteSink
{
public:
    virtual ~CoverPaletteSink() = default;
    // The cover's palette, adjusted for labels; empty without a cover.
    virtual void coverPaletteChanged (const std::vector<juce::Colour>& palette) = 0;
};
