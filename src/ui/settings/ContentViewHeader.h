// The title strip above a settings list: a darkened primary-colour band with
// the title on it.
#pragma once

#include <JuceHeader.h>

class ContentViewHeader : public juce::Component
{
public:
    ContentViewHeader() = default;
    void paint (juce::Graphics&) override;

    juce::String title;
};
