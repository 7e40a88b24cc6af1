// Picks a background and four text colours from a cover image so that song
// information drawn over the cover stays readable.
#pragma once

#include <JuceHeader.h>

#include <array>
#include <cstdint>
#include <vector>

// background, primary, secondary, detail, faint (the order of MusicTrackInfo::coverColours)
using CoverColours = std::array<juce::Colour, 5>;

CoverColours extractCoverColours (const juce::Image& image);

// The RGB bytes of the pixels worth quantising: premultiplied pixels are
// unpremultiplied; ARGB and single-channel pixels below minAlpha are skipped.
// The region defaults to the whole image.
std::vector<uint8_t> sampleCoverPixels (const juce::Image& image, int minAlpha, juce::Rectangle<int> region = {});

// One step lighter or darker, as dark palette colours are lightened and
// near-white ones darkened for use as labels.
juce::Colour lighterStep (juce::Colour c);
juce::Colour darkerStep (juce::Colour c);
