// The main tool bar at the top of the main window.
// STAND-IN: draws its name until the practice tools build the real control bar.
#pragma once

#include "look/LookRoles.h"
#include <JuceHeader.h>

class DspDataModel;
class TransportModel;
class BeatsDataModel;
class ChordsDataModel;

class ControlBar : public juce::Component,
                   public LookRole::ControlBar
{
public:
    ControlBar() = default;
    ControlBar (DspDataModel&, TransportModel&, BeatsDataModel&, ChordsDataModel&, juce::ApplicationCommandManager&)
    {
        setName ("ControlBar");
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (findColour (juce::Label::textColourId).withAlpha (0.5f));
        g.drawRect (getLocalBounds());
        g.drawFittedText ("ControlBar", getLocalBounds(), juce::Justification::centred, 1);
    }
};
