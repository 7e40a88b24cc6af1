// The device page against fake device types: channel pairs and their guard,
// buffer sizes, the no-device entry, the reset fall-backs, the piano's MIDI
// input list; and the page on the JACK dummy server.
#include "FakeAudioDevices.h"
#include "support/TestAudioEngineHost.h"
#include "support/TestModelNeighbours.h"
#include "audio/AudioEngine.h"
#include "audio/TfAudioDeviceManager.h"
#include "core/DataModelStore.h"
#include "core/Identifiers.h"
#include "music/PianoBarDataModel.h"
#include "settings/myAudioDeviceSelectorComponent.h"
#include "settings/myAudioDeviceSettingsPanel.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

using Panel = myAudioDeviceSettingsPanel;
using MidiList = myAudioDeviceSelectorComponent::PianoBarMidiInputSelectorComponentListBox;

namespace
{
    // Collects what is logged during its lifetime. It installs itself as JUCE's one global logger
    // and leaves none installed when it ends, so two must not overlap: the end of the inner one
    // would silence the outer.
    class LogCapture : public juce::Logger
    {
    public:
        LogCapture() { juce::Logger::setCurrentLogger (this); }
        ~LogCapture() override { juce::Logger::setCurrentLogger (nullptr); }
        void logMessage (const juce::String& message) override { lines.add (message); }
        juce::StringArray lines;
    };

    // Gives "Out 1 ", "Out 2 " and so on, counted from 1. The space at the end is deliberate: row
    // names are expected without it, as in "Out 1 + 2".
    juce::StringArray channelNames (int n)
    {
        juce::StringArray names;
        for (int i = 1; i <= n; ++i)
            names.add ("Out " + juce::String (i) + " ");
        return names;
    }
}

// Fixture for the page on fake devices. The usual order is to describe the devices in
// fakeaudio::devices(), call openEngine(), then openPage(). That map is shared by the whole
// process, so it is reset before and after each test; a test starts with one device, "Desk", with
// default properties.
class DevicePageTest : public MessageLoopTest
{
protected:
    void SetUp() override
    {
        fakeaudio::devices().clear();
        fakeaudio::devices()["Desk"] = {};
        // The lambda reads `midiInputs` on every call, so a test can change the inputs after the
        // page is open and have the page refresh itself.
        MidiList::availableDevices() = [this] { return midiInputs; };
    }

    void TearDown() override
    {
        // The page works on the engine's device manager by reference, so it must be destroyed
        // before the engine. The MIDI source is put back because the replacement captures this
        // fixture.
        page.reset();
        engine.reset();
        MidiList::availableDevices() = [] { return juce::MidiInput::getAvailableDevices(); };
        fakeaudio::devices().clear();
    }

    // An engine whose manager knows only the given fake types, opened on "Desk".
    TfAudioDeviceManager& openEngine (std::vector<std::pair<juce::String, bool>> types = { { "Fake", true } })
    {
        // Assigning here destroys the previous engine and its manager. A test that calls
        // openEngine() twice therefore has to reset the page first.
        engine = std::make_unique<AudioEngine> (nothingSavedEngineHost());
        auto manager = std::make_unique<TfAudioDeviceManager> (juce::ValueTree());
        for (auto& [name, separate] : types)
            manager->addAudioDeviceType (std::make_unique<fakeaudio::Type> (name, separate));
        // The first type in the list becomes the current one, so `types` must not be empty.
        manager->setCurrentAudioDeviceType (types.front().first, true);
        engine->setDeviceManager (std::move (manager));
        // The engine owns the manager from here on and the moved-from pointer is null, so the
        // reference is fetched from the engine. It is valid until the engine is replaced.
        auto& dm = *engine->getDeviceManager();
        // An empty string means success. EXPECT is used since googletest's ASSERT macros cannot be
        // used in a function that returns a value.
        EXPECT_EQ (dm.InitialiseOutputs (2, nullptr, {}), "");
        // The mask has one bit per output channel: 3 is bits 0 and 1, the first stereo pair.
        dm.mainOutChannels = 3;
        dm.UpdateOutputIndices();
        return dm;
    }

