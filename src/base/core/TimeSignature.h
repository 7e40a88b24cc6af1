// One time signature in force from a bar line on: the parsed form of a
// time-signature marker, copied by value (also into the metronome's table).
#pragma once

#include <cstdint>

struct TimeSignature
{
    double startTime = 0.0;      // seconds
    int32_t numerator = 4;       // beats per bar
    int32_t denominator = 4;     // note value of a beat
    int32_t barNumber = 0;
    bool addedBar = false;
};
