// The handle on one edge of a loop region: a downward pentagon.
#pragma once

#include "views/BaseMarker.h"

class LoopPointMarker : public BaseMarker
{
public:
    // commands: where a double-click toggles the loop; null for a glyph that
    // only shows the shape (the double-click then does nothing).
    LoopPointMarker (juce::Colour colour, Callback onMouseDown, Callback onMouseDrag, Callback onMouseUp,
                     juce::ApplicationCommandManager* commands);

    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void createShape (juce::Path& path, float x, float y, float w, float h) override;

    juce::Colour colour;

private:
    juce::ApplicationCommandManager* const commands;
};
