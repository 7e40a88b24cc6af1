// The application's audio device manager, with output routing: which device
// outputs carry the song and which the metronome.
#pragma once

#include <JuceHeader.h>
#include <vector>

class TfAudioDeviceManager : public juce::AudioDeviceManager
{
public:
    TfAudioDeviceManager() = default;
    ~TfAudioDeviceManager() override;

    // Opens numOutputChannels outputs (no inputs); exceptions from the device
    // layer come back as error text.
    juce::String InitialiseOutputs (int numOutputChannels, const juce::XmlElement* savedState,
                                    const juce::String& preferredDeviceName);

    void LoadOutputRouting();
    void SetOutputRouting (bool useDefaultOutputChannels);
    void UpdateOutputIndices();

    // The "AudioSettings" tree of the settings, holding the routing masks.
    void setAudioSettingsTree (juce::ValueTree tree) { audioSettings = std::move (tree); }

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
