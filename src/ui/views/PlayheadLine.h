// A thin vertical line that a component draws over itself and moves with the
// smallest repaints: the old and the new surroundings of the line only.
#pragma once

#include <JuceHeader.h>

struct PlayheadLine
{
    explicit PlayheadLine (juce::Component& ownerComponent) : owner (ownerComponent) {}

    juce::Component& owner;
    juce::Rectangle<float> area { 0.0f, 0.0f, 2.0f, 0.0f };
    double lastX = 0.0;

    // Moves the line to x; the owner draws it shifted left by scrollOffset.
    void setX (double x, float scrollOffset);
    // The owner's rectangle repainted around the line's current place.
    juce::Rectangle<int> repaintArea (float scrollOffset) const;
};
