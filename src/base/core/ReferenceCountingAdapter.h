// Lets a value that is not a juce::var (such as a shared pointer) live in a
// ValueTree property: the property refers to an adapter holding a copy.
#pragma once

#include <JuceHeader.h>

template <typename T>
class ReferenceCountingAdapter : public juce::ReferenceCountedObject
{
public:
    explicit ReferenceCountingAdapter (T v) : value (std::move (v)) {}

    static juce::var toVar (const T& v) { return juce::var (new ReferenceCountingAdapter (v)); }

    // The held value, or a default one when the var holds no such adapter.
    static T fromVar (const juce::var& v)
    {
        if (auto* adapter = dynamic_cast<ReferenceCountingAdapter*> (v.getObject()))
            return adapter->value;
        return {};
    }

    T value;
};
