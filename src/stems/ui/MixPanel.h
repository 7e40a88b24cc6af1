// The "Mixer/Stems" page of the bottom panel: stem separation and the mixer.
// STAND-IN: draws its name until its owner builds it.
#pragma once

#include <JuceHeader.h>


class MixPanel : public juce::Component
{
public:
    MixPanel()
    {
        setName ("MixPanel");
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (findColour (juce::Label::textColourId).withAlpha (0.5f));
        g.drawRect (getLocalBounds());
        g.drawFittedText ("MixPanel", getLocalBounds(), juce::Justification::centred, 1);
    }

    float scale = 1.0f;
};
