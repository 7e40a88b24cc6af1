// A main section in the overview strip: a filled block with its name.
#pragma once

#include "views/GenericMarker.h"

class OverviewWaveformComponent;

class OverViewSectionMarker : public GenericMarker
{
public:
    OverViewSectionMarker (const juce::ValueTree& tree, OverviewWaveformComponent& strip);

    void paintBackground (juce::Graphics& g, int trackWidth, int colourIdBase, float visibleLeft) override;
    juce::Justification getJustification() override { return juce::Justification::topLeft; }

    // The label's font size for a block height (9 .. 18, or 28 with large text).
    static int labelFontSize (float blockHeight, float fontHeightFactor, bool largeText);

    // Lays a label out like drawFittedText, but with `leading` pixels added between wrapped lines
    // (negative packs them tighter, so two or three lines fit the short blocks).
    static void layOutLabel (juce::GlyphArrangement& glyphs, const juce::String& text, const juce::Font& font,
                             juce::Rectangle<float> area, juce::Justification justification, int maximumLines,
                             float minimumHorizontalScale, float leading);

    // The line pitch of the label's wrapped lines relative to its font height.
    static constexpr float labelLeading = -5.0f;

private:
    OverviewWaveformComponent& strip;
};
