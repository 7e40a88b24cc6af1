// The small chevron button in a track header's corner that opens its menu.
#pragma once

#include <JuceHeader.h>

class ContextMenuButton : public juce::DrawableButton
{
public:
    static constexpr int onControlColourId = 0x2340007; // theme "On Control"

    ContextMenuButton();
};
