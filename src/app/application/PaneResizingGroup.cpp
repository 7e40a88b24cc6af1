/*
 * Shares out an area along one axis and lets the bars between panes shift the boundaries. layOut
 * subtracts fixed panes and gaps, divides the rest by proportion, then places the items in list
 * order. Sizes live in the components themselves and are read back from there, while proportions
 * live in the items. A finished bar drag rescales the proportions of its two neighbours, so the
 * next layOut keeps the user's split.
 */
#include "application/PaneResizingGroup.h"

#include <cmath>

namespace tovo
{
    namespace
    {
        // A maxSize of 0 is a real limit, not "unlimited": with the default limits of 0 and 0 each
        // size becomes 0.
        int clampToLimits (int size, int minSize, int maxSize)
        {
            if (size < minSize)
                return minSize;
            if (size > maxSize)
                return maxSize;
            return size;
        }
    }

    PaneResizingGroup::PaneResizingGroup (int orientation, int gap) : m_gap (gap), m_orientation (orientation) {}

    // Bars keep a plain pointer to this group, so it has to unregister before it goes.
    PaneResizingGroup::~PaneResizingGroup() { clear(); }

    void PaneResizingGroup::addItem (const Item& item)
    {
        // The item holds only a SafePointer: the component stays owned elsewhere and may be
        // deleted while listed, which is why the loops test for null.
        m_items.push_back (item);
        if (auto* bar = dynamic_cast<PaneResizeBar*> (item.component.getComponent()))
            bar->addListener (this); // ListenerList ignores a second add
    }

    void PaneResizingGroup::clear()
    {
        for (auto& item : m_items)
            if (auto* bar = dynamic_cast<PaneResizeBar*> (item.component.getComponent()))
                bar->removeListener (this);
        m_items.clear();
    }

    void PaneResizingGroup::layOut (juce::Rectangle<int> area)
    {
        m_area = area;
        int space = isVertical() ? area.getHeight() : area.getWidth();

        for (auto& item : m_items)
        {
            if (item.fixedSize < 0 || item.component == nullptr)
                continue;
            // A fixed pane counts with the size it has now; fixedSize steps in only where the
            // clamped size is 0.
            int size = clampToLimits (sizeOf (*item.component), item.minSize, item.maxSize);
            if (size == 0)
                size = item.fixedSize;
            space -= size;
        }
        if (m_items.size() >= 2)
            space -= m_gap * (int) (m_items.size() - 1);
        space = juce::jmax (0, space);

        // Proportions are normalised to a sum of 1 and written back to the items: 1 and 3 become
        // 0.25 and 0.75.
        std::vector<Item*> stretch;
        float total = 0.0f;
        for (auto& item : m_items)
            if (item.fixedSize < 0 && item.component != nullptr)
            {
                stretch.push_back (&item);
                total += item.proportion;
            }
        // Proportions that add up to nothing share evenly, so sizes stay finite.
        for (auto* item : stretch)
            item->proportion = total > 0.0f ? item->proportion / total : 1.0f / (float) stretch.size();

        std::vector<int> sizes (stretch.size(), 0);
        std::vector<bool> excluded (stretch.size(), false);
        bool restart = true;
        // Each restart excludes one more pane, and the last included one is never excluded, so the
        // loop ends.
        while (restart)
        {
            restart = false;
            int remaining = space;
            size_t lastIncluded = stretch.size();
            for (size_t i = 0; i < stretch.size(); ++i)
                if (! excluded[i])
                    lastIncluded = i;

            for (size_t i = 0; i < stretch.size(); ++i)
            {
                if (excluded[i])
                    continue;
                auto& item = *stretch[i];
                // The last included pane takes the remainder, which absorbs rounding: 101 pixels
                // split 0.5 and 0.5 give 51 and 50.
                if (i == lastIncluded)
                {
                    sizes[i] = clampToLimits (remaining, item.minSize, item.maxSize);
                    break;
                }
                // A pane that has no size yet takes its percentage instead: fixedSize -30 in a
                // space of 200 gives 60.
                const double value = sizeOf (*item.component) != 0
                                         ? (double) item.proportion * space
                                         : (double) space * 0.01 * (double) (-item.fixedSize);
                const int size = (int) (value + 0.5);
                if (size < item.minSize || size > item.maxSize)
                {
                    excluded[i] = true;
                    restart = true;
                    break;
                }
                sizes[i] = size;
                remaining -= size;
            }
        }

        // The placement pass reads sizes back from the components, so they must be set before it
        // runs.
        for (size_t i = 0; i < stretch.size(); ++i)
        {
            if (excluded[i])
                continue;
            auto& c = *stretch[i]->component;
            if (isVertical())
                c.setSize (area.getWidth(), sizes[i]);
            else
                c.setSize (sizes[i], c.getHeight());
        }

        // With a start of 10, a gap of 2 and sizes 100 and 4, the items begin at 10, 112 and 118.
        int pos = isVertical() ? area.getY() : area.getX();
        for (auto& item : m_items)
        {
            if (item.component == nullptr)
                continue;
            int size = sizeOf (*item.component);
            // For a stretchable pane still at 0 this yields a negative percentage, which the clamp
            // then raises to minSize.
            if (size == 0)
                size = item.fixedSize;
            size = clampToLimits (size, item.minSize, item.maxSize);
            if (isVertical())
                item.component->setBounds (area.getX(), pos, area.getWidth(), size);
            else
                item.component->setBounds (pos, area.getY(), size, area.getHeight());
            pos += size + m_gap;
        }

        // Runs after a plain layOut as well as after a bar move, so a callback that calls layOut
        // unconditionally would recurse without end.
        if (onLayoutChanged)
            onLayoutChanged();
    }

