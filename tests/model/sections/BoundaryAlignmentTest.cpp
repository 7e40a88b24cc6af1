#include "sections/BoundaryAlignment.h"

#include <gtest/gtest.h>

namespace
{
    // Frame f lies at f / 2 seconds; a level is given by the start frames of its segments.
    constexpr float secondsPerFrame = 0.5f;
    constexpr int endFrame = 400;

    SectionLevel levelAt (const std::vector<int>& startFrames)
    {
        SectionLevel level;
        for (int f : startFrames)
        {
            SectionSegment s;
            s.start = (float) f * secondsPerFrame;
            s.startFrame = f;
            s.cluster = (int) (level.size() % 3);
            s.label = std::to_string (s.cluster);
            if (! level.empty())
                level.back().end = s.start;
            level.push_back (s);
        }
        level.back().end = endFrame * secondsPerFrame;
        return level;
    }

    // Level 0, then one finer level per entry of sharedPerLevel with
    // boundaries on those frames (and at 0 and 380), then the probe level.
    std::vector<SectionLevel> withShared (const std::vector<std::vector<int>>& sharedPerLevel, SectionLevel probe)
    {
        std::vector<SectionLevel> levels { levelAt ({ 0, 200 }) };
        for (const auto& frames : sharedPerLevel)
        {
            std::vector<int> starts { 0 };
            starts.insert (starts.end(), frames.begin(), frames.end());
            starts.push_back (380);
            levels.push_back (levelAt (starts));
        }
        levels.push_back (std::move (probe));
        return levels;
    }

    std::vector<std::vector<int>> repeat (std::vector<int> frames, int times)
    {
        return std::vector<std::vector<int>> ((size_t) times, frames);
    }
}

TEST (BoundaryAlignment, SnapsWithinThreeSeconds)
{
    struct Case
    {
        const char* name;
        int probeFrame;      // the probe level's middle boundary
        float expectedStart; // where it ends up
    };
    // Four finer levels share frame 100 (50 s).
    const Case cases[] = {
        { "exactly 3 s after", 106, 50.0f },
        { "exactly 3 s before", 94, 50.0f },
        { "just over 3 s", 107, 53.5f },
        { "on the anchor", 100, 50.0f },
    };
    for (const auto& c : cases)
    {
        auto levels = withShared (repeat ({ 100 }, 4), levelAt ({ 0, c.probeFrame, 300 }));
        alignLevelBoundaries (levels);
        EXPECT_EQ (levels.back()[1].start, c.expectedStart) << c.name;
        EXPECT_EQ (levels.back()[1].startFrame, c.probeFrame) << c.name;
    }

    // 3.01 s away stays: frames are 0.5 s apart, so use a start moved by hand.
    auto levels = withShared (repeat ({ 100 }, 4), levelAt ({ 0, 106, 300 }));
    levels.back()[1].start = 53.01f;
    alignLevelBoundaries (levels);
    EXPECT_EQ (levels.back()[1].start, 53.01f);
}

TEST (BoundaryAlignment, WhatNeverMoves)
{
    // Three sharing levels are not enough for an anchor.
    auto three = withShared (repeat ({ 100 }, 3), levelAt ({ 0, 104, 300 }));
    alignLevelBoundaries (three);
    EXPECT_EQ (three.back()[1].start, 52.0f);

    // Level 0 is never moved, and never counted: with it, frame 100 would have four.
    auto levels = withShared (repeat ({ 100 }, 4), levelAt ({ 0, 104, 300 }));
    levels[0] = levelAt ({ 0, 104, 300 });
    alignLevelBoundaries (levels);
    EXPECT_EQ (levels[0][1].start, 52.0f);
    EXPECT_EQ (levels.back()[1].start, 50.0f);
    auto notCounted = withShared (repeat ({ 100 }, 3), levelAt ({ 0, 104, 300 }));
    notCounted[0] = levelAt ({ 0, 100, 300 });
    alignLevelBoundaries (notCounted);
    EXPECT_EQ (notCounted.back()[1].start, 52.0f);

    // The last segment keeps its start, even next to an anchor.
    auto edges = withShared (repeat ({ 100 }, 4), levelAt ({ 0, 50, 104 }));
    alignLevelBoundaries (edges);
    EXPECT_EQ (edges.back()[2].start, 52.0f);
    EXPECT_EQ (edges.back()[0].start, 0.0f);

    // A start never moves onto or past a neighbour's start, as already moved.
    auto crowded = withShared (repeat ({ 100 }, 4), levelAt ({ 0, 101, 102, 300 }));
    alignLevelBoundaries (crowded);
    EXPECT_EQ (crowded.back()[1].start, 50.0f);
    EXPECT_EQ (crowded.back()[2].start, 51.0f);

    // One level: nothing happens.
    std::vector<SectionLevel> single { levelAt ({ 0, 104, 300 }) };
    alignLevelBoundaries (single);
    EXPECT_EQ (single[0][1].start, 52.0f);
}

TEST (BoundaryAlignment, AnchorChains)
{
    // The probe boundary at frame 126 (63 s) lies 1.5 s from frame 123 and 3 s from frame 120.
    struct Case
    {
        const char* name;
        std::vector<std::vector<int>> shared;
        float expected;
    };
    const Case cases[] = {
        // 3 frames apart, the later counted more often: only the later one is an anchor.
        { "later stronger", { { 120, 123 }, { 120, 123 }, { 120, 123 }, { 120, 123 }, { 123 } }, 61.5f },
        // The later one counted less often: the earlier stays the anchor.
        { "later weaker", { { 120, 123 }, { 120, 123 }, { 120, 123 }, { 120, 123 }, { 120 } }, 60.0f },
        // Equal counts: the later replaces the earlier.
        { "equal", { { 120, 123 }, { 120, 123 }, { 120, 123 }, { 120, 123 } }, 61.5f },
    };
    for (const auto& c : cases)
    {
        auto levels = withShared (c.shared, levelAt ({ 0, 126, 300 }));
        alignLevelBoundaries (levels);
        EXPECT_EQ (levels.back()[1].start, c.expected) << c.name;
    }

    // Exactly 6 frames apart both are anchors: a boundary at frame 115 (57.5 s)
    // goes to frame 114, one at 121 to frame 120.
    auto levels = withShared (repeat ({ 114, 120 }, 4), levelAt ({ 0, 115, 121, 300 }));
    alignLevelBoundaries (levels);
    EXPECT_EQ (levels.back()[1].start, 57.0f);
    EXPECT_EQ (levels.back()[2].start, 60.0f);
}
