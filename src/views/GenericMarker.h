// Stand-in for the on-screen object of one "Marker" tree: only the cached
// values that the label-colour sets read and write.
#pragma once

#include "views/MarkerTree.h"

#include <JuceHeader.h>

class GenericMarker
{
public:
    explicit GenericMarker (const juce::ValueTree& markerTree);
    virtual ~GenericMarker() = default;

    juce::ValueTree state;
    juce::CachedValue<float> startTime;
    juce::CachedValue<float> endTime;
    juce::CachedValue<juce::String> markerText;
    juce::CachedValue<juce::Colour> markerColor;

    JUCE_DECLARE_NON_COPYABLE (GenericMarker)
};
