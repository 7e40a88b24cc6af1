// What a count-in that started at the playhead would use: the counted beat,
// its start and the tick arithmetic, from the bar model alone.
#pragma once

class BeatsDataModel;

struct CountInPlan
{
    bool valid = false;   // false when no count-in can run (no bars, no tempo)
    int bar = 0;
    int beat = 1;
    int beatsPerBar = 4;
    double beatStart = 0.0;
    float tempo = 0.0f;
    float beatPeriod = 0.0f;
    float tickPeriod = 0.0f;
    int ticksPerBeat = 1;
    int totalTicks = 0;

    // The plan at a playhead time for a playback speed, ticks a beat and bars counted in.
    static CountInPlan at (const BeatsDataModel& bars, double playhead, double speed, int ticksPerBeat, int countInBars);
};
