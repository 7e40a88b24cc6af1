// Lays components out side by side in an area at their preferred widths,
// spreading the spare room into gaps up to a maximum and centring the row.
#pragma once

#include <JuceHeader.h>
#include <vector>

void layOutComponentsInRow (juce::Rectangle<int> area, const std::vector<juce::Component*>& components,
                            const std::vector<int>& preferredWidths, int maxGap, float scale);
