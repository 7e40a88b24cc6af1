/*
 * Lays out bare components with a pane group, drags a bar with hand-made mouse events and compares
 * the resulting bounds. The group sets bounds on the components its items point to, so results are
 * read from the components themselves. A group built with 1 stacks its items downwards, one built
 * with 0 places them side by side; a bar takes the opposite number, 1 for a side-by-side group.
 */
#include "application/PaneResizingGroup.h"

#include <gtest/gtest.h>

using tovo::PaneResizeBar;
using tovo::PaneResizingGroup;

namespace
{
    // Both points are relative to c, and the drag distance is pos minus downPos.
    juce::MouseEvent dragEvent (juce::Component& c, juce::Point<float> downPos, juce::Point<float> pos)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        return juce::MouseEvent (source, pos, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time(), downPos,
                                 juce::Time(), 1, true);
    }

    PaneResizingGroup::Item item (juce::Component& c, int minSize, int maxSize, int fixedSize, float proportion)
    {
        PaneResizingGroup::Item i;
        i.component = &c;
        i.minSize = minSize;
        i.maxSize = maxSize;
        i.fixedSize = fixedSize;
        i.proportion = proportion;
        return i;
    }
}

TEST (PaneResizingGroup, FixedItemsKeepTheirSizeAndTheStretchableTakesTheRest)
{
    juce::Component top, middle, bottom;
    PaneResizingGroup group (1);
    group.addItem (item (top, 40, 40, 40, 0.0f));
    // Items with a negative fixed size stretch in these tests. This one gets 800 - 40 - 260 = 500,
    // inside its limits of 100 to 10100.
    group.addItem (item (middle, 100, 10100, -385, 3.85f));
    group.addItem (item (bottom, 260, 260, 260, 0.0f));
    group.layOut ({ 0, 0, 300, 800 });

    EXPECT_EQ (top.getBounds(), juce::Rectangle<int> (0, 0, 300, 40));
    EXPECT_EQ (middle.getBounds(), juce::Rectangle<int> (0, 40, 300, 500));
    EXPECT_EQ (bottom.getBounds(), juce::Rectangle<int> (0, 540, 300, 260));
}

TEST (PaneResizingGroup, SingleStretchableGetsAllSpaceClampedAndFixedOverflowRunsPast)
{
    juce::Component a, b;
    PaneResizingGroup group (1);
    group.addItem (item (a, 50, 300, -10, 0.001f));
    group.layOut ({ 0, 0, 100, 200 });
    EXPECT_EQ (a.getHeight(), 200);
    group.layOut ({ 0, 0, 100, 900 });
    EXPECT_EQ (a.getHeight(), 300);

    group.clear();
    juce::Component fixed;
    group.addItem (item (fixed, 500, 500, 500, 0.0f));
    a.setSize (0, 0);
    // The fixed item alone exceeds the 400 available, so this one falls back to its minimum of 50
    // and runs from 500 to 550.
    group.addItem (item (a, 50, 300, -10, 1.0f));
    group.layOut ({ 0, 0, 100, 400 });
    EXPECT_EQ (fixed.getHeight(), 500);
    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (0, 500, 100, 50));
}

TEST (PaneResizingGroup, ZeroProportionsStayFinite)
{
    juce::Component a, b;
    PaneResizingGroup group (0);
    // The proportions add up to 0, so a share taken as proportion over total would be 0 / 0.
    group.addItem (item (a, 0, 1000, -50, 0.0f));
    group.addItem (item (b, 0, 1000, -50, 0.0f));
    group.layOut ({ 0, 0, 400, 100 });
    EXPECT_EQ (a.getWidth() + b.getWidth(), 400);
    EXPECT_TRUE (std::isfinite (group.getItems()[0].proportion));
}

TEST (PaneResizingGroup, DraggingTheBarMovesTheBoundaryWithinLimits)
{
    struct Case { float dragBy; int left, right; };
    // The panes share 905 - 5 = 900. A drag of 400 stops at 820, where the right pane is at its
    // minimum of 80; one of -500 stops at 350, where the right pane reaches its maximum of 550
    // before the left one gets down to 200.
    const Case cases[] = { { 30.0f, 630, 270 }, { 400.0f, 820, 80 }, { -500.0f, 350, 550 } };

    for (const auto& c : cases)
    {
        juce::Component left, right;
        PaneResizeBar bar (1);
        PaneResizingGroup group (0);
        left.setSize (600, 100);
        right.setSize (300, 100);
        group.addItem (item (left, 200, 10000, -100, 1.0f));
        group.addItem (item (bar, 5, 5, 5, 0.0f));
        group.addItem (item (right, 80, 550, 300, 0.0f));
        group.layOut ({ 0, 0, 905, 100 });
        ASSERT_EQ (left.getWidth(), 600);

        bar.mouseDown (dragEvent (bar, { 2, 2 }, { 2, 2 }));
        bar.mouseDrag (dragEvent (bar, { 2, 2 }, { 2 + c.dragBy, 2 }));
        bar.mouseUp (dragEvent (bar, { 2, 2 }, { 2 + c.dragBy, 2 }));
        EXPECT_EQ (left.getWidth(), c.left) << c.dragBy;
        EXPECT_EQ (right.getWidth(), c.right) << c.dragBy;
        EXPECT_EQ (bar.getX(), c.left);
        EXPECT_EQ (right.getX(), c.left + 5);

        // A second layout of the same area keeps the panes where the drag put them.
        group.layOut (group.getArea());
        EXPECT_EQ (left.getWidth(), c.left) << c.dragBy;
        EXPECT_EQ (right.getWidth(), c.right) << c.dragBy;
    }
}

TEST (PaneResizeBar, HalfPixelOffsetsRoundToEven)
{
    // These offsets are exact ties in binary. Rounding halves away from zero would give 3 and -3
    // for the first and last.
    const std::pair<float, int> cases[] = { { 2.5f, 2 }, { 3.5f, 4 }, { -2.5f, -2 } };
    for (auto [offset, moved] : cases)
    {
        PaneResizeBar bar (0); // horizontal bar moves up and down
        bar.setBounds (0, 100, 50, 5);
        bar.mouseDown (dragEvent (bar, { 1, 1 }, { 1, 1 }));
        bar.mouseDrag (dragEvent (bar, { 1, 1 }, { 1, 1 + offset }));
        EXPECT_EQ (bar.getY(), 100 + moved) << offset;
    }
}
