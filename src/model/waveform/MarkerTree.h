// The "Marker" tree every marker track shows: its colour text conversion and
// the ordering of a parent's markers by start time.
#pragma once

#include <JuceHeader.h>

namespace juce
{
    // Colours in trees are ARGB in lower-case hexadecimal without leading
    // zeros; reading collects every hexadecimal digit and ignores the rest.
    template <>
    struct VariantConverter<juce::Colour>
    {
        static juce::Colour fromVar (const juce::var& v) { return juce::Colour ((juce::uint32) v.toString().getHexValue32()); }
        static juce::var toVar (const juce::Colour& c) { return juce::String::toHexString ((juce::uint32) c.getARGB()); }
    };
}

// Reorders the children of a marker parent by "startTime" (compared as
// floats; equal starts may come out in any order), without undo. A parent
// already in order is left untouched; otherwise each child that moves is one
// move its listeners hear of.
void sortMarkersByStartTime (juce::ValueTree& parent);

// The same for a parent nobody listens to yet (a song or import being read):
// the children are taken out and put back in order, in n log n however many
// move, keeping the order of equal starts.
void sortUnobservedMarkersByStartTime (juce::ValueTree& parent);
