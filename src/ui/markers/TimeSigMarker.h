// A time-signature marker: a box as wide as its text that starts on a bar
// line; a bare numerator ("4") reads as that many quarter notes ("4/4").
#pragma once

#include "views/GenericMarker.h"

class MarkerTrack;

class TimeSigMarker : public GenericMarker
{
public:
    explicit TimeSigMarker (const juce::ValueTree& tree, MarkerTrackBase* track = nullptr);

    juce::String getDisplayText() override;
    // From 0 s at the earliest: a song's opening signature may start on a
    // pickup bar line before the recording does.
    void updateBounds (juce::Rectangle<int> trackArea, bool positionsChanged, bool metricsChanged) override;
    // The whole box is the body: these markers are moved, never resized.
    MarkerHit hitTest (juce::Point<int> point) override;
    // The box in the marker's colour, red over it where it may not be
    // dropped, and the signature centred in it.
    void paintBackground (juce::Graphics& g, int trackWidth, int colourIdBase, float visibleLeft) override;

    static std::unique_ptr<GenericMarker> make (const juce::ValueTree& tree, MarkerTrack* track);

    static constexpr int refusedHighlight = 3;
};
