/*
 * Keeps an audio output device open, follows changes to it and tells the listeners which device is
 * in use. Change messages from the device manager pass through changeListenerCallback to
 * handleChange, which compares the open device with a remembered pointer and name, and hands a
 * device that died to deviceWentAway. When no replacement opens there, a timer runs
 * lookForLostDevice until a device is open again. Restoring a device does not update the
 * remembered one itself; the change handling does that and notifies the listeners. The device
 * manager must be set before a change can be handled, and startup and restore create one if
 * needed.
 */
#include "audio/AudioEngine.h"
#include "audio/Mp3EncoderAudioFormat.h"
#include "core/LogLine.h"
#include "core/UserPrompt.h"

#include <atomic>

namespace
{
    // Does not own the engine. It is atomic so that getInstance can read it from another thread,
    // and it is null when no engine is registered.
    std::atomic<AudioEngine*> currentEngine { nullptr };

    // Pads labels to 24 columns so the report's values line up: "Sample rate:" has 12 characters
    // and gets 12 spaces. A longer label is not cut.
    juce::String pad (const juce::String& label) { return label.paddedRight (' ', 24); }
}

AudioEngine::AudioEngine (Host& h) : host (h)
{
    m_formatManager.registerBasicFormats();
    currentEngine.store (this);
    becomeInstance();
    reconnectTimer.callback = [this] { lookForLostDevice(); };
}

AudioEngine::~AudioEngine()
{
    // The timer goes first because its callback uses this engine.
    reconnectTimer.stopTimer();
    AudioEngine* me = this;
    // Clears the pointer only if it still names this engine, so a newer engine that has registered
    // itself stays current. A failed exchange overwrites its first argument, hence the local copy.
    currentEngine.compare_exchange_strong (me, nullptr);
    if (m_deviceManager != nullptr)
    {
        // Detached before closing, so that the close cannot bring a change callback into an engine
        // being destroyed.
        m_deviceManager->removeChangeListener (this);
        m_deviceManager->closeAudioDevice();
    }
    deleteMp3EncoderFormat();
}

AudioEngine* AudioEngine::getInstance() noexcept
{
    return currentEngine.load();
}

// Without a device manager this returns false and leaves both vectors as they were; otherwise
// their contents are replaced.
bool AudioEngine::getOutputRouting (std::vector<int>& mainOutputs, std::vector<int>& metronomeOutputs) const
{
    if (m_deviceManager == nullptr)
        return false;
    mainOutputs = m_deviceManager->mainOutIndices;
    metronomeOutputs = m_deviceManager->metroOutIndices;
    return true;
}

// The engine listens to exactly the manager it holds: the old one is detached before the move
// destroys it. Null is accepted and leaves the engine without a manager.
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
    // A .mogg file is looked up as Ogg, whatever its case: "song.MOGG" gives ".ogg". The choice
    // rests on the extension alone, and the file is not opened.
    if (ext.equalsIgnoreCase (".mogg"))
        ext = ".ogg";
    return formats.findFormatForFileExtension (ext);
}

std::unique_ptr<juce::XmlElement> AudioEngine::loadSavedState() const
{
    return host.readSavedDeviceState();
}

// Returns the error text, empty on success. An empty result does not prove that there is a device,
// so callers need m_noAudioDevice for that. The routing is loaded before the device is opened.
juce::String AudioEngine::OpenDeviceAtStartup()
{
    auto savedState = loadSavedState();
    if (m_deviceManager == nullptr)
        setDeviceManager (std::make_unique<TfAudioDeviceManager> (host.audioSettingsTree()));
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
    m_noAudioDevice = error.isNotEmpty() || openDevice() == nullptr;
    return error;
}

juce::String AudioEngine::InitialiseDevice (const juce::XmlElement* savedState, const juce::String& preferredDeviceName)
{
    if (m_deviceManager == nullptr)
        return "No audio device manager";
    auto error = m_deviceManager->InitialiseOutputs (4, savedState, preferredDeviceName);
    // The fallback asks for 2 outputs instead of 4 and drops both the saved state and the
    // preferred name, so a stale setting cannot block it too. The error returned is then that of
    // the second attempt.
    if (error.isNotEmpty())
        error = m_deviceManager->InitialiseOutputs (2, nullptr, {});
    return error;
}

