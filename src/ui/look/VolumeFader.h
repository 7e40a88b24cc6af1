// The vertical gain fader (0..2 with a logarithmic feel) of the mixer strips
// and the tools panel, and the value range every volume slider shares.
#pragma once

#include "look/SliderOscSender.h"

class VolumeFader : public SliderOscSender
{
public:
    explicit VolumeFader (juce::String controlName = {});

    // Range from minimum to maximum whose proportion p maps to
    // min + (max - min) * (2^(c p) - 1) / (2^c - 1); computed in single precision.
    static juce::NormalisableRange<double> logarithmicRange (float minimum, float maximum, float exponent);

    // Volume 0..2 with exponent 2, built once.
    static const juce::NormalisableRange<double>& sharedVolumeRange();

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;

    juce::Colour trackColour { 0xff3d3d3d };
    juce::Colour fillTop { 0xff8a8a8a };
    juce::Colour fillBottom { 0xff3a3a3a };
    juce::Colour thumbColour { 0xff2e2e2e };
};
