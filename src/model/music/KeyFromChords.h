// The song's key estimated from its chord markers: a duration-weighted
// pitch-class histogram matched against three pairs of key profiles that vote.
// Also the in-place median used for beat intervals.
#pragma once

#include <JuceHeader.h>
#include <array>

// Key number 0-23 (0-11 major, 12-23 minor) for a "Chords" tree of markers;
// -1 (no key) when the chords hold no tone at all (none, or only "N").
int estimateKeyFromChords (const juce::ValueTree& chords);

// Score of each tonic 0-11: the square root of the profile (rotated to the
// tonic) dotted with the histogram, 0 when that is below 0.001.
std::array<float, 12> correlateKeyProfile (const std::array<float, 12>& profile, const std::array<float, 12>& histogram);

// Median of values[0 .. lastIndex] by partial selection; reorders the values.
// Each partition is one pass; after maxPasses the last pivot is returned.
double medianInPlace (double* values, int lastIndex, int maxPasses);
