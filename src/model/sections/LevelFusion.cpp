/*
 * Each clustering row is cut into segments, relabelled against the already relabelled row before
 * it, and then rid of its short segments. Relabelling comes first because fusion compares cluster
 * numbers across levels, which only makes sense once the levels share a numbering. Fusion reads
 * the relabelled coarser levels, not the fused ones, so merges in one level do not influence the
 * next. Label and cluster of a segment are two forms of one number and are changed together.
 */
#include "sections/LevelFusion.h"

#include "sections/SectionDumps.h"
#include "music/StringSplitting.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace
{
    float overlap (const SectionSegment& a, const SectionSegment& b)
    {
        return std::max (0.0f, std::min (a.end, b.end) - std::max (a.start, b.start));
    }

    int clusterOf (const std::string& label)
    {
        // stoi throws when the label does not start with a number or the number does not fit an
        // int; both cases count as cluster 0.
        try
        {
            return std::stoi (label);
        }
        catch (const std::exception&)
        {
            return 0;
        }
    }

    // The cluster of the segment of `level` that overlaps `segment` most; -1 when none does.
    int mostOverlappingCluster (const SectionLevel& level, const SectionSegment& segment)
    {
        float best = 0.0f;
        int cluster = -1;
        for (const auto& s : level)
        {
            const float o = overlap (s, segment);
            // Strict, so segments that merely touch do not count and the earliest segment wins a
            // tie.
            if (o > best)
            {
                best = o;
                cluster = s.cluster;
            }
        }
        return cluster;
    }

    int countStartsNear (const std::vector<SectionLevel>& levels, int lastLevel, float time)
    {
        int count = 0;
        // For the first level lastLevel is -1; the loop is then skipped and the count is 0.
        for (int l = lastLevel; l >= 0; --l)
            for (const auto& s : levels[(size_t) l])
                if (std::abs (s.start - time) <= 1.0f)
                    ++count;
        return count;
    }

}

void segmentsFromClusterRow (int row, const Block2d<int>& clusters, const std::vector<double>& times, SectionLevel& out)
{
    out.clear();
    if (row < 0 || row >= clusters.rows || clusters.columns <= 0)
        return;
    // Frames beyond the times end where the song ends rather than reading past them.
    const double songEnd = times.empty() ? 0.0 : times.back();
    auto timeOf = [&] (int frame) { return frame < (int) times.size() ? times[(size_t) frame] : songEnd; };

    const int* r = clusters.row (row);
    int begin = 0;
    // Runs one step past the last column so that the final run is closed as well; the bounds test
    // comes first so r is not read there. Clusters 2 2 5 give one segment for frames 0 to 1 and
    // one for frame 2.
    for (int i = 1; i <= clusters.columns; ++i)
    {
        if (i < clusters.columns && r[i] == r[begin])
            continue;
        SectionSegment s;
        // The first segment starts at 0 whatever times[0] holds, so the level covers the song from
        // its beginning.
        s.start = begin == 0 ? 0.0f : (float) timeOf (begin);
        s.end = i == clusters.columns ? (float) songEnd : (float) timeOf (i);
        s.cluster = r[begin];
        s.label = std::to_string (r[begin]);
        s.startFrame = begin;
        out.push_back (std::move (s));
        begin = i;
    }
}

SectionLevel reindexLevel (const SectionLevel& current, const SectionLevel& previous)
{
    // Total time shared by each pair of labels, keyed as current, tab, previous. Pairs that share
    // no time are entered too, with 0, so a label can still be matched after the better pairs are
    // used up.
    std::map<std::string, float> table;
    for (const auto& p : previous)
        for (const auto& c : current)
            table[c.label + '\t' + p.label] += overlap (c, p);

    std::set<std::string> previousLabels;
    for (const auto& p : previous)
        previousLabels.insert (p.label);
    // Labels of the current level that the coarser level does not use, once each, in order of
    // appearance.
    std::vector<std::string> spare;
    for (const auto& c : current)
        if (previousLabels.count (c.label) == 0 && std::find (spare.begin(), spare.end(), c.label) == spare.end())
            spare.push_back (c.label);

    struct Candidate
    {
        float overlap;
        std::string current, previous;
    };
    std::vector<Candidate> candidates;
    std::vector<std::string> fields;
    for (const auto& [key, value] : table)
    {
        tokenizeString (key, '\t', fields);
        if (fields.size() == 2)
            candidates.push_back ({ value, fields[0], fields[1] });
    }
    // Longest shared time first. Ties are broken by the label texts in descending order, so "9"
    // comes before "10" and the outcome is fixed.
    std::stable_sort (candidates.begin(), candidates.end(), [] (const Candidate& a, const Candidate& b) {
        return std::tie (b.overlap, b.current, b.previous) < std::tie (a.overlap, a.current, a.previous);
    });

    std::set<std::string> taken;
    std::map<std::string, std::string> mapping;
    // Greedy one-to-one matching. If current 0 shares 30 s with previous 1, and current 1 shares
    // 20 s with previous 1 and 10 s with previous 0, then 0 becomes 1 first, and 1 has to take 0.
    for (const auto& c : candidates)
        if (taken.count (c.previous) == 0 && mapping.count (c.current) == 0)
        {
            mapping[c.current] = c.previous;
            taken.insert (c.previous);
        }

    SectionLevel result = current;
    for (auto& s : result)
    {
        auto found = mapping.find (s.label);
        if (found == mapping.end())
            // Only possible with more labels than the coarser level; they then share one spare label.
            found = mapping.emplace (s.label, spare.empty() ? s.label : spare.back()).first;
        s.label = found->second;
        s.cluster = clusterOf (s.label);
    }
    return result;
}

