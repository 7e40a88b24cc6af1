// The audio and MIDI device page: device type, output device, channels,
// sample rate and buffer size of the application's device manager.
// Stand-in: the framework's device selector with the page's channel limits;
// the piano MIDI input list and the output routing are not built yet.
#pragma once

#include <JuceHeader.h>

class myAudioDeviceSelectorComponent : public juce::AudioDeviceSelectorComponent
{
public:
    myAudioDeviceSelectorComponent (juce::AudioDeviceManager& manager, int maxOutputs);
    ~myAudioDeviceSelectorComponent() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (myAudioDeviceSelectorComponent)
};
