// The volume faders' logarithmic value range, shared by every volume slider.
#pragma once

#include <JuceHeader.h>

class VolumeFader
{
public:
    // Range from minimum to maximum whose proportion p maps to
    // min + (max - min) * (2^(c p) - 1) / (2^c - 1); computed in single precision.
    static juce::NormalisableRange<double> logarithmicRange (float minimum, float maximum, float exponent);

    // Volume 0..2 with exponent 2, built once.
    static const juce::NormalisableRange<double>& sharedVolumeRange();
};
