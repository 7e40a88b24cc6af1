// The bar track: ruler, bar grid and loop selection above the marker tracks.
// STAND-IN: keeps only the drag reference line state that the marker tracks
// publish and hands it to its listeners; the bar track work replaces it.
#pragma once

#include <JuceHeader.h>

class BarTrack : public juce::Component
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // state 1: show the reference line at time; 0: hide it.
        virtual void dragReferenceChanged (int state, double time) = 0;
    };

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    void setDragReferenceState (int state)
    {
        dragReferenceState = state;
        listeners.call ([this] (Listener& l) { l.dragReferenceChanged (dragReferenceState, dragReferenceTime); });
    }
    void setDragReferenceTime (double time)
    {
        dragReferenceTime = time;
        listeners.call ([this] (Listener& l) { l.dragReferenceChanged (dragReferenceState, dragReferenceTime); });
    }

    int dragReferenceState = 0;
    double dragReferenceTime = 0.0;

private:
    juce::ListenerList<Listener> listeners;
};