    // Needs openEngine() or another engine with a device manager first. The returned reference
    // dies with page.reset().
    myAudioDeviceSelectorComponent& openPage (int maxOutputs = 4, int width = 500, int height = 450)
    {
        page = std::make_unique<myAudioDeviceSelectorComponent> (*engine->getDeviceManager(), maxOutputs, piano);
        page->setSize (width, height);
        return *page;
    }

    // Looks the panel up on every call because the page can replace it, as it does when another
    // device type is chosen. Keep no reference across such a step.
    Panel& panel() { return *page->getSettingsPanel(); }

    // Has to come before `piano`, which is built from it. A ValueTree is a shared handle, so tests
    // set the piano's properties here and read back what the page wrote.
    juce::ValueTree pianoSettings { IDs::PianoBar };
    TestPianoBarModel piano { pianoSettings };
    juce::Array<juce::MidiDeviceInfo> midiInputs;
    std::unique_ptr<AudioEngine> engine;
    std::unique_ptr<myAudioDeviceSelectorComponent> page;
};

TEST (ChannelPairNames, SplitOnlyAtASpace)
{
    // The shared beginning is dropped from the second name, but only up to a space. "Input 11" and
    // "Input 12" have "Input 1" in common, yet the result is "11 + 12", not "1 + 2". Case does not
    // count ("out" matches "OUT"), blanks at the end go, and names sharing no word are joined
    // whole.
    const struct { const char* a; const char* b; const char* name; } cases[] = {
        { "Output 1", "Output 2", "Output 1 + 2" },
        { "Input 11", "Input 12", "Input 11 + 12" },
        { "Left", "Right", "Left + Right" },
        { "out 3 ", "OUT 4", "out 3 + 4" },
        { "Front L", "Front R", "Front L + R" },
    };
    for (auto& c : cases)
        EXPECT_EQ (Panel::ChannelSelectorListBox::getNameForChannelPair (c.a, c.b), juce::String (c.name)) << c.a;
}

TEST (BufferSizeText, LatencyAtTheDeviceRate)
{
    // Latency is samples divided by rate: 256 / 44100 gives 5.8 ms. With a rate of 0 the text must
    // not divide by zero; the expected 5.3 ms is 256 / 48000.
    EXPECT_EQ (Panel::bufferSizeText (256, 44100.0), "256 samples (5.8 ms)");
    EXPECT_EQ (Panel::bufferSizeText (256, 0.0), "256 samples (5.3 ms)");
    EXPECT_EQ (Panel::bufferSizeText (1024, 48000.0), "1024 samples (21.3 ms)");
}

TEST_F (DevicePageTest, ChannelRowsNameEveryPairAndShowTwoToFourRows)
{
    // An odd last channel gets a row of its own. Heights are 22 per row plus 2: one row still
    // takes the two-row minimum, 2 * 22 + 2 = 46, and four rows take 4 * 22 + 2 = 90.
    const struct { int channels; juce::StringArray rows; int bestHeight; } cases[] = {
        { 2, { "Out 1 + 2" }, 46 },
        { 3, { "Out 1 + 2", "Out 3" }, 46 },
        { 8, { "Out 1 + 2", "Out 3 + 4", "Out 5 + 6", "Out 7 + 8" }, 90 },
    };
    for (auto& c : cases)
    {
        fakeaudio::devices()["Desk"].outputNames = channelNames (c.channels);
        openEngine();
        openPage();
        auto* list = panel().getOutputChannelList();
        ASSERT_NE (list, nullptr);
        EXPECT_EQ (list->getRowNames(), c.rows) << c.channels;
        EXPECT_EQ (list->getBestHeight (100), c.bestHeight) << c.channels;
        // The next round replaces the engine, so the page that refers to it has to go now.
        page.reset();
    }

    fakeaudio::devices()["Desk"].outputNames = channelNames (256);
    openEngine();
    openPage();
    // 256 channels make 128 pairs, but the list stays at the height of four rows.
    EXPECT_EQ (panel().getOutputChannelList()->getRowNames().size(), 128);
    EXPECT_EQ (panel().getOutputChannelList()->getHeight(), 90);
}

