// One channel strip of the mixer: name header, solo and mute, pan and fader;
// reports what the user does with the track index of its component ID.
#pragma once

#include "look/PanSlider.h"
#include "look/VolumeFader.h"
#include "mixer/FlatTextButton.h"

#include <JuceHeader.h>

class TrackMixComponent : public juce::Component,
                          public juce::Slider::Listener
{
public:
    // -1 "Mix", -2 "Metronome", -3 "Keyboard", 0 and up the stems.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void trackGainChanged (int track, float gain) = 0;
        virtual void trackPanChanged (int track, double pan) = 0;
        virtual void trackMuteChanged (int track, bool muted) = 0;
        virtual void trackSoloChanged (int track, bool soloed) = 0;
    };

    // listener: told of every change the user makes on the strip.
    explicit TrackMixComponent (Listener& listener);

    void setTrackIndex (int n);
    int getTrackIndex() const { return getComponentID().getIntValue(); }
    // The name shown in the header; repaints when it changed.
    void setStripName (const juce::String& newName);

    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override {}
    void sliderDragEnded (juce::Slider*) override {}

    juce::Colour headerColour { juce::Colour (0xff32cd32).withAlpha ((juce::uint8) 0x66) };
    juce::String name;
    SoloButton soloButton { "S" };
    MuteButton muteButton { "M" };
    VolumeFader fader { juce::String() };
    PanSlider panSlider;

private:
    Listener& listener;
};