// Both indices must lie inside the level. The result is a new level, so a caller may assign it
// over the one it passed in.
SectionLevel mergeSegmentRange (const SectionLevel& level, int a, int b, int cluster)
{
    SectionLevel result;
    result.reserve (level.size());
    for (int i = 0; i < a; ++i)
        result.push_back (level[(size_t) i]);
    SectionSegment merged;
    merged.start = level[(size_t) a].start;
    merged.end = level[(size_t) b].end;
    merged.cluster = cluster;
    merged.label = std::to_string (cluster);
    merged.startFrame = level[(size_t) a].startFrame;
    result.push_back (std::move (merged));
    for (size_t i = (size_t) b + 1; i < level.size(); ++i)
        result.push_back (level[i]);
    return result;
}

// Works from the highest cluster number down and, within a cluster, takes the shortest offending
// segment first. Each merge removes at least one segment, and the segments are searched afresh
// afterwards because the indices have shifted.
SectionLevel fuseShortSegments (const std::vector<SectionLevel>& reindexed, int t, float minDuration)
{
    SectionLevel w = reindexed[(size_t) t];
    int j = -1;
    for (const auto& s : w)
        j = std::max (j, s.cluster);

    while (j >= 0 && w.size() >= 2)
    {
        int v = -1;
        for (int i = 0; i < (int) w.size(); ++i)
        {
            const auto& s = w[(size_t) i];
            if (s.cluster == j && s.end - s.start < minDuration
                && (v < 0 || s.end - s.start < w[(size_t) v].end - w[(size_t) v].start))
                v = i;
        }
        // No short segment of this cluster is left. Higher clusters need no second look: a merge
        // only lengthens the neighbour that absorbs the segment.
        if (v < 0)
        {
            --j;
            continue;
        }

        const int last = (int) w.size() - 1;
        if (v == 0)
        {
            w = mergeSegmentRange (w, 0, 1, w[1].cluster);
            continue;
        }
        if (v == last)
        {
            w = mergeSegmentRange (w, v - 1, v, w[(size_t) v - 1].cluster);
            continue;
        }
        const int left = w[(size_t) v - 1].cluster, right = w[(size_t) v + 1].cluster;
        // The short segment interrupts one section, so all three become a single segment.
        if (left == right)
        {
            w = mergeSegmentRange (w, v - 1, v + 1, left);
            continue;
        }

        bool mergedLeft = false;
        // Asks the coarser levels, nearest first, which cluster covers most of this segment; the
        // search ends at the first answer that matches either neighbour.
        for (int level = t - 1; level >= 0; --level)
        {
            const int k = mostOverlappingCluster (reindexed[(size_t) level], w[(size_t) v]);
            if (k == left)
            {
                w = mergeSegmentRange (w, v - 1, v, k);
                mergedLeft = true;
                break;
            }
            if (k == right)
                break;
        }
        if (mergedLeft)
            continue;

        // The vote keeps the boundary that more coarser segments start near. With
        // no coarser level (the first level) the votes tie and the segment joins
        // its left neighbour, so the loop always shrinks the level.
        const int a = countStartsNear (reindexed, t - 1, w[(size_t) v].start);
        // With 3 coarser starts near the segment's start and 1 near its end, the start is the
        // better supported boundary; it stays and the segment joins its right neighbour.
        const int b = countStartsNear (reindexed, t - 1, w[(size_t) v].end);
        if (a > b)
            w = mergeSegmentRange (w, v, v + 1, right);
        else
            w = mergeSegmentRange (w, v - 1, v, left);
    }
    return w;
}

void buildFusedLevels (const Block2d<int>& clusters, std::vector<double> times, std::vector<SectionLevel>& levels,
                       const std::vector<float>& minDurations, const std::string& dumpPrefix)
{
    levels.clear();
    std::vector<SectionLevel> original ((size_t) std::max (0, clusters.rows));
    std::vector<SectionLevel> reindexed ((size_t) std::max (0, clusters.rows));
    for (int j = 0; j < clusters.rows; ++j)
    {
        segmentsFromClusterRow (j, clusters, times, original[(size_t) j]);
        // Has to run from coarse to fine: each level takes its labels from the relabelled level
        // before it, which carries a label down through all levels.
        reindexed[(size_t) j] = j == 0 ? original[0] : reindexLevel (original[(size_t) j], reindexed[(size_t) j - 1]);
    }
    for (int t = 0; t < clusters.rows; ++t)
    {
        // A missing minimum keeps every segment of the level.
        const float minDuration = (size_t) t < minDurations.size() ? minDurations[(size_t) t] : 0.0f;
        levels.push_back (fuseShortSegments (reindexed, t, minDuration));
    }

    if (! dumpPrefix.empty())
    {
        for (size_t j = 0; j < levels.size(); ++j)
        {
            // File numbers begin at 2, so row 0 is written as level2.
            const auto suffix = std::to_string (j + 2) + ".sections";
            WriteSections (dumpPrefix + "/orig_level" + suffix, original[j]);
            WriteSections (dumpPrefix + "/reindex_level" + suffix, reindexed[j]);
            WriteSections (dumpPrefix + "/fused_level" + suffix, levels[j]);
        }
    }
}
