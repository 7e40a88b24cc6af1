/*
 * Puts a parent's children in order of start time, either by moving them inside the tree or by
 * emptying it and refilling it from a sorted list. Both ways share one comparison, in which a
 * missing time counts as 0, and both return early when the order already holds.
 */
#include "waveform/MarkerTree.h"

#include "core/Identifiers.h"

#include <algorithm>
#include <vector>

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

namespace
{
    bool inStartTimeOrder (const juce::ValueTree& parent)
    {
        // Only a strictly earlier start breaks the order, so equal starts never trigger a sort.
        for (int i = 1; i < parent.getNumChildren(); ++i)
            if (StartTimeOrder::compareElements (parent.getChild (i - 1), parent.getChild (i)) > 0)
                return false;
        return true;
    }
}

void sortMarkersByStartTime (juce::ValueTree& parent)
{
    if (inStartTimeOrder (parent))
        return;
    StartTimeOrder order;
    parent.sort (order, nullptr, false);
}

void sortUnobservedMarkersByStartTime (juce::ValueTree& parent)
{
    if (inStartTimeOrder (parent))
        return;
    // These handles keep the children alive while the parent is empty.
    std::vector<juce::ValueTree> children;
    children.reserve ((size_t) parent.getNumChildren());
    for (const auto& child : parent)
        children.push_back (child);
    std::stable_sort (children.begin(), children.end(), [] (const juce::ValueTree& a, const juce::ValueTree& b) {
        return StartTimeOrder::compareElements (a, b) < 0;
    });
    parent.removeAllChildren (nullptr);
    for (auto& child : children)
        parent.appendChild (child, nullptr);
}
