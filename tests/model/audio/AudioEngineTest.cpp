/*
 * Runs the audio engine and its device manager against an in-memory device type, so that start-up,
 * routing and hot-plugging can be checked without sound hardware. A test builds a manager through
 * managerWith, keeps a raw pointer to the fake type inside it and hands the manager to an engine.
 * It then changes the type's name list, calls the engine's change callback by hand, and reads the
 * outcome from the log, the listener and the current device. The last tests cover format lookup,
 * the platform's own device types and the processor's use of the routing.
 */
#include "support/TestAudioEngineHost.h"
#include "support/AudioTestSupport.h"

#include "audio/AudioEngine.h"
#include <gtest/gtest.h>

namespace
{
    // A device that opens without hardware and never calls back.
    class FakeDevice : public juce::AudioIODevice
    {
    public:
        // The type name has to match the one FakeType gives and the deviceType in the saved XML,
        // since JUCE pairs devices and settings with types by name.
        FakeDevice (const juce::String& deviceName) : juce::AudioIODevice (deviceName, "Fake") {}
        juce::StringArray getOutputChannelNames() override { return { "Out 1", "Out 2", "Out 3", "Out 4" }; }
        juce::StringArray getInputChannelNames() override { return {}; }
        juce::Array<double> getAvailableSampleRates() override { return { 44100.0 }; }
        juce::Array<int> getAvailableBufferSizes() override { return { 512 }; }
        int getDefaultBufferSize() override { return 512; }
        // An empty string means success to JUCE. The requested output mask is kept as given and
        // read back through getActiveOutputChannels, which is how a test sees what was opened.
        // Rate and buffer size are ignored, so they stay at 44100 and 512.
        juce::String open (const juce::BigInteger&, const juce::BigInteger& outputs, double, int) override
        {
            active = outputs;
            opened = true;
            return {};
        }
        void close() override { opened = false; }
        bool isOpen() override { return opened; }
        // The callback is dropped, so this device never pulls audio.
        void start (juce::AudioIODeviceCallback*) override { playing = true; }
        void stop() override { playing = false; }
        bool isPlaying() override { return playing; }
        juce::String getLastError() override { return {}; }
        int getCurrentBufferSizeSamples() override { return 512; }
        double getCurrentSampleRate() override { return 44100.0; }
        int getCurrentBitDepth() override { return 16; }
        juce::BigInteger getActiveOutputChannels() const override { return active; }
        juce::BigInteger getActiveInputChannels() const override { return {}; }
        int getOutputLatencyInSamples() override { return 256; }
        int getInputLatencyInSamples() override { return 0; }

    private:
        juce::BigInteger active;
        bool opened = false, playing = false;
    };

    // The name list stands for what is plugged in. Assigning names directly changes the answers at
    // once but tells nobody, so a test must then call the engine's change callback itself;
    // setDevices also notifies JUCE's listeners.
    class FakeType : public juce::AudioIODeviceType
    {
    public:
        explicit FakeType (juce::StringArray devices) : juce::AudioIODeviceType ("Fake"), names (std::move (devices)) {}
        void scanForDevices() override {}
        juce::StringArray getDeviceNames (bool wantInputNames) const override { return wantInputNames ? juce::StringArray() : names; }
        int getDefaultDeviceIndex (bool) const override { return 0; }
        // A device whose name has left the list gives -1, just as null does.
        int getIndexOfDevice (juce::AudioIODevice* d, bool) const override { return d != nullptr ? names.indexOf (d->getName()) : -1; }
        bool hasSeparateInputsAndOutputs() const override { return true; }
        juce::AudioIODevice* createDevice (const juce::String& out, const juce::String&) override
        {
            // A listed name opens that device, an empty name opens the first one, and an unlisted
            // name gives null. With only "Speakers" in the list, "USB Box" gives null and "" gives
            // Speakers. The caller owns the result.
            if (names.contains (out))
                return new FakeDevice (out);
            return names.isEmpty() || out.isNotEmpty() ? nullptr : new FakeDevice (names[0]);
        }
        void setDevices (juce::StringArray devices)
        {
            names = std::move (devices);
            callDeviceChangeListeners();
        }

        juce::StringArray names;
    };