// True only if a device is really open afterwards. The listener stays attached while the device is
// opened, so the resulting change message lets handleChange take over the new device and notify
// the listeners.
bool AudioEngine::RestoreAudioDevice()
{
    logLine ("Restoring audio device...");
    auto state = loadSavedState();
    if (m_deviceManager == nullptr)
        setDeviceManager (std::make_unique<TfAudioDeviceManager> (host.audioSettingsTree()));
    m_deviceManager->LoadOutputRouting();
    // A device whose server went away would be reopened as it is, and fail.
    dropDeadDevice();
    const auto error = InitialiseDevice (state.get(), {});
    if (error.isNotEmpty())
    {
        logLine ("Error restoring audio device");
        logLine (error);
        m_noAudioDevice = true;
        return false;
    }
    logLine ("    ...audio device restored");
    m_noAudioDevice = openDevice() == nullptr;
    return ! m_noAudioDevice;
}

void AudioEngine::OnDeviceStopped()
{
    // stopped() changes state and calls listeners, so it runs on the message thread: at once if
    // already there, otherwise posted.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        stopped();
        return;
    }
    // The posted call may run after the engine is gone. The weak token then fails to lock and
    // nothing is called.
    std::weak_ptr<AudioEngine*> token = self;
    juce::MessageManager::callAsync ([token]
    {
        if (auto engine = token.lock())
            (*engine)->stopped();
    });
}

void AudioEngine::stopped()
{
    // With the remembered device cleared, a device that is open at the next change message counts
    // as different and is announced again.
    m_currentDevice = nullptr;
    m_currentDeviceName = {};
    m_noAudioDevice = true;
    m_listeners.call ([] (Listener& l) { l.OnAudioDeviceChanged (nullptr); });
}

void AudioEngine::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (m_deviceManager == nullptr)
        return;
    // Exceptions end here instead of passing into the message dispatch. The remembered device is
    // then brought back in line with the manager, without notifying listeners.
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
    m_currentDevice = openDevice();
    m_currentDeviceName = m_currentDevice != nullptr ? m_currentDevice->getName() : juce::String();
    m_noAudioDevice = m_currentDevice == nullptr;
}

// The manager can still hold a device that has closed, so having one is not enough: a closed
// device counts as none.
juce::AudioIODevice* AudioEngine::openDevice() const
{
    auto* device = m_deviceManager != nullptr ? m_deviceManager->getCurrentAudioDevice() : nullptr;
    return device != nullptr && device->isOpen() ? device : nullptr;
}

bool AudioEngine::hasOpenDevice() const
{
    return openDevice() != nullptr;
}

// True for a device that is held but closed although its set-up asks for channels. With outputs 0
// and 1 enabled and the device closed it is dead; with both channel masks empty it is not.
bool AudioEngine::holdsDeadDevice() const
{
    auto* device = m_deviceManager != nullptr ? m_deviceManager->getCurrentAudioDevice() : nullptr;
    if (device == nullptr || device->isOpen())
        return false;
    // A set-up without any channel leaves its device unopened on purpose.
    const auto setup = m_deviceManager->getAudioDeviceSetup();
    return ! (setup.outputChannels.isZero() && setup.inputChannels.isZero());
}

void AudioEngine::dropDeadDevice()
{
    if (! holdsDeadDevice())
        return;
    // Detached during the close, so this deliberate step is not itself handled as a device change.
    m_deviceManager->removeChangeListener (this);
    m_deviceManager->closeAudioDevice();
    m_deviceManager->addChangeListener (this);
}

juce::StringArray AudioEngine::scanOutputDevices()
{
    auto* type = m_deviceManager != nullptr ? m_deviceManager->getCurrentDeviceTypeObject() : nullptr;
    if (type == nullptr)
        return {};
    // Scans afresh, since the names would otherwise be those of the last scan. The false below
    // asks for outputs rather than inputs.
    type->scanForDevices();
    return type->getDeviceNames (false);
}

// Needs a device manager, and a name that does not live in the device, which is destroyed on the
// way. If the default device opens, listeners get it and no reconnecting starts; otherwise they
// get null and the timer is started.
void AudioEngine::deviceWentAway (const juce::String& name)
{
    auto& dm = *m_deviceManager;
    logLine ("-- Audio device lost: " + name);
    // The closed device is let go, and the default device tried in its place.
    dm.removeChangeListener (this);
    dm.closeAudioDevice();
    InitialiseDevice (nullptr, {});
    dm.addChangeListener (this);
    m_currentDevice = openDevice();
    m_currentDeviceName = m_currentDevice != nullptr ? m_currentDevice->getName() : juce::String();
    m_noAudioDevice = m_currentDevice == nullptr;
    logLine ("-- Audio Device change - new audio device: " + (m_currentDevice != nullptr ? m_currentDeviceName : juce::String ("None")));
    writeDeviceReport();
    m_listeners.call ([this] (Listener& l) { l.OnAudioDeviceChanged (m_currentDevice); });
    if (m_currentDevice != nullptr)
        return;

    // Two baselines from one scan: the timer compares against the first, handleChange against the
    // second.
    m_devicesWhenLost = scanOutputDevices();
    m_knownOutputDevices = m_devicesWhenLost;
    // The name stays set until a device is back, so further failed attempts during the same loss
    // do not show the message again.
    if (m_lostDeviceName.isEmpty())
    {
        m_lostDeviceName = name;
        UserPrompt::get().showMessageAsync ("Audio device was lost",
                                            "The audio device \"" + name + "\" stopped: its audio server quit or it was "
                                            "disconnected.\n\nTune Forge reconnects when it comes back. Press Play to "
                                            "try again now.",
                                            UserPrompt::Icon::warning);
    }
    reconnectTimer.startTimer (reconnectIntervalMs);
}

