// Reading of label files (start, end and label on each line) into chord or
// section markers, and of beat files (a time and optionally its number in
// the bar on each line) into bar lines and time signatures. A file is read
// completely before anything is built from it; the first line that cannot be
// read is reported by number.
#pragma once

#include "core/BeatTimings.h"
#include "core/TimeSignature.h"

#include <JuceHeader.h>
#include <string>
#include <vector>

class LabelFileImport
{
public:
    // Far more lines than the markers or beats of the longest recording.
    static constexpr juce::int64 maxFileBytes = 64 * 1024 * 1024;

    // Removes white space at both ends (also a carriage return).
    static void trimWhitespace (std::string& text);

    // A section file by its extension (containing "sec") or by the name of
    // the file or one of its folders (containing "section", "seglab" or "segment").
    static bool isSectionFile (const juce::File& file);

    struct Labels
    {
        juce::ValueTree tree;  // "Chords" or "SectionTimings" with "Marker" children
        int badLine = 0;       // 1-based number of the first unreadable line; 0 when all were read
    };
    // Chord files join consecutive lines of one label into one marker; a line
    // without a label ends a run. Empty lines are skipped.
    static Labels readLabels (const juce::String& text, bool sectionFile);

    struct Beats
    {
        std::vector<double> times;
        std::vector<int> numbers;  // -1 where the file gives no number
        int badLine = 0;
        bool hasNumbers() const { return ! numbers.empty() && numbers.front() != -1; }
    };
    static Beats readBeats (const juce::String& text);

    // The time signatures the beat numbers describe: one at the start of the
    // first bar of every run of bars of one length. 4/4 from 0 when the
    // numbers never give a first beat.
    static std::vector<TimeSignature> timeSignaturesFromNumbers (const Beats& beats);

    // Bar lines counted along the beats against the time signatures.
    static BeatTimings barLines (const Beats& beats, const std::vector<TimeSignature>& signatures);

    // The colour imported markers get: beige, opaque.
    static constexpr const char* importColour = "fff5f5dc";
};
