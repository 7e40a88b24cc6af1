/*
 * Lays the states of all intervals end to end in one numbering, so a state's index alone gives its
 * interval and its position within the beat.
 */
#include "beats/BeatStateSpace.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

BeatStateSpace::BeatStateSpace (double minInterval, double maxInterval)
{
    // std::round rounds halves away from zero.
    const auto lo = (int32_t) std::round (minInterval);
    const auto hi = (int32_t) std::round (maxInterval);
    if (! std::isfinite (minInterval) || ! std::isfinite (maxInterval) || lo < 1 || hi < lo || hi > 100000)
        throw std::invalid_argument ("beat intervals out of range");

    for (int32_t i = lo; i <= hi; ++i)
        intervals.push_back (i);
    numIntervals = (int32_t) intervals.size();

    // Intervals 2 and 3 give first states 0 and 2, last states 1 and 4, and 5 states in total.
    int32_t offset = 0;
    for (auto i : intervals)
    {
        firstStates.push_back (offset);
        offset += i;
        lastStates.push_back (offset - 1);
    }
    numStates = offset;

    statePositions.resize ((size_t) numStates);
    stateIntervals.resize ((size_t) numStates);
    int32_t o = 0;
    for (auto i : intervals)
    {
        const double step = 1.0 / std::max (i, 1);
        for (int32_t k = 0; k < i; ++k)
        {
            // The position is a fraction of the beat, from 0 to just below 1: state 6 of interval
            // 24 is at 0.25.
            statePositions[(size_t) (o + k)] = k * step;
            stateIntervals[(size_t) (o + k)] = i;
        }
        o += i;
    }
}
