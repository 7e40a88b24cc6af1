// Audio engine hosts for tests: one that hands back what the test saved, and
// the default for an engine with nothing saved.
#pragma once

#include "audio/AudioEngine.h"

#include <functional>

class TestAudioEngineHost : public AudioEngine::Host
{
public:
    std::function<std::unique_ptr<juce::XmlElement>()> saved;

    std::unique_ptr<juce::XmlElement> readSavedDeviceState() override { return saved ? saved() : nullptr; }
};

// Answers the same for every engine, so one serves them all.
inline AudioEngine::Host& nothingSavedEngineHost()
{
    struct Nothing final : AudioEngine::Host
    {
        std::unique_ptr<juce::XmlElement> readSavedDeviceState() override { return nullptr; }
    };
    static Nothing host;
    return host;
}
