// The song-information page of the side panel: cover, title, artist, album, lyrics.
// STAND-IN: draws its name until its owner builds it.
#pragma once

#include <JuceHeader.h>


class SongInfoComponent : public juce::Component
{
public:
    SongInfoComponent()
    {
        setName ("SongInfoComponent");
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (findColour (juce::Label::textColourId).withAlpha (0.5f));
        g.drawRect (getLocalBounds());
        g.drawFittedText ("SongInfoComponent", getLocalBounds(), juce::Justification::centred, 1);
    }

};
