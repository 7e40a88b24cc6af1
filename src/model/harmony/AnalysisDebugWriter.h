// Dumps of the analyses' intermediate results (a vector, a spectrum, a chroma
// sequence) as small tagged little-endian files for inspection outside the program.
#pragma once

#include "dsp/Block2d.h"

#include <JuceHeader.h>
#include <ostream>
#include <string>
#include <vector>

class AnalysisDebugWriter
{
public:
    // The file `name` inside `folder`, or no file when the name would leave the
    // folder (a separator, "..", or an absolute path).
    static juce::File fileInside (const juce::File& folder, const juce::String& name);

    // Each writer creates missing parent folders, replaces the file and returns
    // false (with a line on standard error) when it cannot be written.

    // "vect": the floats of [first, last).
    static bool writeVector (const juce::File& file, const float* first, const float* last);
    // "pspc": a spectrum with its frame period, frequency range and bins value.
    static bool writePitchSpectrum (const juce::File& file, const Block2d<float>& matrix, float secondsPerFrame,
                                    float minFrequency, float maxFrequency, int bins);
    // "bchr": a chroma sequence with the start time of each row.
    static bool writeChroma (const juce::File& file, const Block2d<float>& matrix, const std::vector<double>& times);
    // "pspc" chroma dump: the frame period and the chroma.
    static bool writeFrameChroma (const juce::File& file, const Block2d<float>& matrix, float secondsPerFrame);

    // One ".lab" line "start end label", with "/interval" of the bass above the root
    // when a bass pitch class (0-11, −1 for none) differs from the root. False,
    // writing nothing, for a label index outside the labels.
    static bool writeChordLabLine (std::ostream& out, int labelIndex, const std::vector<std::string>& labels,
                                   int bassPitchClass, double start, double end);
};
