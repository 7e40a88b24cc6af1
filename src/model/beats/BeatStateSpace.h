// The hidden states of the beat decoder: one block of states per beat interval
// (in frames), one state per frame elapsed since the last beat.
#pragma once

#include <cstdint>
#include <vector>

class BeatStateSpace
{
public:
    // The shortest and longest beat interval in frames, rounded half away from
    // zero. Throws std::invalid_argument when they round to no interval or to
    // intervals below one frame.
    BeatStateSpace (double minInterval, double maxInterval);

    std::vector<int32_t> intervals;
    std::vector<double> statePositions;
    std::vector<int32_t> stateIntervals;
    std::vector<int32_t> firstStates;
    std::vector<int32_t> lastStates;
    int32_t numStates = 0;
    int32_t numIntervals = 0;
};
