// A section of the song on a section track: a square box with the section's
// name and, when there is room, its length in bars in front of the name.
#pragma once

#include "views/GenericMarker.h"

#include <memory>

class MarkerTrack;

class SectionMarker : public GenericMarker
{
public:
    SectionMarker (const juce::ValueTree& tree, MarkerTrackBase* track);

    void paintBackground (juce::Graphics& g, int visibleWidth, int colourIdBase, float visibleLeft) override;

    // Whether the bar count is drawn for a box of this size and text width.
    static bool showsBarCount (bool settingOn, float height, int numBars, float width, int textWidth);

    // The font of the bar count, at the current marker-track scale.
    juce::Font barCountFont() const;

    // The section marker factory of every section track.
    static std::unique_ptr<GenericMarker> make (const juce::ValueTree& tree, MarkerTrack* track);
};
