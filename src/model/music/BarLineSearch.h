// Searches of a bar list: the bar line at or before a time and its neighbours.
#pragma once

#include "core/BeatTimings.h"

#include <cmath>
#include <cstddef>
#include <span>

namespace BarLineSearch
{
    // Times this close count as the same instant.
    constexpr double barTolerance = 0.00001;

    // The bar line at or before x: past every entry below x (or within the
    // tolerance of it), one back, then back to an entry with beat 1.
    inline std::size_t barLineAtOrBefore (std::span<const BarBeat> list, double x)
    {
        std::size_t i = 0;
        while (i < list.size() && ((double) list[i].time < x || std::abs ((double) list[i].time - x) < barTolerance))
            ++i;
        if (i > 0)
            --i;
        while (i > 0 && list[i].beat != 1)
            --i;
        return i;
    }

    // The first later entry with another bar number, or the last entry.
    inline std::size_t nextBarLine (std::span<const BarBeat> list, std::size_t index)
    {
        for (auto j = index + 1; j < list.size(); ++j)
            if (list[j].bar != list[index].bar)
                return j;
        return list.empty() ? 0 : list.size() - 1;
    }

    // The bar line before the one at index (index 0 stays).
    inline std::size_t previousBarLine (std::span<const BarBeat> list, std::size_t index)
    {
        if (index == 0)
            return 0;
        auto i = index - 1;
        while (i > 0 && list[i].beat != 1)
            --i;
        return i;
    }
}
