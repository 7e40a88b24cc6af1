/*
 * Follows the path from a matrix of cluster numbers, one row per level and one column per frame,
 * to cleaned-up section levels. Runs of equal numbers become segments, each level is relabelled to
 * agree with the coarser one before it, and segments below a minimum duration are merged into a
 * neighbour. The steps are tested alone on small levels written as spans, then together through
 * buildFusedLevels on random clusterings and for the files it dumps. Levels are ordered coarsest
 * first throughout, and a segment's label is its cluster number as text.
 */
#include "sections/LevelFusion.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace
{
    struct Span
    {
        float start, end;
        const char* label;
    };

    // Labels must be numeric, because the cluster is parsed from them. Start frames count one
    // frame per second: spans 0 to 4, 4 to 6 and 6 to 9 start at frames 0, 4 and 6.
    SectionLevel makeLevel (std::initializer_list<Span> spans)
    {
        SectionLevel level;
        int frame = 0;
        for (const auto& s : spans)
        {
            SectionSegment seg;
            seg.start = s.start;
            seg.end = s.end;
            seg.label = s.label;
            seg.cluster = std::stoi (s.label);
            seg.startFrame = frame;
            frame += (int) (s.end - s.start);
            level.push_back (seg);
        }
        return level;
    }

    std::vector<std::string> labelsOf (const SectionLevel& level)
    {
        std::vector<std::string> labels;
        for (const auto& s : level)
            labels.push_back (s.label);
        return labels;
    }

    std::vector<float> startsOf (const SectionLevel& level)
    {
        std::vector<float> starts;
        for (const auto& s : level)
            starts.push_back (s.start);
        return starts;
    }

    // Needs at least one row, and all rows as long as the first, since that one sets the column
    // count.
    Block2d<int> rowsOf (const std::vector<std::vector<int>>& rows)
    {
        Block2d<int> m ((int32_t) rows.size(), (int32_t) rows[0].size());
        for (size_t r = 0; r < rows.size(); ++r)
            std::copy (rows[r].begin(), rows[r].end(), m.row ((int) r));
        return m;
    }
}

TEST (LevelFusion, SegmentsFromRuns)
{
    const auto clusters = rowsOf ({ { 1, 1, 0, 0, 0, 1 }, { 2, 2, 2, 2, 2, 2 } });
    // One more time than there are frames: frame f lasts from times[f] to times[f + 1]. The run of
    // zeros in row 0 covers frames 2 to 4, so it starts at times[2] = 1.25 and ends at times[5] =
    // 4.5.
    const std::vector<double> times { 0.0, 0.5, 1.25, 2.0, 3.0, 4.5, 6.0 };

    SectionLevel level { SectionSegment {} }; // cleared first
    segmentsFromClusterRow (0, clusters, times, level);
    ASSERT_EQ (level.size(), 3u);
    EXPECT_EQ (startsOf (level), (std::vector<float> { 0.0f, 1.25f, 4.5f }));
    EXPECT_EQ (level[0].end, 1.25f);
    EXPECT_EQ (level[2].end, 6.0f);
    EXPECT_EQ (labelsOf (level), (std::vector<std::string> { "1", "0", "1" }));
    EXPECT_EQ (level[1].cluster, 0);
    EXPECT_EQ (level[1].startFrame, 2);
    EXPECT_EQ (level[2].startFrame, 5);

    // The level still holds three segments from the call above, which must not survive.
    segmentsFromClusterRow (1, clusters, times, level);
    ASSERT_EQ (level.size(), 1u);
    EXPECT_EQ (level[0].start, 0.0f);
    EXPECT_EQ (level[0].end, 6.0f);

    // Times shorter than the row end every missing frame at the song end instead of reading past them.
    segmentsFromClusterRow (0, clusters, { 0.0, 0.5, 1.25 }, level);
    // Frame 2 starts at the last known time, 1.25, and so does frame 5. The runs are still kept
    // apart, the last one with no length.
    ASSERT_EQ (level.size(), 3u);
    EXPECT_EQ (level[2].start, 1.25f);
    EXPECT_EQ (level[2].end, 1.25f);
}

