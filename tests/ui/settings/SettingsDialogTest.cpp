// The settings window on a display: its first opening, the size, position and
// page it remembers, an unknown stored page, Ok and Cancel with the key
// mappings, the keys of its panel, and a picture of every page.
#include "FakeAudioDevices.h"
#include "support/TestAudioEngineHost.h"
#include "support/TestModelNeighbours.h"
#include "SettingsPagesFixture.h"
#include "audio/AudioEngine.h"
#include "audio/TfAudioDeviceManager.h"
#include "look/DialogPanelWithOkClose.h"
#include "music/PianoBarDataModel.h"
#include "settings/GeneralSettingsComponent.h"
#include "settings/KeystrokSettingsComponent.h"
#include "settings/SettingsDialog.h"
#include "settings/ThemeSettings.h"
#include "settings/myAudioDeviceSelectorComponent.h"

namespace
{
    // stopCommand follows on as 0x7002. The ids only have to differ from each other within this
    // command manager.
    enum Commands { playCommand = 0x7001, stopCommand };

    // Two commands with default keys, as the application's command manager has many.
    struct Target : juce::ApplicationCommandTarget
    {
        // Null ends the chain: no other target is asked after this one.
        juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
        void getAllCommands (juce::Array<juce::CommandID>& ids) override { ids.addArray ({ playCommand, stopCommand }); }
        // Any id but playCommand is described as Stop, so a third command needs its own case here.
        // The default keys are P and S with the command modifier, which leaves K free for the key
        // mapping test.
        void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
        {
            info.setInfo (id == playCommand ? "Play" : "Stop", {}, "Transport", 0);
            info.addDefaultKeypress (id == playCommand ? 'p' : 's', juce::ModifierKeys::commandModifier);
        }
        bool perform (const InvocationInfo&) override { return true; }
    };
}

// Adds to the page fixture what a real settings window needs around it: a command manager with
// keys, a visible main window as parent, and an audio engine on a fake device. Tests go through
// open() and close(), and read the pages through panelOf() and tabsOf().
class SettingsDialogTest : public SettingsPagesTest
{
protected:
    void SetUp() override
    {
        // The base class creates the settings and fills in the host, both of which are used below,
        // so it has to run first.
        SettingsPagesTest::SetUp();
        // A skip leaves SetUp here and the test body does not run, but TearDown still does. It
        // then meets a null engine and main window, which reset() accepts.
        if (! testenv::displayAvailable())
            GTEST_SKIP() << "no display";

        // Registering also installs each command's default keys, so the mapping set handed out
        // below already holds them.
        commands.registerAllCommandsForTarget (&target);
        // Settings, host and tests all work on the one mapping set that belongs to the command
        // manager; a key added through any of them is seen by the others.
        settings->keyMappings = commands.getKeyMappings();
        settings->m_keyMappingsRestored = true;
        host.mappings = commands.getKeyMappings();

        mainWindow = std::make_unique<juce::DocumentWindow> ("Main", juce::Colours::black, 0);
        // The centre is (200 + 500, 100 + 400) = (700, 500), which the first opening of the dialog
        // is checked against.
        mainWindow->setBounds (200, 100, 1000, 800);
        mainWindow->setVisible (true);
        host.parent = mainWindow.get();

        // The device page on a fake device, with the piano it lists MIDI inputs for.
        fakeaudio::devices().clear();
        // The device list is shared by all users of the fake, so it is emptied before this entry
        // is made and again in TearDown.
        fakeaudio::devices()["Desk"] = {};
        models.Add<PianoBarDataModel> ("PianoBar", piano);
        engine = std::make_unique<AudioEngine> (nothingSavedEngineHost());
        auto manager = std::make_unique<TfAudioDeviceManager> (juce::ValueTree());
        manager->addAudioDeviceType (std::make_unique<fakeaudio::Type> ("Fake", true));
        manager->setCurrentAudioDeviceType ("Fake", true);
        // The manager gets its device type before it is handed over. After the move the local
        // pointer is null, so the next call has to go through the engine.
        engine->setDeviceManager (std::move (manager));
        // The result is an error text, and empty means success; comparing it with "" puts the
        // reason into the failure output.
        EXPECT_EQ (engine->getDeviceManager()->InitialiseOutputs (2, nullptr, {}), "");
    }

