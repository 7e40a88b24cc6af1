// The "Analyzers" page of the bottom panel: re-running the analyses.
// STAND-IN: draws its name until its owner builds it.
#pragma once

#include <JuceHeader.h>


class AnalyzersPanel : public juce::Component
{
public:
    AnalyzersPanel()
    {
        setName ("AnalyzersPanel");
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (findColour (juce::Label::textColourId).withAlpha (0.5f));
        g.drawRect (getLocalBounds());
        g.drawFittedText ("AnalyzersPanel", getLocalBounds(), juce::Justification::centred, 1);
    }

    float scale = 1.0f;
};
