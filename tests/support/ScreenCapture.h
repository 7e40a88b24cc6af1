// What the display shows in an area of the screen, read back from the X
// server: the pixels windows last painted, not what a component would paint
// now (createComponentSnapshot).
#pragma once

#include <JuceHeader.h>

namespace testenv
{
    // The screen's pixels in area (desktop coordinates); an invalid image when
    // there is no display or the area is off screen.
    juce::Image captureScreen (juce::Rectangle<int> area);
}
