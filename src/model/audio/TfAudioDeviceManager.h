// The application's audio device manager, with output routing: which device
// outputs carry the song and which the metronome.
#pragma once

#include <JuceHeader.h>
#include <vector>

class TfAudioDeviceManager : public juce::AudioDeviceManager
{
public:
    // audioSettings: the settings' "AudioSettings" tree, which holds the
    // routing masks; an invalid tree keeps the routing for this run only.
    explicit TfAudioDeviceManager (juce::ValueTree audioSettings);
    ~TfAudioDeviceManager() override;

    // Opens numOutputChannels outputs (no inputs); exceptions from the device
    // layer come back as error text.
    juce::String InitialiseOutputs (int numOutputChannels, const juce::XmlElement* savedState,
                                    const juce::String& preferredName);

    void LoadOutputRouting();
    void SetOutputRouting (bool useDefaultOutputChannels);
    void UpdateOutputIndices();

    std::vector<int> mainOutIndices;
    std::vector<int> metroOutIndices;
    juce::BigInteger mainOutChannels;
    juce::BigInteger metroOutChannels;

private:
    juce::ValueTree audioSettings;
};

// Numbers of the set bits, ascending, joined with ", ".
juce::String ChannelMaskToString (const juce::BigInteger& mask);

// Default quality option of an audio file format, by extension.
int getDefaultQualityIndexForFormat (const juce::String& extension);
