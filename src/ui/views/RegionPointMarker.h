// An edge handle of the overview lens: a 2-pixel bar with a wedge pointing
// out of the lens (edge index 1 the left edge, 0 the right one).
#pragma once

#include "views/BaseMarker.h"

class RegionPointMarker : public BaseMarker
{
public:
    RegionPointMarker (int edgeIndex, juce::Colour colour, Callback onMouseDown, Callback onMouseDrag, Callback onMouseUp);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void createShape (juce::Path& path, float x, float y, float w, float h) override;

    // 255 - (255 - c) x 0.71428573 per colour component, alpha kept.
    static juce::Colour brightened (juce::Colour c);

    juce::uint8 edgeIndex;
    bool hover = false;
    juce::Colour colour;
};
