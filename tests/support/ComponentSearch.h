// Finding a component of a given type in a window's tree.
#pragma once

#include <JuceHeader.h>

namespace testenv
{
    // The first component of type T at or below root, depth first.
    template <typename T>
    T* findChild (juce::Component& root)
    {
        if (auto* t = dynamic_cast<T*> (&root))
            return t;
        for (auto* child : root.getChildren())
            if (auto* t = findChild<T> (*child))
                return t;
        return nullptr;
    }
}
