/*
 * Stores the name and gives both drag callbacks empty defaults, so calling them never throws.
 */
#include "look/SliderOscSender.h"

SliderOscSender::SliderOscSender (juce::String name) : controlName (std::move (name))
{
    onDragStart = [] {};
    onDragEnd = [] {};
}
