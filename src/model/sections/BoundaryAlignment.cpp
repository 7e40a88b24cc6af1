/*
 * Counts, over the finer levels, how many segments start on each frame, thins the frequent frames
 * into an ascending list of anchor times, then snaps inner segment starts to them. Counting
 * finishes before a start moves, so the anchors come from the boundaries as they were passed in.
 */
#include "sections/BoundaryAlignment.h"

#include <algorithm>
#include <cmath>
#include <map>

void alignLevelBoundaries (std::vector<SectionLevel>& levels)
{
    if (levels.size() < 2)
        return;

    std::map<int, int> counts;
    std::map<int, float> times;
    for (size_t l = 1; l < levels.size(); ++l)
        for (const auto& s : levels[l])
        {
            if (++counts[s.startFrame] == 1)
                times[s.startFrame] = s.start;
        }

    auto countAt = [&counts] (int index) {
        const auto found = counts.find (index);
        return found == counts.end() ? 0 : found->second;
    };

    // A boundary is shared when more than three finer levels start a segment on its frame.
    std::vector<float> anchors { 0.0f };
    int previousIndex = 0, walked = 0;
    for (const auto& [index, count] : counts)
    {
        if (count < 4)
            continue;
        // The gap is measured from the previous shared frame, whether or not that one was kept.
        // With equal counts on frames 10 and 14, the gap of 4 lets 14 replace 10.
        if (index - previousIndex >= 6)
            anchors.push_back (times[index]);
        else if (walked > 0 && count >= countAt (previousIndex))
            anchors.back() = times[index];
        previousIndex = index;
        ++walked;
    }

    auto nearestAnchor = [&anchors] (float x) {
        const auto above = std::lower_bound (anchors.begin(), anchors.end(), x);
        if (above == anchors.end())
            return anchors.back();
        if (above == anchors.begin())
            return *above;
        const float below = *(above - 1);
        return (double) *above - (double) x <= (double) x - (double) below ? *above : below;
    };

    for (size_t l = 1; l < levels.size(); ++l)
    {
        auto& level = levels[l];
        if (level.size() < 3)
            continue;
        for (size_t v = 1; v + 1 < level.size(); ++v)
        {
            const float x = level[v].start;
            const float y = nearestAnchor (x);
            // level[v - 1] may already have moved in this pass, so the strict comparisons keep the
            // starts ascending and stop two of them from landing on one anchor.
            if (std::abs ((double) y - (double) x) <= 3.0 && y > level[v - 1].start && y < level[v + 1].start)
                level[v].start = y;
        }
    }
}
