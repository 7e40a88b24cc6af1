// A synthesiser voice that plays a TovoSamplerSound at the note's pitch with
// linear interpolation and an ADSR envelope.
#pragma once

#include <JuceHeader.h>

class TovoSamplerSound;

class TovoSamplerVoice : public juce::SynthesiserVoice
{
public:
    bool canPlaySound (juce::SynthesiserSound*) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int currentPitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int newValue) override;
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override;
    using juce::SynthesiserVoice::renderNextBlock;

    double sourceSamplePosition = 0.0;
    float lgain = 0.0f, rgain = 0.0f;
    juce::ADSR adsr;
    TovoSamplerSound* playingSound = nullptr;
    float pitchRatio = 1.0f;
    int pitchWheel = 8192;

private:
    int currentNote = 60;
    void updatePitchRatio();
};
