/*
 * Fills the chord search's log probabilities, giving each state the same start and the same chance
 * of staying.
 */
#include "harmony/ChordTransitionModel.h"

#include <algorithm>
#include <cmath>

void ChordTransitionModel::initialise (std::int32_t n, double p)
{
    stateCount = n;
    logInitial.assign ((size_t) std::max (n, 0), std::log (1.0 / n + floor));
    selfTransition = p;
    rows = columns = n;
    // Each row sums to 1 before the logarithm: three states with p = 0.96 get 0.02 per change.
    const double off = n > 1 ? (1.0 - p) / (n - 1) : 0.0;
    const double logOff = std::log (off + floor), logSelf = std::log (p + floor);
    logTransitions.assign ((size_t) n * (size_t) n, logOff);
    for (int i = 0; i < n; ++i)
        logTransitions[(size_t) i * (size_t) n + (size_t) i] = logSelf;
}
