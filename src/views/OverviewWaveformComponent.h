// The whole-song overview strip above the work area.
// STAND-IN: draws its name until its owner builds it.
#pragma once

#include <JuceHeader.h>

class ViewAreaDataModel;
class TransportModel;
class SectionsDataModel;
class BeatsDataModel;
class AudioThumbnailDataModel;

// Placeholder whose display flags do not affect its own painting; OverViewSectionMarker reads
// showWaveform and largeText when it paints.
class OverviewWaveformComponent : public juce::Component
{
public:
    // The models are unnamed and not kept, so nothing here follows the song.
    OverviewWaveformComponent (ViewAreaDataModel&, TransportModel&, SectionsDataModel&, BeatsDataModel&, AudioThumbnailDataModel&)
    {
        setName ("OverviewWaveformComponent");
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (findColour (juce::Label::textColourId).withAlpha (0.5f));
        g.drawRect (getLocalBounds());
        g.drawFittedText ("OverviewWaveformComponent", getLocalBounds(), juce::Justification::centred, 1);
    }

    // The setters only store the flag; a caller that wants the change visible must request the
    // repaint itself.
    void setShowWaveform (bool on) { showWaveform = on; }
    void setShowSections (bool on) { showSections = on; }
    void setLargeText (bool on) { largeText = on; }
    void setLoopRegionVisible (bool on) { loopRegionVisible = on; }

    bool showWaveform = true, showSections = true, largeText = true, loopRegionVisible = false;
};