    void PaneResizingGroup::paneResizeBarMoved (PaneResizeBar* bar, int phase, const juce::MouseEvent&)
    {
        size_t index = m_items.size();
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].component.getComponent() == bar)
                index = i;
        // An unknown bar, or one at either end of the list, has no pane on both sides to resize.
        if (index == m_items.size() || index == 0 || index + 1 >= m_items.size())
            return;

        auto& prev = m_items[index - 1];
        auto& next = m_items[index + 1];
        if (prev.component == nullptr || next.component == nullptr)
            return;

        auto& p = *prev.component;
        auto& n = *next.component;

        if (phase == 0)
        {
            // Only stretchable panes need the pressed size, as only their proportion is rescaled
            // on release.
            if (prev.fixedSize < 0) prev.dragStartSize = sizeOf (p);
            if (next.fixedSize < 0) next.dragStartSize = sizeOf (n);
            return;
        }

        // The two panes trade size, and whatever the next pane's limits refuse goes back to the
        // previous one. With both 100 wide, no gap and the bar dragged to 150, the next pane would
        // get 50; a minSize of 80 makes that 80 and the previous pane 120.
        const int wanted = posOf (*bar) - m_gap - posOf (p);
        int newPrev = clampToLimits (wanted, prev.minSize, prev.maxSize);
        const int unclampedNext = sizeOf (p) + sizeOf (n) - newPrev;
        const int newNext = clampToLimits (unclampedNext, next.minSize, next.maxSize);
        newPrev += unclampedNext - newNext;

        // Taken before anything moves: this edge stays put, so panes further along are not
        // disturbed. Then the bar is placed from the previous pane, overriding where the drag left
        // it, and the next pane from the bar.
        const int nextFarEdge = posOf (n) + sizeOf (n);
        if (isVertical())
        {
            p.setBounds (p.getX(), p.getY(), p.getWidth(), newPrev);
            bar->setBounds (bar->getX(), p.getY() + newPrev + m_gap, bar->getWidth(), bar->getHeight());
            const int nextPos = bar->getY() + bar->getHeight() + m_gap;
            n.setBounds (n.getX(), nextPos, n.getWidth(), juce::jmax (0, nextFarEdge - nextPos));
        }
        else
        {
            p.setBounds (p.getX(), p.getY(), newPrev, p.getHeight());
            bar->setBounds (p.getX() + newPrev + m_gap, bar->getY(), bar->getWidth(), bar->getHeight());
            const int nextPos = bar->getX() + bar->getWidth() + m_gap;
            n.setBounds (nextPos, n.getY(), juce::jmax (0, nextFarEdge - nextPos), n.getHeight());
        }
        if (onLayoutChanged)
            onLayoutChanged();

        // Proportions change by the ratio of new to pressed size: 0.25 going from 100 to 150
        // becomes 0.375, while 0.75 going from 300 to 250 becomes 0.625.
        if (phase == 2)
        {
            // A pressed size of 0 keeps the proportion as it was.
            if (prev.fixedSize < 0 && prev.dragStartSize > 0)
                prev.proportion = prev.proportion * (float) sizeOf (p) / (float) prev.dragStartSize;
            if (next.fixedSize < 0 && next.dragStartSize > 0)
                next.proportion = next.proportion * (float) sizeOf (n) / (float) next.dragStartSize;
        }
    }
}
