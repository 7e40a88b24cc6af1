// One multi-sampled instrument note range: sample data, root note and envelope.
#pragma once

#include <JuceHeader.h>
#include <memory>

class TovoSamplerSound : public juce::SynthesiserSound
{
public:
    // Reads min(reader length, maxSampleLengthSeconds) of at most two channels.
    TovoSamplerSound (const juce::String& name, juce::AudioFormatReader& source, const juce::BigInteger& notes,
                      int midiNoteForNormalPitch, double attackTimeSecs, double releaseTimeSecs,
                      double maxSampleLengthSeconds);

    // From samples already in memory (data holds length + 4 samples per channel at least).
    TovoSamplerSound (const juce::String& name, std::shared_ptr<juce::AudioBuffer<float>> data, double sourceSampleRate,
                      const juce::BigInteger& notes, int midiNoteForNormalPitch, juce::ADSR::Parameters params);

    bool appliesToNote (int midiNoteNumber) override;
    bool appliesToChannel (int) override { return true; }

    juce::String name;
    double sourceSampleRate = 44100.0;
    juce::BigInteger midiNotes;
    int length = 0;
    int midiRootNote = 60;
    juce::ADSR::Parameters params;
    std::shared_ptr<juce::AudioBuffer<float>> data;
};
