// The handle on one edge of a loop region: a downward pentagon.
#pragma once

#include "views/BaseMarker.h"

class LoopPointMarker : public BaseMarker
{
public:
    LoopPointMarker (juce::Colour colour, Callback onMouseDown, Callback onMouseDrag, Callback onMouseUp);

    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void createShape (juce::Path& path, float x, float y, float w, float h) override;

    juce::Colour colour;
    // Where a double-click toggles the loop; set by the loop handles, null: it does nothing.
    juce::ApplicationCommandManager* commands = nullptr;
};
