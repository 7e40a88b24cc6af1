// The stem separation backend: sets up the separation engine on first use.
// STAND-IN: only reports that the engine is not set up.
#pragma once

#include <JuceHeader.h>

class Tessera_Backend
{
public:
    Tessera_Backend() = default;

    juce::String getStatusText() const { return "ONNX Runtime not initialized"; }
};
