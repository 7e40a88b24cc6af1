// The base of every track component of the work area: a component that is
// also a command target, handing commands it does not serve to its parents.
#pragma once

#include <JuceHeader.h>

class TrackBaseComponent : public juce::Component,
                           public juce::ApplicationCommandTarget
{
public:
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return findFirstTargetParentComponent(); }
    void getAllCommands (juce::Array<juce::CommandID>&) override {}
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override {}
    bool perform (const InvocationInfo&) override { return false; }
};
