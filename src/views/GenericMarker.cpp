/*
 * Binds each cached value to its tree property with a default; the null undo manager makes plain
 * assignments bypass undo.
 */
#include "views/GenericMarker.h"

#include "document/Identifiers.h"

GenericMarker::GenericMarker (const juce::ValueTree& markerTree) : state (markerTree)
{
    startTime.referTo (state, IDs::startTime, nullptr, 0.0f);
    endTime.referTo (state, IDs::endTime, nullptr, 0.0f);
    markerText.referTo (state, IDs::markerText, nullptr, {});
    markerColor.referTo (state, IDs::markerColor, nullptr, juce::Colour (0xffffffff));
}
