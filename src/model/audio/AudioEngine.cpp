#include "audio/AudioEngine.h"
#include "audio/Mp3EncoderAudioFormat.h"
#include "core/LogLine.h"

#include <atomic>

namespace
{
    std::atomic<AudioEngine*> currentEngine { nullptr };

    juce::String pad (const juce::String& label) { return label.paddedRight (' ', 24); }
}

AudioEngine::AudioEngine (Host& h) : host (h)
{
    m_formatManager.registerBasicFormats();
    currentEngine.store (this);
    becomeInstance();
}

AudioEngine::~AudioEngine()
{
    AudioEngine* self = this;
    currentEngine.compare_exchange_strong (self, nullptr);
    if (m_deviceManager != nullptr)
    {
        m_deviceManager->removeChangeListener (this);
        m_deviceManager->closeAudioDevice();
    }
    deleteMp3EncoderFormat();
}

AudioEngine* AudioEngine::getInstance() noexcept
{
    return currentEngine.load();
}

bool AudioEngine::getOutputRouting (std::vector<int>& mainOutputs, std::vector<int>& metronomeOutputs) const
{
    if (m_deviceManager == nullptr)
        return false;
    mainOutputs = m_deviceManager->mainOutIndices;
    metronomeOutputs = m_deviceManager->metroOutIndices;
    return true;
}

void AudioEngine::setDeviceManager (std::unique_ptr<TfAudioDeviceManager> manager)
{
    if (m_deviceManager != nullptr)
        m_deviceManager->removeChangeListener (this);
    m_deviceManager = std::move (manager);
    if (m_deviceManager != nullptr)
        m_deviceManager->addChangeListener (this);
}

juce::AudioFormat* AudioEngine::findFormatForFile (const juce::File& file)
{
    return findFormatForFile (m_formatManager, file);
}

juce::AudioFormat* AudioEngine::findFormatForFile (juce::AudioFormatManager& formats, const juce::File& file)
{
    auto ext = file.getFileExtension();
    if (ext.equalsIgnoreCase (".mogg"))
        ext = ".ogg";
    return formats.findFormatForFileExtension (ext);
}

std::unique_ptr<juce::XmlElement> AudioEngine::loadSavedState() const
{
    return host.readSavedDeviceState();
}

juce::String AudioEngine::OpenDeviceAtStartup()
{
    auto savedState = loadSavedState();
    if (m_deviceManager == nullptr)
        setDeviceManager (std::make_unique<TfAudioDeviceManager>());
    m_deviceManager->LoadOutputRouting();
    logLine ("Initializing audio device...");
    const auto error = InitialiseDevice (savedState.get(), {});
    logLine ("    ...audio device initialized");
    if (error.isNotEmpty())
    {
        logLine ("Error initializing audio device");
        logLine (error);
    }
    // Opening "successfully" with no device at all still leaves us without one.
    m_noAudioDevice = error.isNotEmpty() || m_deviceManager->getCurrentAudioDevice() == nullptr;
    return error;
}

juce::String AudioEngine::InitialiseDevice (const juce::XmlElement* savedState, const juce::String& preferredDeviceName)
{
    if (m_deviceManager == nullptr)
        return "No audio device manager";
    auto error = m_deviceManager->InitialiseOutputs (4, savedState, preferredDeviceName);
    if (error.isNotEmpty())
        error = m_deviceManager->InitialiseOutputs (2, nullptr, {});
    return error;
}

bool AudioEngine::RestoreAudioDevice()
{
    logLine ("Restoring audio device...");
    auto state = loadSavedState();
    if (m_deviceManager == nullptr)
        setDeviceManager (std::make_unique<TfAudioDeviceManager>());
    m_deviceManager->LoadOutputRouting();
    const auto error = InitialiseDevice (state.get(), {});
    if (error.isNotEmpty())
    {
        logLine ("Error restoring audio device");
        logLine (error);
        m_noAudioDevice = true;
        return false;
    }
    logLine ("    ...audio device restored");
    m_noAudioDevice = m_deviceManager->getCurrentAudioDevice() == nullptr;
    return ! m_noAudioDevice;
}

void AudioEngine::OnDeviceStopped()
{
    m_currentDevice = nullptr;
    m_currentDeviceName = {};
    m_noAudioDevice = true;
    m_listeners.call ([] (Listener& l) { l.OnAudioDeviceChanged (nullptr); });
}

