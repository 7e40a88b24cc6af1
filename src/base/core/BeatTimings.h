// The song's bar lines in time order: the one record passed between the bar
// model, its edits, the command queue, the metronome and the song sheet.
// A list is immutable once installed; edits build a new one.
#pragma once

#include <memory>
#include <vector>

struct BarBeat
{
    float time = 0.0f;  // seconds; the pickup entry may be negative
    int bar = 0;        // equal to the index after loading
    int beat = 1;       // 1 marks a bar line
    int samplePos = 0;  // time * sample rate, rounded half to even
};

using BeatTimings = std::vector<BarBeat>;
using BeatTimingsPtr = std::shared_ptr<const BeatTimings>;
