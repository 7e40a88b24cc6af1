// The thin base of every marker track and of the overview strip: the time to
// pixel mapping, fonts and look a marker asks of the track that lays it out.
#pragma once

#include "views/TrackBaseComponent.h"

#include <JuceHeader.h>

class MarkerTrackBase : public TrackBaseComponent
{
public:
    // Seconds to component x, and back.
    virtual double timeToX (double seconds) const = 0;
    virtual double xToTime (int x) const = 0;
    // Layout coordinates: pixels from song time 0 at the current zoom, so a
    // marker's layout x does not change when the view scrolls.
    virtual double timeToLayoutX (double seconds) const = 0;
    virtual double layoutXToTime (int x) const = 0;
    virtual juce::LookAndFeel& getTrackLookAndFeel() { return getLookAndFeel(); }
    // The label font for a height in pixels.
    virtual juce::Font getMarkerFont (int heightInPixels) const;
    virtual juce::Font getLabelFont() const = 0;
    virtual void requestMarkerLayout (bool positionsChanged, bool textChanged) { juce::ignoreUnused (positionsChanged, textChanged); }
};
