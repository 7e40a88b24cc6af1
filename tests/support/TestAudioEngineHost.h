// Audio engine hosts for tests: one that hands back what the test saved, and
// the default for an engine with nothing saved; an engine opened on the test
// run's JACK server.
#pragma once

#include "audio/AudioEngine.h"
#include "audio/TfAudioDeviceManager.h"

#include <functional>

class TestAudioEngineHost : public AudioEngine::Host
{
public:
    std::function<std::unique_ptr<juce::XmlElement>()> saved;
    juce::ValueTree audioSettings { "AudioSettings" };

    std::unique_ptr<juce::XmlElement> readSavedDeviceState() override { return saved ? saved() : nullptr; }
    juce::ValueTree audioSettingsTree() override { return audioSettings; }
};

// Answers the same for every engine, so one serves them all.
inline AudioEngine::Host& nothingSavedEngineHost()
{
    struct Nothing final : AudioEngine::Host
    {
        std::unique_ptr<juce::XmlElement> readSavedDeviceState() override { return nullptr; }
        // No settings: the routing lasts for the test only.
        juce::ValueTree audioSettingsTree() override { return {}; }
    };
    static Nothing host;
    return host;
}

// Gives the engine a device manager on the test run's JACK server and opens
// two outputs there: the error, or "" once open.
inline juce::String openOnJack (AudioEngine& engine)
{
    engine.setDeviceManager (std::make_unique<TfAudioDeviceManager> (juce::ValueTree()));
    auto& dm = *engine.getDeviceManager();
    dm.setCurrentAudioDeviceType ("JACK", true);
    return dm.InitialiseOutputs (2, nullptr, {});
}