    // The dialog goes first, and the message loop gets a turn to deliver what is still queued,
    // while the engine, main window and settings exist. The base class comes last because it
    // destroys the settings and the theme.
    void TearDown() override
    {
        SettingsDialog::closeOpenDialog();
        runFor (20);
        engine.reset();
        fakeaudio::devices().clear();
        mainWindow.reset();
        SettingsPagesTest::TearDown();
    }

    // The reference is good only until the window closes. After close() a test has to call open()
    // again, which builds a new window with new pages.
    juce::DialogWindow& open()
    {
        SettingsDialog::showSettings (host);
        auto* window = SettingsDialog::getOpenDialog();
        EXPECT_NE (window, nullptr);
        EXPECT_TRUE (window->isCurrentlyModal());
        return *window;
    }

    static DialogPanelWithOkClose& panelOf (juce::DialogWindow& w)
    {
        return *dynamic_cast<DialogPanelWithOkClose*> (w.getContentComponent());
    }

    static juce::TabbedComponent& tabsOf (juce::DialogWindow& w)
    {
        return *dynamic_cast<juce::TabbedComponent*> (panelOf (w).content.get());
    }

    // Closes with the panel's Ok or Cancel and waits until the window is gone.
    void close (juce::DialogWindow& w, bool ok)
    {
        // triggerClick only posts the click, so the window is still there when it returns. The
        // SafePointer turns null once the window is deleted, and the loop runs until then.
        juce::Component::SafePointer<juce::DialogWindow> gone (&w);
        (ok ? panelOf (w).okButton : panelOf (w).cancelButton).triggerClick();
        ASSERT_TRUE (runUntil ([&] { return gone == nullptr; }));
    }

    // Reads the file afresh from disk, so that a value held only in the settings' memory does not
    // count as saved.
    juce::String storedKeyMappings()
    {
        auto file = settings->getPropertiesFile()->getFile();
        juce::PropertiesFile reread (file, AppSettings::getDefaultFileOptions());
        return reread.getValue (SettingsKeys::KeyMappings);
    }

    juce::ApplicationCommandManager commands;
    Target target;
    std::unique_ptr<juce::DocumentWindow> mainWindow;
    std::unique_ptr<AudioEngine> engine;
    // Must stay declared before piano, whose initialiser takes this tree.
    juce::ValueTree pianoSettings { IDs::PianoBar };
    TestPianoBarModel piano { pianoSettings };
};

TEST_F (SettingsDialogTest, RemembersItsSizePositionAndPage)
{
    auto& first = open();
    EXPECT_EQ (first.getName(), "Settings");
    EXPECT_EQ (tabsOf (first).getCurrentTabIndex(), SettingsDialog::generalTab);
    EXPECT_EQ (tabsOf (first).getNumTabs(), 4);
    EXPECT_EQ (tabsOf (first).getTabNames(), juce::StringArray ({ "General", "Themes", "Key Commands", "Audio" }));
    // With nothing stored yet the window takes its default size, centred on the main window.
    EXPECT_EQ (first.getWidth(), 500);
    EXPECT_EQ (first.getHeight(), 600);
    EXPECT_EQ (first.getBounds().getCentre(), mainWindow->getBounds().getCentre());
    auto* limits = first.getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 300);
    EXPECT_EQ (limits->getMinimumHeight(), 300);
    EXPECT_EQ (limits->getMaximumWidth(), 800);
    EXPECT_EQ (limits->getMaximumHeight(), 1000);

    tabsOf (first).setCurrentTabIndex (SettingsDialog::keyCommandsTab);
    // 640 by 720 lies inside the limits checked above, 300 to 800 wide and 300 to 1000 high, so
    // the constrainer has no reason to change it.
    first.setBounds (150, 120, 640, 720);
    const auto bounds = first.getBounds();
    close (first, false);
    // Cancel discards the pages' values but still records the page on show and the window's
    // bounds.
    EXPECT_EQ ((int) settings->windowPosTree[SettingsKeys::SettingsDlg_ActiveTab], SettingsDialog::keyCommandsTab);
    EXPECT_FALSE (settings->windowPosTree[SettingsKeys::SettingsDlg].toString().isEmpty());

    auto& again = open();
    EXPECT_EQ (tabsOf (again).getCurrentTabIndex(), SettingsDialog::keyCommandsTab);
    EXPECT_EQ (again.getBounds(), bounds);

    // The title bar's close button stores the same and applies nothing.
    tabsOf (again).setCurrentTabIndex (SettingsDialog::themesTab);
    dynamic_cast<GeneralSettingsComponent*> (tabsOf (again).getTabContentComponent (0))->values[GeneralSettingsComponent::useOpenGL] = true;
    // close() would press Ok or Cancel; the title bar button is a path of its own, so the wait for
    // deletion is repeated here.
    juce::Component::SafePointer<juce::DialogWindow> gone (&again);
    again.closeButtonPressed();
    ASSERT_TRUE (runUntil ([&] { return gone == nullptr; }));
    EXPECT_EQ ((int) settings->windowPosTree[SettingsKeys::SettingsDlg_ActiveTab], SettingsDialog::themesTab);
    // The default covers a property that was never written, which is the expected state when
    // nothing has been applied.
    EXPECT_FALSE ((bool) settings->settingsTree.getProperty (IDs::UseOpenGL, false));
}

