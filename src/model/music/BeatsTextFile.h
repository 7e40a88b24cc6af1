// The beats text file written from the bar model: one beat a line, the time
// in seconds with three decimals, a tab and the beat's number in its bar.
#pragma once

#include "core/BeatTimings.h"
#include "core/TimeSignature.h"

#include <JuceHeader.h>
#include <vector>

class BeatsTextFile
{
public:
    // Every beat after the first bar line (beats at or before 0 s left out).
    static juce::String makeText (const BeatTimings& bars, const std::vector<TimeSignature>& timeSignatures);
    // Writes through a temporary file beside the target; an empty result means success.
    static juce::String write (const juce::File& file, const juce::String& text);
};
