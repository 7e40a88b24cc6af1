// The on-screen piano at the bottom of the work area.
// STAND-IN: draws its name until its owner builds it.
#pragma once

#include <JuceHeader.h>

class PianoBarDataModel;

class PianoBarHorizontal : public juce::Component
{
public:
    explicit PianoBarHorizontal (PianoBarDataModel&)
    {
        setName ("PianoBarHorizontal");
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (findColour (juce::Label::textColourId).withAlpha (0.5f));
        g.drawRect (getLocalBounds());
        g.drawFittedText ("PianoBarHorizontal", getLocalBounds(), juce::Justification::centred, 1);
    }

};
