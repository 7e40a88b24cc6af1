#include "core/Identifiers.h"
#include "waveform/MarkerTiling.h"
#include "MarkerTestTrees.h"

#include <gtest/gtest.h>

using markertrees::markerOf;
using markertrees::parentOf;
using markertrees::spansOf;

TEST (MarkerTiling, InsertSplitsTheMarkerUnderItOnATiledTrackAndKeepsAFreeOneInOrder)
{
    struct Case
    {
        bool tiled;
        markertrees::Spans markers;
        float at;
        const char* expected;
    };
    const Case cases[] = {
        // Inside a marker: it ends at the new one, which takes the rest.
        { true, { { 0, 2, "C" }, { 2, 8, "G" }, { 8, 10, "F" } }, 5.0f, "0-2:C 2-5:G 5-8:N 8-10:F" },
        // At an existing start the new marker takes its front, the old one keeps the minimum length.
        { true, { { 0, 2, "C" }, { 2, 8, "G" }, { 8, 10, "F" } }, 2.0f, "0-2:C 2-7.97:N 7.97-8:G 8-10:F" },
        { true, {}, 0.0f, "0-100:N" },
        // Before every marker of a tiled track: first, untouched neighbours.
        { true, { { 4, 8, "G" } }, 1.0f, "1-100:N 4-8:G" },
        { false, { { 5, 6, "b" }, { 1, 2, "a" } }, 3.0f, "1-2:a 3-100:N 5-6:b" },
    };
    for (const auto& c : cases)
    {
        auto parent = parentOf (c.tiled, c.markers);
        juce::UndoManager undo;
        const auto before = parent.toXmlString();
        auto m = markerOf (c.at, 100.0f, "N");
        MarkerTiling::insert (parent, m, c.tiled, 0.03, &undo);
        EXPECT_EQ (spansOf (parent), c.expected) << c.expected;
        if (c.markers.size() < 2 || c.tiled)
        {
            undo.undo();
            EXPECT_EQ (parent.toXmlString(), before) << c.expected;
        }
    }
}

TEST (MarkerTiling, RemovingHandsTheSpanToANeighbourOnATiledTrackOnly)
{
    auto parent = parentOf (true, { { 0, 2, "a" }, { 2, 5, "b" }, { 5, 9, "c" } });
    juce::UndoManager undo;
    MarkerTiling::remove (parent, parent.getChild (1), true, &undo);
    EXPECT_EQ (spansOf (parent), "0-5:a 5-9:c");
    undo.undo();
    EXPECT_EQ (spansOf (parent), "0-2:a 2-5:b 5-9:c");
    MarkerTiling::remove (parent, parent.getChild (0), true, &undo);
    EXPECT_EQ (spansOf (parent), "0-5:b 5-9:c");   // the first one's span goes to the next

    auto free = parentOf (false, { { 0, 1, "a" }, { 2, 3, "b" }, { 5, 6, "c" } });
    MarkerTiling::remove (free, free.getChild (1), false, nullptr);
    EXPECT_EQ (spansOf (free), "0-1:a 5-6:c");
    MarkerTiling::remove (free, juce::ValueTree (IDs::Marker), false, nullptr);   // not a child: nothing
    EXPECT_EQ (spansOf (free), "0-1:a 5-6:c");
}

TEST (MarkerTiling, GapsCloseAndRipplesKeepLengths)
{
    auto parent = parentOf (true, { { 0, 1, "a" }, { 2, 3, "b" }, { 5, 6, "c" } });
    MarkerTiling::closeGaps (parent, nullptr);
    EXPECT_EQ (spansOf (parent), "0-2:a 2-5:b 5-6:c");

    parent = parentOf (true, { { 0, 1, "a" }, { 2, 3, "b" }, { 5, 6, "c" } });
    MarkerTiling::ripple (parent, nullptr);
    EXPECT_EQ (spansOf (parent), "0-1:a 1-2:b 2-3:c");

    // Unchanged times record no undo step.
    juce::UndoManager undo;
    MarkerTiling::closeGaps (parent, &undo);
    EXPECT_FALSE (undo.canUndo());
}

TEST (MarkerTiling, ABoundaryMoveKeepsBothNeighboursLongEnough)
{
    struct Case
    {
        float to;
        bool withRight;
        const char* expected;
    };
    const Case cases[] = {
        { 3.0f, true, "0-3:a 3-6:b" },
        { -1.0f, true, "0-0.1:a 0.1-6:b" },   // not before the left one's start plus the minimum
        { 9.0f, true, "0-5.9:a 5.9-6:b" },    // not past the right one's end less the minimum
        { 7.0f, false, "0-50:a 2-6:b" },      // the last marker reaches the song's end at least
        { 70.0f, false, "0-70:a 2-6:b" },
    };
    for (const auto& c : cases)
    {
        auto parent = parentOf (true, { { 0, 2, "a" }, { 2, 6, "b" } });
        auto left = parent.getChild (0), right = parent.getChild (1);
        const float b = MarkerTiling::moveBoundary (&left, c.withRight ? &right : nullptr, c.to, 0.1, 50.0, nullptr);
        EXPECT_EQ (spansOf (parent), c.expected) << c.to;
        if (c.withRight)
            EXPECT_FLOAT_EQ (b, (float) (double) right[IDs::startTime]) << c.to;
        else
            EXPECT_FLOAT_EQ (b, c.to);
    }
}

TEST (MarkerTiling, TheMarkerATimeBelongsTo)
{
    const auto tiled = parentOf (true, { { 0, 2, "a" }, { 2, 5, "b" }, { 5, 9, "c" } });
    const auto free = parentOf (false, { { 0, 1, "a" }, { 4, 5, "b" }, { 2, 3, "c" } });
    const std::tuple<const juce::ValueTree*, bool, double, int> cases[] = {
        { &tiled, true, 3.0, 1 }, { &tiled, true, 5.000001, 2 }, { &tiled, true, 20.0, 2 }, { &tiled, true, -1.0, -1 },
        { &free, false, 3.5, 2 }, { &free, false, 4.5, 1 },   { &free, false, -1.0, -1 },
    };
    for (auto [parent, isTiled, t, expected] : cases)
        EXPECT_EQ (MarkerTiling::indexAtTime (*parent, t, isTiled), expected) << t;
}
