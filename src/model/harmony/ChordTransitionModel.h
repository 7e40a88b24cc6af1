// The hidden Markov model of the chord search: log initial and log transition
// probabilities over the chord classes.
#pragma once

#include <cstdint>
#include <vector>

struct ChordTransitionModel
{
    double floor = 2.2250738585072014e-308; // added before every logarithm
    std::vector<double> logInitial;
    std::int32_t rows = 0, columns = 0;
    std::vector<double> logTransitions; // row: class at t - 1, column: class at t
    double selfTransition = 0.0;        // 0 when the matrix came from a file
    std::int32_t stateCount = 0;

    // Uniform start; p on the diagonal and the rest shared equally.
    void initialise (std::int32_t stateCount, double selfTransition);
};
