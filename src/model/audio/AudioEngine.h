// The device engine: opens and restores the output device, follows device
// changes, writes the device report to the log and owns the application's
// audio format manager.
#pragma once

#include "audio/TfAudioDeviceManager.h"
#include "core/LambdaTimer.h"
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
        // The settings' "AudioSettings" tree, where the device manager the
        // engine makes keeps the output routing.
        virtual juce::ValueTree audioSettingsTree() = 0;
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
    // Any thread (a device stops on its own thread when its server goes);
    // the engine and its listeners learn it on the message thread.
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
    // True when the manager holds a device that is open: a device whose
    // server went away stays held, closed, and plays nothing.
    bool hasOpenDevice() const;
    // The name of the device that went away while no other could be opened;
    // empty while a device is open. The engine reopens one when it comes back.
    const juce::String& getLostDeviceName() const noexcept { return m_lostDeviceName; }

    // How often the engine looks for a lost device's return.
    static constexpr int reconnectIntervalMs = 1000;

private:
    std::unique_ptr<juce::XmlElement> loadSavedState() const;
    void writeDeviceReport();
    void handleChange();
    bool currentDeviceDiffers() const;
    void takeCurrentDevice();
    juce::AudioIODevice* openDevice() const;
    bool holdsDeadDevice() const;
    void dropDeadDevice();
    void deviceWentAway (const juce::String& name);
    void lookForLostDevice();
    juce::StringArray scanOutputDevices();
    void stopped();

    Host& host;
    juce::ListenerList<Listener> m_listeners;
    juce::AudioIODevice* m_currentDevice = nullptr;
    juce::String m_currentDeviceName;
    std::unique_ptr<TfAudioDeviceManager> m_deviceManager;
    juce::AudioFormatManager m_formatManager;
    bool m_noAudioDevice = false;
    juce::StringArray m_knownOutputDevices;
    juce::String m_lostDeviceName;
    // The output devices listed when the device went away: a change in them
    // is worth a reconnection attempt.
    juce::StringArray m_devicesWhenLost;
    LambdaTimer reconnectTimer;
    // Held by the stop posted from a device thread, so it finds the engine gone.
    std::shared_ptr<AudioEngine*> self = std::make_shared<AudioEngine*> (this);
};