TEST (LevelFusion, RelabellingCases)
{
    struct Case
    {
        const char* name;
        SectionLevel previous, current;
        std::vector<std::string> expected;
    };
    // Labels are matched by the time they overlap, largest first, and each previous label is given
    // out once. In "swapped", "0" shares 8 s with the old "1" and "1" shares 8 s with the old "0",
    // so these two trade names, while "2" with its 4 s finds "0" taken and keeps "2". In "byte
    // order", "9" takes "0" first and "10" is left with the freed "9".
    const Case cases[] = {
        // Equal overlaps are taken larger label first, so "2" gets "0" and the unmatched "0" the spare "2".
        { "tie", makeLevel ({ { 0, 10, "0" }, { 10, 20, "1" } }), makeLevel ({ { 0, 5, "0" }, { 5, 10, "2" }, { 10, 20, "1" } }),
          { "2", "0", "1" } },
        // Labels compare as byte strings: "9" ranks above "10".
        { "byte order", makeLevel ({ { 0, 10, "0" } }), makeLevel ({ { 0, 5, "10" }, { 5, 10, "9" } }), { "9", "0" } },
        // Two unmatched labels share the last spare label and so become one.
        { "two unmatched", makeLevel ({ { 0, 10, "0" }, { 10, 20, "1" } }),
          makeLevel ({ { 0, 10, "0" }, { 10, 15, "1" }, { 15, 18, "2" }, { 18, 20, "3" } }), { "0", "1", "3", "3" } },
        // The finer level follows the coarser labels where it overlaps them most.
        { "swapped", makeLevel ({ { 0, 8, "1" }, { 8, 20, "0" } }), makeLevel ({ { 0, 8, "0" }, { 8, 12, "2" }, { 12, 20, "1" } }),
          { "1", "2", "0" } },
    };
    for (const auto& c : cases)
    {
        // The level to relabel comes first and the coarser one second, the reverse of their order
        // in Case.
        const auto result = reindexLevel (c.current, c.previous);
        EXPECT_EQ (labelsOf (result), c.expected) << c.name;
        for (size_t i = 0; i < result.size(); ++i)
        {
            // Label and cluster must change together, while the boundaries stay. Neighbours that
            // end up with the same label, as in "two unmatched", remain separate segments.
            EXPECT_EQ (result[i].cluster, std::stoi (result[i].label)) << c.name;
            EXPECT_EQ (result[i].start, c.current[i].start) << c.name;
            EXPECT_EQ (result[i].startFrame, c.current[i].startFrame) << c.name;
        }
    }
}

