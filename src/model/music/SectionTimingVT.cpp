/*
 * Binds each cached value with a fallback, so a marker lacking the property reads as zero, empty
 * text or transparent black.
 */
#include "music/SectionTimingVT.h"

#include "core/Identifiers.h"

SectionTimingVT::SectionTimingVT (juce::ValueTree markerTree)
    : tree (markerTree)
{
    startTime.referTo (tree, IDs::startTime, nullptr, 0.0f);
    endTime.referTo (tree, IDs::endTime, nullptr, 0.0f);
    markerText.referTo (tree, IDs::markerText, nullptr, {});
    markerColor.referTo (tree, IDs::markerColor, nullptr, juce::Colour());
}

SectionTimingVT::~SectionTimingVT() = default;
