// A main section in the overview strip: a filled block with its name.
#pragma once

#include "views/GenericMarker.h"

class OverviewWaveformComponent;

class OverViewSectionMarker : public GenericMarker
{
public:
    OverViewSectionMarker (const juce::ValueTree& tree, OverviewWaveformComponent* strip);

    void paintBackground (juce::Graphics& g, int trackWidth, int colourIdBase, float visibleLeft) override;
    juce::Justification getJustification() override { return juce::Justification::topLeft; }

    // The label's font size for a block height (9 .. 18, or 28 with large text).
    static int labelFontSize (float blockHeight, float fontHeightFactor, bool largeText);

private:
    OverviewWaveformComponent* strip;
};
