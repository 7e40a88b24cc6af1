// Finding a component of a given type in a window's tree.
#pragma once

#include <JuceHeader.h>

namespace testenv
{
    // The first component of type T at or below root for which matches(T&)
    // holds, depth first.
    template <typename T, typename Matches>
    T* findChild (juce::Component& root, const Matches& matches)
    {
        if (auto* t = dynamic_cast<T*> (&root); t != nullptr && matches (*t))
            return t;
        for (auto* child : root.getChildren())
            if (auto* t = findChild<T> (*child, matches))
                return t;
        return nullptr;
    }

    // The first component of type T at or below root, depth first.
    template <typename T>
    T* findChild (juce::Component& root)
    {
        return findChild<T> (root, [] (T&) { return true; });
    }
}
