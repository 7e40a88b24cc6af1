// A thin draggable bar between two panes of a PaneResizingGroup.
#pragma once

#include <JuceHeader.h>

namespace tovo
{
    class PaneResizeBar : public juce::Component
    {
    public:
        class Listener
        {
        public:
            virtual ~Listener() = default;
            // phase: 0 pressed, 1 dragged, 2 released.
            virtual void paneResizeBarMoved (PaneResizeBar* bar, int phase, const juce::MouseEvent& e) = 0;
        };

        // orientation 1: vertical bar moving left and right; else horizontal.
        explicit PaneResizeBar (int orientation);
        ~PaneResizeBar() override;

        void addListener (Listener* l);
        void removeListener (Listener* l);

        bool isVertical() const { return m_orientation == 1; }

        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

    private:
        juce::Rectangle<int> boundsAtDragStart;
        juce::ListenerList<Listener> m_listeners;
        int m_orientation;
    };
}
