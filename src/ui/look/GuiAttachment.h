// The type under which progress sites hold the small components they lay over
// their host.
#pragma once

#include <JuceHeader.h>

class GuiAttachment : public juce::Component
{
public:
    ~GuiAttachment() override = default;
};
