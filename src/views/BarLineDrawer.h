// Draws the bar grid that the bar track publishes over another track.
// STAND-IN: draws nothing until the bar grid work replaces it.
#pragma once

#include <JuceHeader.h>

class BarTrack;
class ViewAreaDataModel;
class TransportModel;
class BeatsDataModel;

class BarLineDrawer
{
public:
    BarLineDrawer (juce::Component& owner, BarTrack* barTrack, ViewAreaDataModel* viewArea, TransportModel& transport,
                   BeatsDataModel& bars)
        : owner (owner), barTrack (barTrack), viewArea (viewArea), transport (transport), bars (bars)
    {
    }

    void draw (juce::Graphics& g) { juce::ignoreUnused (g); }

    juce::Component& owner;
    BarTrack* barTrack;
    ViewAreaDataModel* viewArea;
    TransportModel& transport;
    BeatsDataModel& bars;
};