TEST_F (DevicePageTest, AClickMakesItsPairTheOnlyOutputAndTheLastPairStays)
{
    fakeaudio::devices()["Desk"].outputNames = channelNames (4);
    auto& dm = openEngine();
    openPage();
    auto& list = *panel().getOutputChannelList();
    // Installed after the page is open, so that only lines caused by the clicks are captured.
    LogCapture log;

    // The only enabled pair cannot be switched off.
    list.flipEnablement (0);
    // Without this guard a click could leave the program with no output at all. A refused click
    // must not log anything either.
    EXPECT_EQ (dm.mainOutChannels, juce::BigInteger (3));
    EXPECT_TRUE (log.lines.isEmpty());

    list.flipEnablement (1);
    // Row r stands for bits 2r and 2r + 1, so row 1 is bits 2 and 3: 4 + 8 = 12. The first pair's
    // 3 is gone, since a click replaces the mask instead of adding to it.
    EXPECT_EQ (dm.mainOutChannels, juce::BigInteger (12));
    EXPECT_TRUE (log.lines.contains (" updatedChans: 11"));
    EXPECT_FALSE (list.isRowEnabled (0));
    EXPECT_TRUE (list.isRowEnabled (1));
    // The choice has to reach the device setup too, not just the stored mask.
    EXPECT_TRUE (dm.getAudioDeviceSetup().outputChannels[2]);

    // Both pairs on: a click on either leaves only that one.
    dm.mainOutChannels = 15;
    list.flipEnablement (0);
    EXPECT_EQ (dm.mainOutChannels, juce::BigInteger (3));

    // A stored mask beyond the device's channels ticks nothing; the first click fixes it.
    juce::BigInteger far;
    // Bit 40 is far outside the four channels of this device, as a mask made for a larger one
    // could be.
    far.setBit (40);
    dm.mainOutChannels = far;
    EXPECT_FALSE (list.isRowEnabled (0) || list.isRowEnabled (1));
    list.flipEnablement (1);
    EXPECT_EQ (dm.mainOutChannels, juce::BigInteger (12));

    // Four channels give rows 0 and 1, so row 7 has to be ignored and the mask left alone.
    list.flipEnablement (7); // past the last row
    EXPECT_EQ (dm.mainOutChannels, juce::BigInteger (12));
}

TEST_F (DevicePageTest, BufferSizesListTheirLatencyAndApplyTheChoice)
{
    auto& dm = openEngine();
    openPage();
    auto* box = panel().getBufferSizeBox();
    ASSERT_NE (box, nullptr);
    ASSERT_EQ (box->getNumItems(), 3);
    EXPECT_EQ (box->getItemText (1), "256 samples (5.8 ms)");
    // The item ids are the buffer sizes themselves, so 512 selects 512 samples. Synchronous
    // notification applies the choice before the next line reads the device.
    box->setSelectedId (512, juce::sendNotificationSync);
    EXPECT_EQ (dm.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 512);
    // The box is fetched again instead of reusing `box`, because the pointer need not outlive a
    // change of device settings.
    EXPECT_EQ (panel().getBufferSizeBox()->getSelectedId(), 512);
}

