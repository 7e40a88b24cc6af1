// One lyric line on the lyric track: text from the left edge in a plain
// rectangle, and a filler line ("...") drawn as an empty frame.
#pragma once

#include "views/GenericMarker.h"

class LyricMarker : public GenericMarker
{
public:
    static inline const juce::String fillerText { "..." };

    LyricMarker (const juce::ValueTree& markerTree, MarkerTrackBase* owner);
    ~LyricMarker() override;

    void paintBackground (juce::Graphics& g, int trackWidth, int colourIdBase, float visibleLeft) override;
    void paintText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                    juce::Justification justification) override;
    float getLabelFontHeight() override;
};
