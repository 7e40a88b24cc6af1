// A time-signature marker: a box as wide as its text that starts on a bar
// line; a bare numerator ("4") reads as that many quarter notes ("4/4").
#pragma once

#include "views/GenericMarker.h"

class MarkerTrack;

class TimeSigMarker : public GenericMarker
{
public:
    explicit TimeSigMarker (const juce::ValueTree& tree, MarkerTrackBase* owner = nullptr);

    juce::String getDisplayText() override;

    static std::unique_ptr<GenericMarker> make (const juce::ValueTree& tree, MarkerTrack* track);
};