// The application deletes an open settings window as it closes, and goes
// before the window's dismissal is told: that must reach no host.
TEST_F (SettingsDialogTest, AWindowDeletedAsTheApplicationClosesReachesNoHost)
{
    open();
    SettingsDialog::closeOpenDialog();
    // Calls made while the window opened and closed are wiped, so only what the loop delivers from
    // here on is counted.
    host.settingsAsked = 0;
    runFor (100);
    EXPECT_EQ (SettingsDialog::getOpenDialog(), nullptr);
    EXPECT_EQ (host.settingsAsked, 0);
}

TEST_F (SettingsDialogTest, AStoredPageThatDoesNotExistShowsTheFirst)
{
    // The four pages have indexes 0 to 3: 4 is the first beyond the end, 7 lies further out, and
    // -1 is what the tab component itself reports for no page.
    for (int stored : { 4, 7, -1 })
    {
        SCOPED_TRACE (stored);
        // Set again on each pass, because closing the window overwrites the stored page with the
        // one on show.
        settings->windowPosTree.setProperty (SettingsKeys::SettingsDlg_ActiveTab, stored, nullptr);
        auto& window = open();
        EXPECT_EQ (tabsOf (window).getCurrentTabIndex(), SettingsDialog::generalTab);
        EXPECT_NE (tabsOf (window).getCurrentContentComponent(), nullptr);
        close (window, false);
    }
}

TEST_F (SettingsDialogTest, CancelKeepsKeyMappingsAndOkAppliesEveryPageAndSaves)
{
    auto& mappings = *commands.getKeyMappings();
    const juce::KeyPress newKey ('k', juce::ModifierKeys::commandModifier, 0);

    auto& window = open();
    tabsOf (window).setCurrentTabIndex (SettingsDialog::keyCommandsTab);
    ASSERT_NE (dynamic_cast<KeystrokSettingsComponent*> (tabsOf (window).getCurrentContentComponent()), nullptr);
    mappings.addKeyPress (playCommand, newKey);   // what the editor does when a key is assigned
    dynamic_cast<GeneralSettingsComponent*> (tabsOf (window).getTabContentComponent (0))->values[GeneralSettingsComponent::useOpenGL] = true;
    close (window, false);

    // The key editor writes straight into the live mapping set and Cancel does not roll that back;
    // it only keeps the change out of the settings file.
    EXPECT_EQ (mappings.findCommandForKeyPress (newKey), playCommand) << "Cancel leaves the new key in force";
    EXPECT_FALSE ((bool) settings->settingsTree.getProperty (IDs::UseOpenGL, false)) << "Cancel applies no page";
    EXPECT_FALSE (storedKeyMappings().contains ("ctrl + K")) << storedKeyMappings();

    // Ok with the key page on show still applies the General and Themes pages.
    auto& second = open();
    tabsOf (second).setCurrentTabIndex (SettingsDialog::keyCommandsTab);
    auto* general = dynamic_cast<GeneralSettingsComponent*> (tabsOf (second).getTabContentComponent (0));
    auto* themes = dynamic_cast<ThemeSettings*> (tabsOf (second).getTabContentComponent (1));
    ASSERT_NE (general, nullptr);
    ASSERT_NE (themes, nullptr);
    // No key is assigned in this second window: the one added before Cancel is still in the live
    // set, and Ok is what writes it to the file.
    general->values[GeneralSettingsComponent::useOpenGL] = true;
    themes->currentThemeFile = "Purple Rain.theme";
    close (second, true);

    EXPECT_TRUE ((bool) settings->settingsTree[IDs::UseOpenGL]);
    EXPECT_EQ (settings->settingsTree[IDs::ThemeFilename].toString(), "Purple Rain.theme");
    EXPECT_TRUE (storedKeyMappings().containsIgnoreCase ("ctrl + K")) << storedKeyMappings();
    const auto device = juce::PropertiesFile (settings->getPropertiesFile()->getFile(), AppSettings::getDefaultFileOptions())
                            .getValue (SettingsKeys::AudioDeviceState);
    // The device manager returns no state while no device setup has been chosen explicitly, and
    // then there is no stored text to compare.
    if (engine->getDeviceManager()->createStateXml() != nullptr)
    {
        EXPECT_TRUE (device.startsWith ("<DEVICESETUP")) << device;
    }
}