TEST_F (DevicePageTest, OutputBoxListsTheDevicesAndTheNoDeviceEntry)
{
    fakeaudio::devices()["Studio"] = {};
    fakeaudio::devices()["Studio"].outputNames = channelNames (4);
    auto& dm = openEngine();
    openPage();
    auto* box = panel().getOutputDeviceBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (panel().getOutputDeviceLabel()->getText(), "Output:");
    // Two devices plus the no-device entry. Devices have ids from 1 in name order, here "Desk" 1
    // and "Studio" 2, while the no-device entry has id -1.
    ASSERT_EQ (box->getNumItems(), 3);
    EXPECT_EQ (box->getItemText (2), "<< none >>");
    EXPECT_EQ (box->getText(), "Desk");

    box->setSelectedId (2, juce::sendNotificationSync);
    ASSERT_NE (dm.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (dm.getCurrentAudioDevice()->getName(), "Studio");
    // The routing survives the change of device.
    EXPECT_TRUE (dm.getAudioDeviceSetup().outputChannels[0]);

    // Choosing no device has to close the current one and clear its name in the setup, not merely
    // change the text in the box.
    box->setSelectedId (-1, juce::sendNotificationSync);
    EXPECT_EQ (dm.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (dm.getAudioDeviceSetup().outputDeviceName, "");
    // The panel catches up with the closed device later, through the message loop, so the controls
    // are checked after the buffer size box has gone.
    runUntil ([&] { return panel().getBufferSizeBox() == nullptr; }, 2000);
    EXPECT_FALSE (panel().getTestButton()->isEnabled());
    EXPECT_EQ (panel().getBufferSizeBox(), nullptr);
    EXPECT_EQ (panel().getOutputChannelList(), nullptr);
}

TEST_F (DevicePageTest, ATypeWithoutSeparateOutputsSaysDeviceAndOpensBothSides)
{
    fakeaudio::devices()["Studio"] = {};
    // The false marks a type that has no separate inputs and outputs. One choice then has to name
    // the same device on both sides of the setup.
    auto& dm = openEngine ({ { "Combined", false } });
    openPage();
    EXPECT_EQ (panel().getOutputDeviceLabel()->getText(), "Device:");
    panel().getOutputDeviceBox()->setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (panel().getMessageBox(), nullptr);
    EXPECT_EQ (dm.getAudioDeviceSetup().inputDeviceName, "Studio");
    EXPECT_EQ (dm.getAudioDeviceSetup().outputDeviceName, "Studio");
}

TEST_F (DevicePageTest, ControlPanelButtonsOnlyForDevicesThatHaveOne)
{
    openEngine();
    openPage();
    EXPECT_EQ (panel().getControlPanelButton(), nullptr);
    EXPECT_EQ (panel().getResetDeviceButton(), nullptr);
    const int without = panel().getHeight();
    page.reset();

    fakeaudio::devices()["Desk"].hasControlPanel = true;
    openEngine();
    openPage();
    ASSERT_NE (panel().getControlPanelButton(), nullptr);
    ASSERT_NE (panel().getResetDeviceButton(), nullptr);
    // Both buttons share one row, so the panel grows by a single row of 24 and a gap of 6, not by
    // two.
    EXPECT_EQ (panel().getHeight(), without + 24 + 6);
}

TEST_F (DevicePageTest, ResetFallsBackToTheSavedThenTheDefaultDevice)
{
    fakeaudio::devices()["Desk"].hasControlPanel = true;
    auto& dm = openEngine();
    openPage();

    {
        // Each stage has its own capture, so a line logged in one cannot satisfy or spoil a check
        // in another. In this first stage "Desk" simply reopens and no fall-back may be logged.
        LogCapture log;
        EXPECT_EQ (panel().resetDevice(), "");
        EXPECT_TRUE (dm.getCurrentAudioDevice() != nullptr && dm.getCurrentAudioDevice()->isOpen());
        EXPECT_FALSE (log.lines.contains ("Falling back to default audio device..."));
    }

    // The device is gone: the default one opens instead.
    {
        fakeaudio::devices()["Desk"].failsToOpen = true;
        fakeaudio::devices()["Backup"] = {};
        LogCapture log;
        // An empty result means that some device is open afterwards, not that it is the same one:
        // here "Desk" fails and "Backup" takes over.
        EXPECT_EQ (panel().resetDevice(), "");
        ASSERT_NE (dm.getCurrentAudioDevice(), nullptr);
        EXPECT_EQ (dm.getCurrentAudioDevice()->getName(), "Backup");
        EXPECT_FALSE (engine->hasNoAudioDevice());
    }

    // Nothing opens at all.
    {
        // `spec` refers into the shared map, so this makes both "Desk" and "Backup" fail. With
        // nothing left to open, resetDevice() must return a text for the user and the engine must
        // know it has no device.
        for (auto& [name, spec] : fakeaudio::devices())
            spec.failsToOpen = true;
        LogCapture log;
        EXPECT_EQ (panel().resetDevice(),
                   "Tune Forge couldn't restart the audio device. Please reconnect it or select another device.");
        EXPECT_TRUE (engine->hasNoAudioDevice());
        EXPECT_TRUE (log.lines.contains ("Falling back to default audio device..."));
    }
}

TEST_F (DevicePageTest, ErrorsAreLoggedAndShownOnceAndGoWithThePanel)
{
    openEngine();
    openPage();
    LogCapture log;
    // An empty message means there is no error, so the title alone must neither open a box nor be
    // logged.
    panel().showErrorMessage ("Title", "");
    EXPECT_EQ (panel().getMessageBox(), nullptr);
    EXPECT_TRUE (log.lines.isEmpty());

    fakeaudio::devices()["Broken"] = {};
    fakeaudio::devices()["Broken"].failsToOpen = true;
    // "Broken" was added after the panel was built, so the box has to be refilled before it can be
    // chosen.
    panel().updateAllControls();
    panel().getOutputDeviceBox()->setSelectedId (1, juce::sendNotificationSync); // "Broken" sorts first
    auto* box = panel().getMessageBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "Error when trying to open audio device!");
    EXPECT_TRUE (log.lines.contains ("Error when trying to open audio device!"));
    // A SafePointer becomes null when its component is deleted, which shows that the open message
    // box is destroyed along with the page.
    juce::Component::SafePointer<juce::Component> watch (box);
    page.reset();
    EXPECT_EQ (watch.getComponent(), nullptr);
}

TEST_F (DevicePageTest, LayoutWithOneAndWithSeveralDeviceTypes)
{
    openEngine();
    openPage();
    EXPECT_EQ (page->getDeviceTypeBox(), nullptr);
    // With a single type there is nothing to choose, so the panel takes the place at the top that
    // the type box would have.
    EXPECT_EQ (panel().getY(), 15);
    page.reset();

    openEngine ({ { "Fake", true }, { "Other", true } });
    openPage();
    ASSERT_NE (page->getDeviceTypeBox(), nullptr);
    EXPECT_EQ (page->getDeviceTypeBox()->getBounds().getY(), 15);
    EXPECT_EQ (page->getDeviceTypeBox()->getBounds().getBottom(), 39);
    // The type box covers 15 to 39, and the panel follows 18 pixels below it.
    EXPECT_EQ (panel().getY(), 57);

    // Choosing another type rebuilds the panel for it.
    juce::Component::SafePointer<Panel> before (&panel());
    page->getDeviceTypeBox()->setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (engine->getDeviceManager()->getCurrentAudioDeviceType(), "Other");
    ASSERT_NE (page->getSettingsPanel(), nullptr);
    // Null proves that the old panel was destroyed. Comparing addresses would not, as a new panel
    // may be placed where the old one was.
    EXPECT_EQ (before.getComponent(), nullptr);
}

TEST_F (DevicePageTest, PianoInputTicksByNameAndUntickingForgetsIt)
{
    midiInputs.add ({ "Keys A", "id-a" });
    midiInputs.add ({ "Keys B", "id-b" });
    pianoSettings.setProperty (IDs::PB_UseExtController, false, nullptr);
    // Only the name is stored, without an identifier, and that must be enough to find the ticked
    // row.
    pianoSettings.setProperty (IDs::midiConnDeviceName, "Keys B", nullptr);
    openEngine();
    openPage();
    auto& list = page->getMidiInputList();
    EXPECT_EQ (list.getChosenName(), "Keys B");

    // Ticking row 0 replaces "Keys B", since one input at most is chosen, and writes the name
    // together with its identifier. Clicking the same row again has to clear both, so that no
    // identifier is left without its name.
    list.flipEnablement (0);
    EXPECT_EQ (list.getChosenName(), "Keys A");
    EXPECT_EQ (pianoSettings[IDs::midiConnDeviceName].toString(), "Keys A");
    EXPECT_EQ (pianoSettings[IDs::midiConnDeviceIdentifier].toString(), "id-a");

    list.flipEnablement (0);
    EXPECT_EQ (list.getChosenName(), "");
    EXPECT_EQ (pianoSettings[IDs::midiConnDeviceName].toString(), "");
    EXPECT_EQ (pianoSettings[IDs::midiConnDeviceIdentifier].toString(), "");

    list.flipEnablement (5); // no such row
    EXPECT_EQ (list.getChosenName(), "");
}

TEST_F (DevicePageTest, ManyMidiInputsScrollInsteadOfGrowingThePage)
{
    for (int i = 0; i < 20; ++i)
        midiInputs.add ({ "Keys " + juce::String (i), "id" + juce::String (i) });
    openEngine();
    openPage (256);
    // At 22 pixels a row, 20 inputs would need 440 of the page's 450. The list has to stay within
    // 192 and at or above its two-row minimum of 46.
    EXPECT_LE (page->getMidiInputList().getHeight(), 8 * 24);
    EXPECT_GE (page->getMidiInputList().getHeight(), 2 * 22 + 2);
    // Without inputs the list keeps two rows for its message.
    midiInputs.clear();
    // The replaced MIDI source reads `midiInputs` afresh, so refreshing the page is enough to show
    // the emptied list.
    page->updateAllControls();
    EXPECT_EQ (page->getMidiInputList().getHeight(), 2 * 22 + 2);
}

TEST_F (DevicePageTest, TheJackDeviceIsListedAndPlaysTheTestSound)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "no JACK dummy server in this run";

    // openEngine() would install the fake types, so this test builds its engine directly and opens
    // it on JACK.
    engine = std::make_unique<AudioEngine> (nothingSavedEngineHost());
    ASSERT_EQ (openOnJack (*engine), "");
    auto& dm = *engine->getDeviceManager();
    // Routes output to the first stereo pair.
    dm.mainOutChannels = 3;
    midiInputs.add ({ "Keys A", "id-a" });
    pianoSettings.setProperty (IDs::midiConnDeviceName, "Keys A", nullptr);

    openPage (4, 500, 450);
    auto* box = panel().getOutputDeviceBox();
    ASSERT_NE (box, nullptr);
    ASSERT_GT (box->getNumItems(), 1);
    box->setSelectedId (1, juce::sendNotificationSync);
    ASSERT_NE (dm.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (dm.getCurrentAudioDevice()->getTypeName(), "JACK");
    ASSERT_TRUE (panel().getTestButton()->isEnabled());

    auto meter = dm.getOutputLevelGetter();
    panel().getTestButton()->triggerClick();
    // The click is only posted, and the sound then has to pass through the running device, so the
    // loop runs until the meter shows a level or the time limit of 5000 is reached.
    EXPECT_TRUE (runUntil ([&] { return meter->getCurrentLevel() > 0.01; }, 5000));

    // On the window's background, as the dialog shows it.
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
        }
    } backdrop;
    backdrop.setSize (500, 450);
    // The backdrop shows the page as a child without owning it; `page` still does. That is why the
    // page is taken out again before it is destroyed.
    backdrop.addAndMakeVisible (*page);
    auto image = backdrop.createComponentSnapshot (backdrop.getLocalBounds());
    testenv::writePng (image, testenv::snapshotFile ("tf-device-page.png"));
    backdrop.removeChildComponent (page.get());
    page.reset();
    // The page is already gone, so nothing on screen is still using the device when it closes.
    dm.closeAudioDevice();
}

