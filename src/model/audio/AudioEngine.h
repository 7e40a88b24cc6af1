// The device engine: opens and restores the output device, follows device
// changes, writes the device report to the log and owns the application's
// audio format manager.
#pragma once

#include "audio/TfAudioDeviceManager.h"
#include "rt/AudioDeviceReporter.h"
#include <functional>
#include <memory>

class AudioEngine : public juce::ChangeListener, public AudioDeviceReporter
{
public:
    using Listener = AudioDeviceReporter::Listener;

    // Where the saved "AudioDeviceState" XML comes from (the settings'
    // properties file); the application implements it.
    class Host
    {
    public:
        virtual ~Host() = default;
        // Null when nothing was saved.
        virtual std::unique_ptr<juce::XmlElement> readSavedDeviceState() = 0;
    };

    explicit AudioEngine (Host& host);
    ~AudioEngine() override;

    // The engine the process runs with (the latest constructed one still alive).
    static AudioEngine* getInstance() noexcept;

    void addListener (Listener* l) override { m_listeners.add (l); }
    void removeListener (Listener* l) override { m_listeners.remove (l); }
    bool getOutputRouting (std::vector<int>& mainOutputs, std::vector<int>& metronomeOutputs) const override;

    // Start-up opening: creates the device manager if needed, loads the
    // routing and opens the device from the saved state. Returns the error text.
    juce::String OpenDeviceAtStartup();

    juce::String InitialiseDevice (const juce::XmlElement* savedState, const juce::String& preferredDeviceName);
    bool RestoreAudioDevice();
    void OnDeviceStopped();

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    // Hands over the device manager (the application creates it at start-up).
    void setDeviceManager (std::unique_ptr<TfAudioDeviceManager> manager);
    TfAudioDeviceManager* getDeviceManager() const noexcept { return m_deviceManager.get(); }
    juce::AudioFormatManager& getFormatManager() noexcept { return m_formatManager; }

    // The format registered for the file's extension, ".mogg" read as ".ogg".
    juce::AudioFormat* findFormatForFile (const juce::File& file);
    static juce::AudioFormat* findFormatForFile (juce::AudioFormatManager& formats, const juce::File& file);

    bool hasNoAudioDevice() const noexcept { return m_noAudioDevice; }
    // Set by the device page's reset when even the default device would not open.
    void setNoAudioDevice (bool noDevice) noexcept { m_noAudioDevice = noDevice; }
    juce::AudioIODevice* getCurrentDevice() const noexcept override { return m_currentDevice; }

private:
    std::unique_ptr<juce::XmlElement> loadSavedState() const;
    void writeDeviceReport();
    void handleChange();
    bool currentDeviceDiffers() const;
    void takeCurrentDevice();

    Host& host;
    juce::ListenerList<Listener> m_listeners;
    juce::AudioIODevice* m_currentDevice = nullptr;
    juce::String m_currentDeviceName;
    std::unique_ptr<TfAudioDeviceManager> m_deviceManager;
    juce::AudioFormatManager m_formatManager;
    bool m_noAudioDevice = false;
    juce::StringArray m_knownOutputDevices;
};
