// What the device page hands to its settings panel and channel lists: the
// device manager and the channel limits of the place the page is shown in.
#pragma once

class TfAudioDeviceManager;

struct myAudioDeviceSetupDetails
{
    TfAudioDeviceManager& manager;
    int minNumInputChannels = 0;
    int maxNumInputChannels = 0;
    int minNumOutputChannels = 0;
    int maxNumOutputChannels = 0;
    bool useStereoPairs = true;
};