    // Installs itself as the process-wide JUCE logger for as long as it lives. Tests declare it
    // before the engine so that it is destroyed after it, and lines logged during the engine's
    // teardown still reach a live object. The destructor sets no logger rather than the previous
    // one, so captures must not be nested.
    struct LogCapture : juce::Logger
    {
        LogCapture() { juce::Logger::setCurrentLogger (this); }
        ~LogCapture() override { juce::Logger::setCurrentLogger (nullptr); }
        void logMessage (const juce::String& m) override { lines.add (m); }
        juce::StringArray lines;
    };

    struct RecordingListener : AudioEngine::Listener
    {
        // Stores the name, not the pointer, because the device may be deleted before the test
        // looks at the list.
        void OnAudioDeviceChanged (juce::AudioIODevice* d) override { devices.push_back (d != nullptr ? d->getName() : "null"); }
        std::vector<juce::String> devices;
    };

    std::unique_ptr<TfAudioDeviceManager> managerWith (FakeType*& type, juce::StringArray devices,
                                                       juce::ValueTree audioSettings = {})
    {
        auto dm = std::make_unique<TfAudioDeviceManager> (audioSettings);
        auto t = std::make_unique<FakeType> (std::move (devices));
        // The manager owns the type, so this pointer has to be taken before the move and is valid
        // only while the manager lives. JUCE creates the platform's own types only when its list
        // is empty; adding the fake first keeps real hardware out.
        type = t.get();
        dm->addAudioDeviceType (std::move (t));
        return dm;
    }
}

TEST (AudioEngineHelpers, MasksAndQualityDefaults)
{
    juce::BigInteger mask;
    EXPECT_EQ (ChannelMaskToString (mask), "");
    mask.setBit (0);
    mask.setBit (2);
    mask.setBit (3);
    EXPECT_EQ (ChannelMaskToString (mask), "0, 2, 3");

    struct Case { const char* ext; int index; };
    // Letter case and a leading dot make no difference: ".FLAC" and "flac" both give 5. An empty
    // extension falls back to 0.
    for (auto c : { Case { ".FLAC", 5 }, Case { "flac", 5 }, Case { "wav", 0 }, Case { ".mp3", 0 }, Case { "Ogg", 9 }, Case { "", 0 } })
        EXPECT_EQ (getDefaultQualityIndexForFormat (c.ext), c.index) << c.ext;
}

TEST (TfAudioDeviceManager, RoutingMasksBecomeIndexListsAndAreStored)
{
    FakeType* type = nullptr;
    juce::ValueTree settings ("AudioSettings");
    // Masks are stored as hexadecimal text: "c" is binary 1100, outputs 2 and 3, and "1" is output
    // 0.
    settings.setProperty ("mainOutChannels", "c", nullptr);
    settings.setProperty ("metroOutChannels", "1", nullptr);
    auto dm = managerWith (type, { "Speakers" }, settings);
    ASSERT_EQ (dm->InitialiseOutputs (4, nullptr, {}), "");

    dm->LoadOutputRouting();
    EXPECT_EQ (dm->mainOutChannels.toString (16), "c");
    EXPECT_TRUE (dm->metroOutChannels.isZero()); // not applied at load
    // Indices are positions among the active channels, not hardware output numbers. With only
    // outputs 2 and 3 open, they become 0 and 1.
    EXPECT_EQ (dm->mainOutIndices, (std::vector<int> { 0, 1 }));

    dm->metroOutChannels.setBit (0);
    dm->metroOutChannels.setBit (2); // also a main channel: the song wins
    dm->SetOutputRouting (false);
    // Output 2 is claimed by both masks and goes to the song, leaving the metronome output 0. The
    // active set is then 0, 2, 3, so output 0 has position 0, and outputs 2 and 3 have positions 1
    // and 2. The stored metronome mask is the reduced one, "1" rather than "5".
    EXPECT_EQ (dm->metroOutIndices, (std::vector<int> { 0 }));
    EXPECT_EQ (dm->mainOutIndices, (std::vector<int> { 1, 2 }));
    EXPECT_EQ (settings["metroOutChannels"].toString(), "1");
    EXPECT_EQ (settings["mainOutChannels"].toString(), "c");
    EXPECT_EQ (ChannelMaskToString (dm->getCurrentAudioDevice()->getActiveOutputChannels()), "0, 2, 3");
}