void AudioEngine::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (m_deviceManager == nullptr)
        return;
    try
    {
        handleChange();
    }
    catch (const std::exception& e)
    {
        logLine ("Exception in audio device change callback: " + juce::String (e.what()));
        takeCurrentDevice();
    }
    catch (...)
    {
        logLine ("Unknown exception in audio device change callback");
        takeCurrentDevice();
    }
}

void AudioEngine::takeCurrentDevice()
{
    m_currentDevice = m_deviceManager->getCurrentAudioDevice();
    m_currentDeviceName = m_currentDevice != nullptr ? m_currentDevice->getName() : juce::String();
    m_noAudioDevice = m_currentDevice == nullptr;
}

void AudioEngine::handleChange()
{
    auto& dm = *m_deviceManager;
    juce::StringArray names;
    if (auto* type = dm.getCurrentDeviceTypeObject())
        names = type->getDeviceNames (false);
    else
        logLine ("Audio device change callback: no current device type");

    if (m_knownOutputDevices.isEmpty())
        m_knownOutputDevices = names;

    if (! m_noAudioDevice && names == m_knownOutputDevices && ! currentDeviceDiffers())
        return;

    if (names.size() > m_knownOutputDevices.size())
    {
        for (const auto& name : names)
        {
            if (m_knownOutputDevices.contains (name))
                continue;
            if (name.containsIgnoreCase ("headphone"))
            {
                dm.removeChangeListener (this);
                dm.InitialiseOutputs (2, nullptr, name);
                dm.addChangeListener (this);
                break;
            }
            auto saved = loadSavedState();
            const auto savedName = saved != nullptr ? saved->getStringAttribute ("audioOutputDeviceName") : juce::String();
            if (savedName == name)
            {
                logLine ("Reconnected saved audio device");
                RestoreAudioDevice();
                break;
            }
        }
    }
    m_knownOutputDevices = names;

    if (currentDeviceDiffers())
    {
        m_currentDevice = dm.getCurrentAudioDevice();
        if (m_currentDevice == nullptr)
        {
            dm.removeChangeListener (this);
            InitialiseDevice (nullptr, {});
            dm.addChangeListener (this);
            m_currentDevice = dm.getCurrentAudioDevice();
        }
        m_currentDeviceName = m_currentDevice != nullptr ? m_currentDevice->getName() : juce::String();
        logLine ("-- Audio Device change - new audio device: " + (m_currentDevice != nullptr ? m_currentDevice->getName() : juce::String ("None")));
        writeDeviceReport();
        m_listeners.call ([this] (Listener& l) { l.OnAudioDeviceChanged (m_currentDevice); });
    }
    m_noAudioDevice = m_currentDevice == nullptr;
}

bool AudioEngine::currentDeviceDiffers() const
{
    // A new device object can reuse the address of the one it replaced, so the
    // name is compared as well.
    auto* device = m_deviceManager->getCurrentAudioDevice();
    if (device != m_currentDevice)
        return true;
    return device != nullptr && device->getName() != m_currentDeviceName;
}

void AudioEngine::writeDeviceReport()
{
    auto& dm = *m_deviceManager;
    try
    {
        auto* type = dm.getCurrentDeviceTypeObject();
        logLine ("Current audio device type: " + (type != nullptr ? type->getTypeName() : juce::String ("<none>")));
        auto* device = dm.getCurrentAudioDevice();
        if (device == nullptr)
        {
            logLine ("No audio device open");
        }
        else
        {
            logLine (pad ("Current audio device:") + device->getName());
            logLine (pad ("Sample rate:") + juce::String (device->getCurrentSampleRate()) + " Hz");
            logLine (pad ("Output Latency:") + juce::String (device->getOutputLatencyInSamples()) + " samples");
            logLine (pad ("Input Latency:") + juce::String (device->getInputLatencyInSamples()) + " samples");
            logLine (pad ("Block size:") + juce::String (device->getCurrentBufferSizeSamples()) + " samples");
            logLine (pad ("Bit depth:") + juce::String (device->getCurrentBitDepth()));
            logLine (pad ("Input channel names:") + device->getInputChannelNames().joinIntoString (", "));
            logLine (pad ("Active input channels:") + ChannelMaskToString (device->getActiveInputChannels()));
            logLine (pad ("Output channel names:") + device->getOutputChannelNames().joinIntoString (", "));
            logLine (pad ("Active output channels:") + ChannelMaskToString (device->getActiveOutputChannels()));
        }
    }
    catch (...)
    {
        logLine ("ERROR: failed to output audio device info");
    }
    logLine ({});
}
