/*
 * Paints a section as a translucent or solid block, an outline and a fitted label, reading the
 * strip's flags at each paint. The strip pointer is dereferenced unchecked, so it must be valid
 * whenever a visible marker paints.
 */
#include "views/OverViewSectionMarker.h"
#include "views/OverviewWaveformComponent.h"

#include <cmath>

OverViewSectionMarker::OverViewSectionMarker (const juce::ValueTree& tree, OverviewWaveformComponent* s)
    : GenericMarker (tree, s), strip (s)
{
}

int OverViewSectionMarker::labelFontSize (float blockHeight, float factor, bool largeText)
{
    const float v = blockHeight * factor;
    // A 24 px block at factor 1 gives 18, or 24 with large text; a 5 px block gives 9.
    if (v < 9.0f)
        return 9;
    return (int) std::round (juce::jmin (v, largeText ? 28.0f : 18.0f));
}

void OverViewSectionMarker::paintBackground (juce::Graphics& g, int, int c, float)
{
    if (! visible)
        return;
    const bool waveform = strip->showWaveform;
    fontHeightFactor = 1.0f;
    level = waveform ? 0.7f : 1.0f;

    const auto colour = markerColor.get();
    juce::Colour fill;
    // Either highlight replaces the waveform-dependent alpha; state 2 also darkens, taking a
    // channel of 200 to 142.
    if (highlightState == 2)
    {
        auto dim = [] (juce::uint8 v) { return (juce::uint8) (int) ((float) v * 0.71428573f); };
        fill = juce::Colour (dim (colour.getRed()), dim (colour.getGreen()), dim (colour.getBlue()), (juce::uint8) 0x4c);
    }
    else if (highlightState == 1)
        fill = colour.withAlpha ((juce::uint8) 0x4c);
    else
        fill = colour.withAlpha ((juce::uint8) (waveform ? 0xb2 : 0xff));
    g.setColour (fill);
    g.fillRect (bounds);
    g.setColour (strip->findColour (selected ? c + 3 : c + 2));
    g.drawRect (bounds, 1.0f);

    // Contrast is taken from the opaque fill, so the label colour ignores the block's
    // transparency.
    g.setColour (fill.withAlpha (1.0f).contrasting (1.0f));
    const bool large = strip->largeText;
    g.setFont (strip->getMarkerFont (labelFontSize (bounds.getHeight(), fontHeightFactor, large)));
    // The clamps keep narrow blocks from producing a negative text area; a 100 px wide block
    // leaves 92 px.
    const juce::Rectangle<int> area ((int) (bounds.getX() + 2.0f) + 2, (int) (large ? bounds.getY() : bounds.getY() - 2.0f) + 2,
                                     juce::jmax ((int) juce::jmax (bounds.getWidth() - 4.0f, 0.0f) - 4, 0),
                                     juce::jmax ((int) juce::jmax (bounds.getHeight(), 0.0f) - 4, 0));
    g.drawFittedText (markerText.get(), area, large ? juce::Justification::centred : juce::Justification::topLeft, 3, 0.3f);
}
