// Per-frame class scores as a dense matrix of doubles: the in-memory form of a
// "blok" file of value type '3'.
#pragma once

#include <cstdint>
#include <vector>

struct ScoreMatrix
{
    std::int32_t rows = 0;    // frames
    std::int32_t columns = 0; // classes
    std::vector<double> values; // row-major
};