TEST_F (SettingsDialogTest, ReturnAndEscapeActAsOkAndCancel)
{
    auto& window = open();
    dynamic_cast<GeneralSettingsComponent*> (tabsOf (window).getTabContentComponent (0))->values[GeneralSettingsComponent::useOpenGL] = true;
    juce::Component::SafePointer<juce::DialogWindow> gone (&window);
    // The key goes straight to the panel, so the test does not depend on which window has the
    // keyboard focus. True means the panel consumed it.
    EXPECT_TRUE (panelOf (window).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (runUntil ([&] { return gone == nullptr; }));
    EXPECT_FALSE ((bool) settings->settingsTree.getProperty (IDs::UseOpenGL, false));

    auto& second = open();
    dynamic_cast<GeneralSettingsComponent*> (tabsOf (second).getTabContentComponent (0))->values[GeneralSettingsComponent::useOpenGL] = true;
    // The pointer became null with the first window and is now aimed at the second, so the same
    // wait works again.
    gone = &second;
    EXPECT_TRUE (panelOf (second).keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_TRUE (runUntil ([&] { return gone == nullptr; }));
    EXPECT_TRUE ((bool) settings->settingsTree[IDs::UseOpenGL]);
}

TEST_F (SettingsDialogTest, PicturesOfEveryPage)
{
    auto& window = open();
    // Indexed by tab number, so the order has to match the tabs and a new page needs a name here.
    const char* names[] = { "general", "themes", "key-commands", "audio" };
    for (int tab = 0; tab < SettingsDialog::numTabs; ++tab)
    {
        tabsOf (window).setCurrentTabIndex (tab);
        runFor (50);
        const auto file = writePng (window, juce::String ("settings-window-") + names[tab]);
        EXPECT_TRUE (file.existsAsFile());
    }
    EXPECT_NE (dynamic_cast<myAudioDeviceSelectorComponent*> (tabsOf (window).getTabContentComponent (3)), nullptr);
    close (window, false);
}

TEST_F (SettingsDialogTest, EveryGeneralSettingNameFitsItsRow)
{
    // A long name ("On Audio/Song Loaded Start Playing") wraps onto a second
    // line: its row must be tall enough for it, or it is cut.
    auto& window = open();
    tabsOf (window).setCurrentTabIndex (0);
    runFor (50);
    auto* general = dynamic_cast<GeneralSettingsComponent*> (tabsOf (window).getTabContentComponent (0));
    ASSERT_NE (general, nullptr);
    for (auto* row : general->group.properties)
    {
        SCOPED_TRACE (row->getName());
        auto& lnf = row->getLookAndFeel();
        // The font follows the row height up to 24 pixels: a 20 pixel row gives 13, and a row of
        // 24 or more gives 15.6.
        const juce::Font font (0.65f * (float) juce::jmin (row->getHeight(), 24));
        // The name has the space left of the row's content, less 15 pixels: content starting at x
        // = 200 leaves 185 for the text.
        const int width = lnf.getPropertyComponentContentPosition (*row).getX() - 15;
        ASSERT_GT (width, 0);
        juce::AttributedString name;
        name.append (row->getName(), font);
        juce::TextLayout layout;
        layout.createLayout (name, (float) width);
        EXPECT_LE (layout.getNumLines(), 2);
        // Two lines at 15.6 need 31.2 pixels, so a 25 pixel row passes with a one-line name and
        // fails with a wrapped one.
        EXPECT_GE ((float) row->getHeight(), (float) layout.getNumLines() * font.getHeight());
    }
    // Scrolls to the bottom, so the second picture shows the last rows, which the first may not
    // reach.
    general->viewport.setViewPositionProportionately (0.0, 1.0);
    runFor (50);
    EXPECT_TRUE (writePng (window, "settings-window-general-end").existsAsFile());
    close (window, false);
}
