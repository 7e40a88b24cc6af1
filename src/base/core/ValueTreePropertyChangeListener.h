// A tree listener whose callbacks all do nothing, so a subclass overrides only
// the ones it needs.
#pragma once

#include <JuceHeader.h>

namespace arbo
{
    class ValueTreePropertyChangeListener : public juce::ValueTree::Listener
    {
    public:
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override {}
        void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override {}
        void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override {}
        void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
        void valueTreeParentChanged (juce::ValueTree&) override {}
        void valueTreeRedirected (juce::ValueTree&) override {}
    };
}
