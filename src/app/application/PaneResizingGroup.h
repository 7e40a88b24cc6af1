// Lays out a row or column of panes: fixed ones keep their size, stretchable
// ones share the rest; resize bars between panes move the boundary.
#pragma once

#include "application/PaneResizeBar.h"

#include <functional>
#include <vector>

namespace tovo
{
    class PaneResizingGroup : public PaneResizeBar::Listener
    {
    public:
        struct Item
        {
            juce::Component::SafePointer<juce::Component> component;
            int minSize = 0;
            int maxSize = 0;
            // >= 0: fixed size; < 0: stretchable, -fixedSize is the percentage
            // of the stretch space taken while the component has no size yet.
            int fixedSize = 0;
            float proportion = 0.0f;
            int dragStartSize = 0;
        };

        // orientation 1: items stacked top to bottom; else left to right.
        explicit PaneResizingGroup (int orientation, int gap = 0);
        ~PaneResizingGroup() override;

        void addItem (const Item& item);
        void clear();
        void layOut (juce::Rectangle<int> area);
        juce::Rectangle<int> getArea() const { return m_area; }

        const std::vector<Item>& getItems() const { return m_items; }

        void paneResizeBarMoved (PaneResizeBar* bar, int phase, const juce::MouseEvent& e) override;

        // Optional: told after a bar moved the panes.
        std::function<void()> onLayoutChanged;

    private:
        bool isVertical() const { return m_orientation == 1; }
        int sizeOf (const juce::Component& c) const { return isVertical() ? c.getHeight() : c.getWidth(); }
        int posOf (const juce::Component& c) const { return isVertical() ? c.getY() : c.getX(); }

        std::vector<Item> m_items;
        juce::Rectangle<int> m_area;
        int m_gap;
        int m_orientation;
    };
}
