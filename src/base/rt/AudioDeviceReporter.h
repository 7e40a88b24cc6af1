// What the layers below the audio engine learn of the output device: the
// current device, its changes and the output routing. The engine implements it.
#pragma once

#include <JuceHeader.h>
#include <vector>

class AudioDeviceReporter
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnAudioDeviceChanged (juce::AudioIODevice* device) = 0;
    };

    virtual ~AudioDeviceReporter();

    virtual void addListener (Listener* l) = 0;
    virtual void removeListener (Listener* l) = 0;
    virtual juce::AudioIODevice* getCurrentDevice() const noexcept = 0;

    // The output channel indices of the song and of the metronome; false while
    // there is no routing (no device manager yet).
    virtual bool getOutputRouting (std::vector<int>& mainOutputs, std::vector<int>& metronomeOutputs) const = 0;

    // The reporter of the running engine (the latest one still alive), or null.
    static AudioDeviceReporter* getInstance() noexcept;

protected:
    // The engine announces itself on construction.
    void becomeInstance() noexcept;
};
