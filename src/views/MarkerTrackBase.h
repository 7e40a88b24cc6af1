// Stand-in for the base of every marker track: only what a marker asks of the
// track that owns, lays out and paints it. The marker track work replaces it.
#pragma once

#include <JuceHeader.h>

class MarkerTrackBase : public juce::Component
{
public:
    // Seconds to the x coordinate of the track's marker layout.
    virtual float timeToLayoutX (double seconds) const = 0;
    virtual juce::LookAndFeel& getTrackLookAndFeel() = 0;
    // The label font for a height in pixels.
    virtual juce::Font getMarkerFont (int heightInPixels) const = 0;
    virtual void requestMarkerLayout (bool positionsChanged, bool textChanged) = 0;
};
