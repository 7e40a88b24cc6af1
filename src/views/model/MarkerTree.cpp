/*
 * Puts the children of a marker parent in ascending order of their startTime property, taking 0
 * where it is missing.
 */
#include "views/model/MarkerTree.h"

#include "document/core/Identifiers.h"

namespace
{
    struct StartTimeOrder
    {
        static int compareElements (const juce::ValueTree& a, const juce::ValueTree& b)
        {
            const float sa = (float) (double) a.getProperty (IDs::startTime, 0.0);
            const float sb = (float) (double) b.getProperty (IDs::startTime, 0.0);
            return sa < sb ? -1 : (sb < sa ? 1 : 0);
        }
    };
}

void sortMarkersByStartTime (juce::ValueTree& parent)
{
    StartTimeOrder order;
    // Without an undo manager the sort can't be undone, and markers with equal times may swap
    // places.
    parent.sort (order, nullptr, false);
}
