/*
 * Narrows the framework's device selector to audio output: no inputs, at least one output channel,
 * stereo pairs, and no MIDI lists.
 */
#include "settings/myAudioDeviceSelectorComponent.h"

myAudioDeviceSelectorComponent::myAudioDeviceSelectorComponent (juce::AudioDeviceManager& manager,
                                                                int maxOutputs)
    : juce::AudioDeviceSelectorComponent (manager, 0, 0, 1, juce::jmax (1, maxOutputs), false, false,
                                          true, false)
{
    setItemHeight (24);
}

myAudioDeviceSelectorComponent::~myAudioDeviceSelectorComponent() = default;
