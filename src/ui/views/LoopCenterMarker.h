// A fill between two loop edges; the inner one moves the whole loop and
// carries the label with the practice trainers' progress.
#pragma once

#include "views/BaseMarker.h"

class LoopCenterMarker : public BaseMarker
{
public:
    // commands: where a double-click toggles the loop; null for a glyph that
    // only shows the shape (the double-click then does nothing).
    LoopCenterMarker (juce::Colour colour, Callback onMouseDown, Callback onMouseDrag, Callback onMouseUp,
                      juce::ApplicationCommandManager* commands);

    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void createShape (juce::Path& path, float x, float y, float w, float h) override;

    // The label's glyphs, one line centred in the fill, in a font made
    // smaller where the fill is too narrow for the label and its frame.
    juce::GlyphArrangement layOutLabel() const;
    // The label's frame (the display-coloured box around its text).
    static juce::Rectangle<float> frameAround (juce::GlyphArrangement glyphs);

    static constexpr int displayScreenColourId = 0x2340013;
    static constexpr int onDisplayScreenColourId = 0x2340014;

    juce::Colour colour;
    juce::String text;
    int labelInset = 6;
    juce::Rectangle<float> shapeBounds;

private:
    juce::ApplicationCommandManager* const commands;
};