TEST (LevelFusion, ShortSegmentMerges)
{
    struct Case
    {
        const char* name;
        std::vector<SectionLevel> coarser; // levels before the fused one, coarsest first
        SectionLevel level;
        float minDuration;
        std::vector<float> starts;
        std::vector<std::string> labels;
    };
    // In "single" the lone 3 s segment stays although it is below 5 s, as it has no neighbour to
    // join. A short first segment takes the label of the next one, a short last segment that of
    // the one before. In "vote keeps the start" the coarser level has a start at 10, right on the
    // start of the short segment, so that boundary stays and the one at 12 goes. In "repeated" the
    // two short segments vanish in turn, and the equal neighbours close up into one segment from 0
    // to 30.
    const Case cases[] = {
        { "all long", {}, makeLevel ({ { 0, 10, "0" }, { 10, 20, "1" }, { 20, 30, "0" } }), 5, { 0, 10, 20 }, { "0", "1", "0" } },
        { "single", {}, makeLevel ({ { 0, 3, "1" } }), 5, { 0 }, { "1" } },
        { "short first", {}, makeLevel ({ { 0, 2, "1" }, { 2, 20, "0" }, { 20, 30, "1" } }), 5, { 0, 20 }, { "0", "1" } },
        { "short last", {}, makeLevel ({ { 0, 10, "0" }, { 10, 28, "1" }, { 28, 30, "0" } }), 5, { 0, 10 }, { "0", "1" } },
        // Level 0 with two clusters: an interior short segment joins both neighbours.
        { "same neighbours", {}, makeLevel ({ { 0, 10, "0" }, { 10, 12, "1" }, { 12, 30, "0" } }), 5, { 0 }, { "0" } },
        // The coarser level puts the short segment with its left neighbour.
        { "coarser says left",
          { makeLevel ({ { 0, 12, "0" }, { 12, 30, "1" } }) },
          makeLevel ({ { 0, 10, "0" }, { 10, 12, "2" }, { 12, 30, "1" } }), 5, { 0, 12 }, { "0", "1" } },
        // The coarser level names the right neighbour: the vote decides, and
        // the boundary at the start of the short segment has the coarser starts near it.
        { "vote keeps the start",
          { makeLevel ({ { 0, 10, "0" }, { 10, 30, "1" } }) },
          makeLevel ({ { 0, 10, "0" }, { 10, 12, "2" }, { 12, 30, "1" } }), 5, { 0, 10 }, { "0", "1" } },
        // No coarser start near either boundary: the tie joins the left neighbour.
        { "vote tie",
          { makeLevel ({ { 0, 30, "1" } }) },
          makeLevel ({ { 0, 10, "0" }, { 10, 12, "2" }, { 12, 30, "1" } }), 5, { 0, 12 }, { "0", "1" } },
        // The first level has no coarser level: with unequal neighbours the
        // segment joins its left neighbour instead of looping.
        { "first level, unequal neighbours", {}, makeLevel ({ { 0, 10, "0" }, { 10, 12, "2" }, { 12, 30, "1" } }), 5,
          { 0, 12 }, { "0", "1" } },
        // Merging repeats until no short segment is left.
        { "repeated", {}, makeLevel ({ { 0, 10, "0" }, { 10, 13, "1" }, { 13, 20, "0" }, { 20, 22, "1" }, { 22, 30, "0" } }), 4,
          { 0 }, { "0" } },
    };
    for (const auto& c : cases)
    {
        auto levels = c.coarser;
        levels.push_back (c.level);
        // The level to fuse is named by its index, and the levels before it serve as the coarser
        // ones.
        const auto fused = fuseShortSegments (levels, (int) levels.size() - 1, c.minDuration);
        EXPECT_EQ (startsOf (fused), c.starts) << c.name;
        EXPECT_EQ (labelsOf (fused), c.labels) << c.name;
        // Merging may remove boundaries but must not shorten the song.
        EXPECT_EQ (fused.back().end, c.level.back().end) << c.name;
    }
}

TEST (LevelFusion, MergeSegmentRangeKeepsTheRest)
{
    const auto level = makeLevel ({ { 0, 4, "0" }, { 4, 6, "1" }, { 6, 9, "2" }, { 9, 12, "0" } });
    // Both indices are included: segments 1 and 2, from 4 to 6 and 6 to 9, become one from 4 to 9.
    // The new cluster 5 need not be that of either.
    const auto merged = mergeSegmentRange (level, 1, 2, 5);
    ASSERT_EQ (merged.size(), 3u);
    EXPECT_EQ (merged[1].start, 4.0f);
    EXPECT_EQ (merged[1].end, 9.0f);
    EXPECT_EQ (merged[1].label, "5");
    EXPECT_EQ (merged[1].cluster, 5);
    EXPECT_EQ (merged[1].startFrame, level[1].startFrame);
    EXPECT_EQ (merged[2].start, 9.0f);
    EXPECT_EQ (merged[0].label, "0");
}

