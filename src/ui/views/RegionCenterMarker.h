// The middle handle of the overview lens: bars along the lens's top and
// bottom; only its upper half takes the mouse, so a press on the lower half
// reaches the strip and moves the playhead.
#pragma once

#include "views/BaseMarker.h"

class RegionCenterMarker : public BaseMarker
{
public:
    RegionCenterMarker (juce::Colour colour, Callback onMouseDown, Callback onMouseDrag, Callback onMouseUp);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void createShape (juce::Path& path, float x, float y, float w, float h) override;

    bool hover = false;
    juce::Colour colour;
};
