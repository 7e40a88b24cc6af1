/*
 * Keeps handles to a parent's children next to copies of their properties, and later brings the
 * parent back to that list. A ValueTree handle refers to shared data, so only the copies preserve
 * the old values.
 */
#include "music/MarkerListSnapshot.h"

#include <algorithm>

MarkerListSnapshot::MarkerListSnapshot (const juce::ValueTree& p)
    : parent (p)
{
    for (const auto& child : parent)
    {
        juce::ValueTree properties (child.getType());
        properties.copyPropertiesFrom (child, nullptr);
        children.emplace_back (child, properties);
    }
}

void MarkerListSnapshot::restore() const
{
    if (! parent.isValid())
        return;
    auto target = parent;

    // Runs backwards so that a removal does not shift the children still to be checked.
    for (int i = target.getNumChildren(); --i >= 0;)
    {
        const auto child = target.getChild (i);
        const bool known = std::any_of (children.begin(), children.end(), [&] (const auto& c) { return c.first == child; });
        if (! known)
            target.removeChild (i, nullptr);
    }

    // Positions below i are already final, so each step may insert or move at i without disturbing
    // them.
    for (int i = 0; i < (int) children.size(); ++i)
    {
        auto child = children[(size_t) i].first;
        const int at = target.indexOf (child);
        if (at < 0)
        {
            if (child.getParent().isValid())
                child.getParent().removeChild (child, nullptr);
            target.addChild (child, i, nullptr);
        }
        else if (at != i)
            target.moveChild (at, i, nullptr);

        const auto& properties = children[(size_t) i].second;
        if (! child.isEquivalentTo (properties) || child.getNumProperties() != properties.getNumProperties())
            child.copyPropertiesFrom (properties, nullptr);
    }
}
