// The rows a settings page builds, in order, before handing them to a
// PropertyGroupComponent, which takes ownership of them.
#pragma once

#include <JuceHeader.h>

struct PropertyListBuilder
{
    void add (juce::PropertyComponent* row) { components.add (row); }

    juce::Array<juce::PropertyComponent*> components;
};
