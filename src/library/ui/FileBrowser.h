// The searchable file browser of the side panel.
// STAND-IN: draws its name until its owner builds it.
#pragma once

#include <JuceHeader.h>

class PlaylistsDataModel;

class FileBrowser : public juce::Component
{
public:
    explicit FileBrowser (PlaylistsDataModel&)
    {
        setName ("FileBrowser");
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (findColour (juce::Label::textColourId).withAlpha (0.5f));
        g.drawRect (getLocalBounds());
        g.drawFittedText ("FileBrowser", getLocalBounds(), juce::Justification::centred, 1);
    }

    // Called with a file double-clicked in the browser.
    std::function<void (const juce::File&)> onOpenFile;
};
