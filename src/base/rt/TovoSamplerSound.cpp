/*
 * Fills one note range's sample buffer, either from an audio reader or from memory already shared,
 * and decides which notes it answers to. Both constructors leave a buffer with at least one
 * channel, because the voice reads channel 0 unconditionally.
 */
#include "rt/TovoSamplerSound.h"

TovoSamplerSound::TovoSamplerSound (const juce::String& soundName, juce::AudioFormatReader& source,
                                    const juce::BigInteger& notes, int rootNote, double attackSecs,
                                    double releaseSecs, double maxSeconds)
    : name (soundName), sourceSampleRate (source.sampleRate), midiNotes (notes), midiRootNote (rootNote)
{
    if (sourceSampleRate > 0 && source.lengthInSamples > 0)
    {
        // The shorter of the two limits wins: 480000 samples at 48000 Hz with maxSeconds 5 give a
        // length of 240000.
        length = (int) juce::jmin ((double) source.lengthInSamples, maxSeconds * sourceSampleRate);
        length = juce::jmax (0, length);
        data = std::make_shared<juce::AudioBuffer<float>> ((int) juce::jmin (2u, source.numChannels), length + 4);
        data->clear();
        // When maxSeconds cuts the source short, the four extra samples hold the audio after the
        // cut, so interpolation across the edge stays smooth.
        source.read (data.get(), 0, length + 4, 0, true, true);
    }
    else
    {
        sourceSampleRate = 44100.0;
        data = std::make_shared<juce::AudioBuffer<float>> (1, 4);
        data->clear();
    }
    params.attack = (float) attackSecs;
    params.release = (float) releaseSecs;
}

TovoSamplerSound::TovoSamplerSound (const juce::String& soundName, std::shared_ptr<juce::AudioBuffer<float>> d,
                                    double rate, const juce::BigInteger& notes, int rootNote, juce::ADSR::Parameters p)
    : name (soundName), sourceSampleRate (rate > 0 ? rate : 44100.0), midiNotes (notes), midiRootNote (rootNote),
      params (p), data (std::move (d))
{
    if (data == nullptr || data->getNumChannels() == 0)
        data = std::make_shared<juce::AudioBuffer<float>> (1, 4);
    length = juce::jmax (0, data->getNumSamples() - 4);
}

bool TovoSamplerSound::appliesToNote (int note)
{
    // An empty note set has a highest bit of -1 and so matches nothing.
    return note >= 0 && note <= midiNotes.getHighestBit() && midiNotes[note];
}
