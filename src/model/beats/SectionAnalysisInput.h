// What the section analysis works from, taken from the song the same way
// wherever it runs (the automatic analysis chain, a re-analysis, tf_analyse),
// so all three find the same sections in the same song.
#pragma once

#include <memory>
#include <vector>

class BeatsDataModel;
class ChordsDataModel;

struct SectionAnalysisInput
{
    std::shared_ptr<const std::vector<double>> beats = std::make_shared<std::vector<double>>();
    int beatsPerBar = 4;
    float bpm = 0.0f;
    double tuningHz = 440.0;
    float tuningOffset = 0.0f;

    // The song's beats within the recording, the meter in force at its first
    // bar (after any pickup) and its average tempo, from its bars; its
    // estimated tuning.
    static SectionAnalysisInput of (BeatsDataModel& bars, const ChordsDataModel& chords);
};