void AudioEngine::lookForLostDevice()
{
    if (m_deviceManager == nullptr || m_lostDeviceName.isEmpty() || openDevice() != nullptr)
    {
        // Reopened meanwhile (Play, the settings): the change callback reports it.
        reconnectTimer.stopTimer();
        return;
    }
    // Only a change in the device list is worth an attempt: a failed one
    // would otherwise be repeated every time.
    const auto names = scanOutputDevices();
    // An empty list is stored too, which lets the same device be noticed on return: with [X]
    // stored, a scan giving [] stores [], and the next giving [X] differs from it and triggers an
    // attempt.
    if (names.isEmpty() || names == m_devicesWhenLost)
    {
        m_devicesWhenLost = names;
        return;
    }
    m_devicesWhenLost = names;
    logLine ("Audio devices changed while the device was lost: reconnecting");
    RestoreAudioDevice();
}

void AudioEngine::handleChange()
{
    auto& dm = *m_deviceManager;
    // A device whose server went away stays held, closed: it is gone.
    if (holdsDeadDevice())
    {
        const auto name = dm.getCurrentAudioDevice()->getName();   // a copy: the device goes now
        deviceWentAway (name);
        return;
    }

    juce::StringArray names;
    if (auto* type = dm.getCurrentDeviceTypeObject())
        names = type->getDeviceNames (false);
    else
        logLine ("Audio device change callback: no current device type");

    // The first list seen becomes the baseline, so devices present from the start are not taken
    // for new arrivals.
    if (m_knownOutputDevices.isEmpty())
        m_knownOutputDevices = names;

    // Nothing to do when a device is in use, the list is the same and the device is the remembered
    // one. Without a device the work goes on even if the list is unchanged, so that one opened
    // meanwhile is picked up.
    if (! m_noAudioDevice && names == m_knownOutputDevices && ! currentDeviceDiffers())
        return;

    // New names are looked for when the list has grown. From [Speakers] to [Speakers, USB
    // Headphones], the second is opened at once by its name; a new device without "headphone" in
    // its name is taken if it is the saved one. The first match ends the search.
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
        m_currentDevice = openDevice();
        // Nothing is open, so the default device gets one attempt, with the listener detached to
        // keep it from causing another change message. Listeners are told the outcome even if it
        // is null.
        if (m_currentDevice == nullptr)
        {
            dm.removeChangeListener (this);
            InitialiseDevice (nullptr, {});
            dm.addChangeListener (this);
            m_currentDevice = openDevice();
        }
        m_currentDeviceName = m_currentDevice != nullptr ? m_currentDevice->getName() : juce::String();
        logLine ("-- Audio Device change - new audio device: " + (m_currentDevice != nullptr ? m_currentDevice->getName() : juce::String ("None")));
        writeDeviceReport();
        m_listeners.call ([this] (Listener& l) { l.OnAudioDeviceChanged (m_currentDevice); });
    }
    m_noAudioDevice = m_currentDevice == nullptr;
    // Ends the loss: clearing the name lets a later loss show its message again, and the timer is
    // no longer needed.
    if (m_currentDevice != nullptr && m_lostDeviceName.isNotEmpty())
    {
        logLine ("Audio device reconnected: " + m_currentDeviceName);
        m_lostDeviceName = {};
        reconnectTimer.stopTimer();
    }
}

bool AudioEngine::currentDeviceDiffers() const
{
    // A new device object can reuse the address of the one it replaced, so the
    // name is compared as well.
    auto* device = openDevice();
    if (device != m_currentDevice)
        return true;
    return device != nullptr && device->getName() != m_currentDeviceName;
}

// Runs before the listeners are notified, so a driver query that throws is caught here and cannot
// keep them from hearing of the change.
void AudioEngine::writeDeviceReport()
{
    auto& dm = *m_deviceManager;
    try
    {
        auto* type = dm.getCurrentDeviceTypeObject();
        logLine ("Current audio device type: " + (type != nullptr ? type->getTypeName() : juce::String ("<none>")));
        auto* device = openDevice();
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
