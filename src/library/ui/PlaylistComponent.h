// The playlist page of the side panel: header, tool bar and song list.
// STAND-IN: draws its name until its owner builds it.
#pragma once

#include <JuceHeader.h>


class PlaylistComponent : public juce::Component
{
public:
    PlaylistComponent()
    {
        setName ("PlaylistComponent");
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (findColour (juce::Label::textColourId).withAlpha (0.5f));
        g.drawRect (getLocalBounds());
        g.drawFittedText ("PlaylistComponent", getLocalBounds(), juce::Justification::centred, 1);
    }

};
