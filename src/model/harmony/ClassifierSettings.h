// How the chord classifier scores, searches and what debug output it writes.
#pragma once

#include <cstdint>
#include <string>

struct ClassifierSettings
{
    // Per-frame score normalisation: 1 sum of absolute values, 2 Euclidean
    // length, 3 minimum to maximum, other values none.
    std::int32_t normalisation = 1;
    std::string transitionMatrixPath;
    double selfTransition = 0.96;
    bool writeLabFile = false;
    bool writeScoreMatrices = false;
    std::string scoreMatrixDir;
    std::string labFileDir;
};