TEST (AudioEngine, NoDeviceGivesTheErrorPathAndRestoreReportsFailure)
{
    LogCapture log;
    AudioEngine engine { nothingSavedEngineHost() };
    FakeType* type = nullptr;
    engine.setDeviceManager (managerWith (type, {}));
    const auto error = engine.OpenDeviceAtStartup();
    EXPECT_TRUE (engine.hasNoAudioDevice());
    EXPECT_TRUE (log.lines.contains ("Initializing audio device..."));
    EXPECT_TRUE (log.lines.contains ("    ...audio device initialized"));
    // Whether an error text comes back is left open, but if one does, the log has to show it. The
    // two start-up lines are expected in either case.
    if (error.isNotEmpty())
    {
        EXPECT_TRUE (log.lines.contains ("Error initializing audio device"));
    }
    EXPECT_FALSE (engine.RestoreAudioDevice());
    EXPECT_TRUE (engine.hasNoAudioDevice());
}

TEST (AudioEngine, FollowsPluggedAndUnpluggedDevices)
{
    LogCapture log;
    TestAudioEngineHost host;
    AudioEngine engine { host };
    RecordingListener listener;
    engine.addListener (&listener);
    FakeType* type = nullptr;
    engine.setDeviceManager (managerWith (type, { "Speakers" }));
    auto saved = std::make_shared<juce::String> ("<DEVICESETUP deviceType=\"Fake\" audioOutputDeviceName=\"USB Box\"/>");
    // The lambda holds its own share of the text and parses it afresh on each call, so every
    // restore gets a new XML element.
    host.saved = [saved] { return juce::parseXML (*saved); };

    ASSERT_EQ (engine.OpenDeviceAtStartup(), ""); // saved device missing: the default opens
    ASSERT_NE (engine.getDeviceManager()->getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (engine.getDeviceManager()->getCurrentAudioDevice()->getName(), "Speakers");
    // The callback is called directly instead of waiting for a posted change message, so its
    // effects can be checked on the next line. The null source shows that the engine does not
    // depend on who sent the change.
    engine.changeListenerCallback (nullptr);
    EXPECT_EQ (listener.devices, (std::vector<juce::String> { "Speakers" }));
    EXPECT_TRUE (log.lines.contains ("-- Audio Device change - new audio device: Speakers"));
    EXPECT_TRUE (log.lines.contains ("Current audio device:   Speakers"));
    EXPECT_TRUE (log.lines.contains ("Sample rate:            44100 Hz"));

    // Nothing changed: nothing written, nobody told.
    log.lines.clear();
    // The engine has to remember the device it last reported; otherwise every change message would
    // repeat the log and the listener call.
    engine.changeListenerCallback (nullptr);
    EXPECT_TRUE (log.lines.isEmpty());
    EXPECT_EQ (listener.devices.size(), 1u);

    // The saved device comes back.
    type->names = { "Speakers", "USB Box" };
    engine.changeListenerCallback (nullptr);
    EXPECT_TRUE (log.lines.contains ("Reconnected saved audio device"));
    EXPECT_TRUE (log.lines.contains ("    ...audio device restored"));
    EXPECT_EQ (engine.getDeviceManager()->getCurrentAudioDevice()->getName(), "USB Box") << log.lines.joinIntoString ("\n");
    EXPECT_EQ (listener.devices.back(), "USB Box");

    // Headphones plugged in: two outputs on them, the saved state not consulted.
    type->names = { "Speakers", "USB Box", "External Headphones" };
    // The saved setup still names "USB Box", which is still listed and open, yet the newly arrived
    // headphones win.
    engine.changeListenerCallback (nullptr);
    EXPECT_EQ (engine.getDeviceManager()->getCurrentAudioDevice()->getName(), "External Headphones");
    EXPECT_EQ (engine.getDeviceManager()->getCurrentAudioDevice()->getActiveOutputChannels().countNumberOfSetBits(), 2);

    // Everything unplugged: no device, listeners told, no crash.
    type->names = {};
    // Emptying the list does not close the device that is already open, so it is closed here to
    // leave the manager with none.
    engine.getDeviceManager()->closeAudioDevice();
    engine.changeListenerCallback (nullptr);
    EXPECT_EQ (listener.devices.back(), "null");
    EXPECT_TRUE (engine.hasNoAudioDevice());
    EXPECT_TRUE (log.lines.contains ("-- Audio Device change - new audio device: None"));
    // The listener is declared after the engine and is destroyed first, so it must be removed
    // before the engine is left with a dangling pointer.
    engine.removeListener (&listener);
}

TEST (AudioEngine, FindsFormatsByExtension)
{
    AudioEngine engine { nothingSavedEngineHost() };
    EXPECT_EQ (AudioEngine::getInstance(), &engine);
    struct Case { const char* name; bool found; };
    // The test creates none of these files, so the match rests on the extension alone, whatever
    // its case.
    for (auto c : { Case { "a.wav", true }, Case { "a.FLAC", true }, Case { "a.ogg", true }, Case { "a.mogg", true },
                    Case { "a.mp3", true }, Case { "a.aiff", true }, Case { "a.xyz", false } })
        EXPECT_EQ (engine.findFormatForFile (juce::File ("/tmp/" + juce::String (c.name))) != nullptr, c.found) << c.name;
}

TEST (AudioEngine, RealDeviceTypesOpenOrReportWithoutCrashing)
{
    // ALSA finds no sound card here; JACK is there only while the test script runs its server.
    LogCapture log;
    AudioEngine engine { nothingSavedEngineHost() };
    engine.OpenDeviceAtStartup();
    // No manager was set, so this is the engine's own, with the platform's device types.
    auto* dm = engine.getDeviceManager();
    ASSERT_NE (dm, nullptr);
    juce::StringArray types;
    for (auto* t : dm->getAvailableDeviceTypes())
        types.add (t->getTypeName());
    EXPECT_TRUE (types.contains ("ALSA"));
    EXPECT_TRUE (types.contains ("JACK"));
    // Whether a device opens depends on the machine, so the expected value comes from the manager
    // instead of being fixed.
    EXPECT_EQ (engine.hasNoAudioDevice(), dm->getCurrentAudioDevice() == nullptr);
    EXPECT_EQ (engine.RestoreAudioDevice(), dm->getCurrentAudioDevice() != nullptr);
}

// The processor takes the engine's output routing each time it starts.
TEST (DspProcessor, TakesItsOutputRoutingFromTheEngineAtEachStart)
{
    AudioEngine engine { nothingSavedEngineHost() };
    engine.setDeviceManager (std::make_unique<TfAudioDeviceManager> (juce::ValueTree()));
    // The routing is set by hand, with no device opened: song left goes to output 2 and song right
    // to output 3.
    engine.getDeviceManager()->mainOutIndices = { 2, 3 };
    engine.getDeviceManager()->metroOutIndices = {};

    auto stretcher = std::make_unique<audiotest::PassThroughStretcher>();
    DspProcessor processor (engine, std::move (stretcher));
    EXPECT_EQ (processor.getOutputLatency(), 480);  // no device yet

    const std::vector<audiotest::TimedCommand> startPlaying {
        { 0, DspCommand::makeSource (audiotest::SignalSource::constant (0.5f, 0.25f, 1 << 20)) },
        { 0, audiotest::value (DspCommand::PlayState, 1.0f) } };
    auto out = audiotest::renderOffline (processor, 4, 512, startPlaying, 4);
    // Outputs 0 and 1 are in neither index list and must stay silent for the whole render.
    EXPECT_EQ (out.getMagnitude (0, 0, out.getNumSamples()), 0.0f);
    EXPECT_EQ (out.getMagnitude (1, 0, out.getNumSamples()), 0.0f);
    EXPECT_FLOAT_EQ (out.getSample (2, 100), 0.5f);
    EXPECT_FLOAT_EQ (out.getSample (3, 100), 0.25f);
    // Peak levels are indexed by song channel, not by device output: level 0 is what went to
    // output 2.
    EXPECT_FLOAT_EQ (processor.getPeakLevel (0), 0.5f);  // the meters follow the song outputs
    EXPECT_FLOAT_EQ (processor.getPeakLevel (1), 0.25f);
}