// Whatever the clustering gives, the fused levels are well formed.
TEST (LevelFusion, PropertiesOfFusedLevels)
{
    std::mt19937 rng (5);
    for (int trial = 0; trial < 40; ++trial)
    {
        // Songs run from 20 to 293 frames, at half a second each 10 to 146.5 s.
        const int frames = 20 + trial * 7, rows = 12;
        Block2d<int> clusters (rows, frames);
        for (int r = 0; r < rows; ++r)
        {
            // Row r draws from r + 2 labels, 0 to r + 1, so finer levels have more clusters. The
            // limits checked below rest on this: the last row reaches 12, and level j shows at
            // most j + 2 labels.
            std::uniform_int_distribution<int> label (0, r + 1);
            std::uniform_int_distribution<int> runLength (1, 12);
            // The inner loop advances f and cuts the last run at the end of the row.
            for (int f = 0; f < frames;)
            {
                const int value = label (rng), run = runLength (rng);
                for (int i = 0; i < run && f < frames; ++i, ++f)
                    clusters.at (r, f) = value;
            }
        }
        std::vector<double> times { 0.0 };
        for (int f = 0; f < frames; ++f)
            times.push_back (times.back() + 0.5);
        std::vector<float> minDurations { 15.5f, 7.5f, 7.5f, 7.5f, 3.5f, 3.5f, 3.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f };

        // Starts with three empty levels, so the call must replace what it is given and return one
        // level per row.
        std::vector<SectionLevel> levels (3);
        buildFusedLevels (clusters, times, levels, minDurations, {});
        ASSERT_EQ ((int) levels.size(), rows);
        for (int j = 0; j < rows; ++j)
        {
            const auto& level = levels[(size_t) j];
            ASSERT_FALSE (level.empty());
            EXPECT_EQ (level.front().start, 0.0f);
            EXPECT_EQ (level.back().end, (float) times.back());
            std::set<std::string> labels;
            for (size_t i = 0; i < level.size(); ++i)
            {
                if (i > 0)
                {
                    EXPECT_EQ (level[i].start, level[i - 1].end);
                    // Strictly rising start frames mean that no segment is without frames.
                    EXPECT_GT (level[i].startFrame, level[i - 1].startFrame);
                }
                EXPECT_EQ (level[i].cluster, std::stoi (level[i].label));
                EXPECT_GE (level[i].cluster, 0);
                EXPECT_LT (level[i].cluster, 13);
                // A lone segment may be shorter than the minimum: in the first trial the whole
                // song lasts 10 s, below the 15.5 s asked of level 0. Multiples of half a second
                // are exact in float, so the comparison needs no tolerance.
                if (level.size() > 1)
                {
                    EXPECT_GE (level[i].end - level[i].start, minDurations[(size_t) j]) << "trial " << trial << " level " << j;
                }
                labels.insert (level[i].label);
            }
            EXPECT_LE ((int) labels.size(), j + 2);
        }
    }
}

TEST (LevelFusion, DumpsThreeFilesPerLevelOnlyWithAPrefix)
{
    const auto clusters = rowsOf ({ { 0, 0, 1, 1 }, { 0, 1, 1, 2 } });
    const std::vector<double> times { 0, 1, 2, 3, 4 };
    std::vector<SectionLevel> levels;
    const auto folder = testenv::makeTempFolder ("fusion");

    // Minimum durations of 0 leave no segment too short, so nothing is merged.
    buildFusedLevels (clusters, times, levels, { 0.0f, 0.0f }, {});
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    // This folder is not created here, so the files can appear only if the call makes it.
    const auto merged = folder.getChildFile ("merged");
    buildFusedLevels (clusters, times, levels, { 0.0f, 0.0f }, merged.getFullPathName().toStdString());
    juce::StringArray names;
    for (const auto& f : merged.findChildFiles (juce::File::findFiles, false))
        names.add (f.getFileName());
    // The order of a directory listing is not fixed. File numbers start at 2, so level index 1 is
    // written as level3.
    names.sort (false);
    EXPECT_EQ (names.joinIntoString (" "),
               "fused_level2.sections fused_level3.sections orig_level2.sections orig_level3.sections "
               "reindex_level2.sections reindex_level3.sections");
    // Each line holds start, end and label. Row 1 is 0 1 1 2, so its middle segment covers two
    // frames, from 1 to 3.
    EXPECT_EQ (merged.getChildFile ("orig_level3.sections").loadFileAsString(),
               "0.00000 1.00000 0\n1.00000 3.00000 1\n3.00000 4.00000 2\n");
}