TEST_F (DevicePageTest, EmptyListsShowTheirMessageOverTheirRows)
{
    // Grey pixels of the message: the list's viewport painted over it before.
    auto greyPixels = [] (juce::Component& list) {
        // The fixed scale of 1 keeps the pixel count independent of the display's scaling.
        const auto image = list.createComponentSnapshot (list.getLocalBounds(), true, 1.0f);
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // Counts a pixel when red, green and blue all lie between 105 and 151, that is,
                // less than 24 away from mid grey 128.
                n += std::abs (c.getRed() - 128) < 24 && std::abs (c.getGreen() - 128) < 24 && std::abs (c.getBlue() - 128) < 24;
            }
        return n;
    };
    openEngine();
    auto& shown = openPage();
    auto& midi = shown.getMidiInputList();
    // The list must have room for at least one row, otherwise the message could not be hidden by
    // the row area and the check would prove little.
    ASSERT_EQ (midi.getNumRowsOnScreen() >= 1, true);
    EXPECT_GT (greyPixels (midi), 20) << "(No MIDI inputs available)";
    testenv::writeSnapshot (shown, testenv::snapshotFile ("device-page-no-midi.png"));

    // No device type is added to this manager, so the list has no channel names to show. The three
    // objects refer to one another in order of declaration and are destroyed in reverse.
    TfAudioDeviceManager idle { juce::ValueTree() };   // no device open
    myAudioDeviceSetupDetails noDevice { idle };
    Panel::ChannelSelectorListBox outputs (noDevice, "(no audio output channels found)");
    // 46 is the two-row minimum, so the message has to be readable at the smallest height the list
    // is given.
    outputs.setSize (300, 46);
    EXPECT_TRUE (outputs.getRowNames().isEmpty());
    EXPECT_GT (greyPixels (outputs), 20) << "(no audio output channels found)";
}
