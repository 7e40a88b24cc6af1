// The dense matrix that the analysis stages hand to each other: a row count, a
// column count and the values row by row, so element (r, c) is data[r * columns + c].
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

template <typename T>
struct Block2d
{
    int32_t rows = 0;
    int32_t columns = 0;
    std::vector<T> data;

    Block2d() = default;
    Block2d (int32_t numRows, int32_t numColumns, T fill = T())
        : rows (numRows), columns (numColumns), data ((size_t) numRows * (size_t) numColumns, fill)
    {
    }

    T& at (int r, int c) { return data[(size_t) r * (size_t) columns + (size_t) c]; }
    const T& at (int r, int c) const { return data[(size_t) r * (size_t) columns + (size_t) c]; }

    T* row (int r) { return data.data() + (size_t) r * (size_t) columns; }
    const T* row (int r) const { return data.data() + (size_t) r * (size_t) columns; }
};
