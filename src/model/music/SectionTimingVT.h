// A typed view of one "Marker" tree: its start, end, text and colour as
// cached values that read and write the tree (without undo).
#pragma once

#include "waveform/MarkerTree.h"

#include <JuceHeader.h>

class SectionTimingVT : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<SectionTimingVT>;

    explicit SectionTimingVT (juce::ValueTree markerTree);
    ~SectionTimingVT() override;

    juce::ValueTree tree;
    juce::CachedValue<float> startTime;
    juce::CachedValue<float> endTime;
    juce::CachedValue<juce::String> markerText;
    juce::CachedValue<juce::Colour> markerColor;
};
