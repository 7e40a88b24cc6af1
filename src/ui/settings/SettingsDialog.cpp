/*
 * Builds the settings window around four tabbed pages, runs it modally and stores the outcome.
 * showSettings returns while the window is still open; the rest happens in two callbacks that
 * capture the host by reference. Ok or Cancel reaches okOrCancel, which writes values for Ok
 * alone, and the end of the modal state reaches dismissed, which stores the window's place and
 * page either way. The player's settingsOpen flag is raised before the audio page is built and
 * lowered in both callbacks. A null settings store is tolerated throughout: nothing is then
 * restored or written.
 */
#include "settings/SettingsDialog.h"

#include "core/DataModelStore.h"
#include "music/PianoBarDataModel.h"

#include "audio/AudioEngine.h"
#include "audio/SongAudioPlayer.h"
#include "document/AppSettings.h"
#include "look/WindowManagerHints.h"
#include "look/DialogPanelWithOkClose.h"
#include "look/ThemeColourTable.h"
#include "settings/GeneralSettingsComponent.h"
#include "settings/KeystrokSettingsComponent.h"
#include "settings/SettingsDialogHost.h"
#include "settings/ThemeSettings.h"
#include "settings/myAudioDeviceSelectorComponent.h"

namespace
{
    // The open dialog: its device page must go before the audio engine does.
    juce::Component::SafePointer<juce::DialogWindow> openDialog;

    void setDeviceSetupOpen (SettingsDialogHost& host, bool open)
    {
        if (auto* player = host.player())
            player->settingsOpen.store (open);
    }

    // Falls back to an empty component when the engine, its device manager or the "PianoBar" model
    // is absent. The Audio tab therefore exists in every case and the tab numbers stay in step
    // with the Tab enum.
    juce::Component* createAudioPage (SettingsDialogHost& host)
    {
        auto* engine = AudioEngine::getInstance();
        auto& models = host.models();
        if (auto* deviceManager = engine != nullptr ? engine->getDeviceManager() : nullptr;
            deviceManager != nullptr && models.Contains ("PianoBar"))
            return new myAudioDeviceSelectorComponent (*deviceManager, 4, models.Get<PianoBarDataModel> ("PianoBar"));
        return new juce::Component();
    }

    // Cancel and a missing store both return before any page is applied, so the pages' pending
    // values are dropped with the window.
    bool okOrCancel (SettingsDialogHost& host, juce::TabbedComponent& tabs, bool okPressed)
    {
        setDeviceSetupOpen (host, false);
        if (! okPressed)
            return true;

        auto* settings = host.settings();
        if (settings == nullptr)
            return true;

        for (int i = 0; i < tabs.getNumTabs(); ++i)
            if (auto* page = dynamic_cast<SettingsPage*> (tabs.getTabContentComponent (i)))
                page->applySettings (*settings);

        if (auto* props = settings->getPropertiesFile())
        {
            auto* engine = AudioEngine::getInstance();
            auto* deviceManager = engine != nullptr ? engine->getDeviceManager() : nullptr;
            // Without an explicitly chosen device the stored one is kept.
            if (auto state = deviceManager != nullptr ? deviceManager->createStateXml() : nullptr)
                props->setValue (SettingsKeys::AudioDeviceState,
                                 state->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        }
        // Comes last, so that the page values and the device state are already in place when the
        // store is saved.
        settings->SaveAll();
        return true;
    }

    // Runs for every way of closing that leaves the window alive, so it lowers the flag again for
    // those that bypass the buttons; after Ok or Cancel the second store changes nothing. Position
    // and tab index are read first, because clearing the content destroys the pages.
    void dismissed (SettingsDialogHost& host, juce::DialogWindow* window, juce::TabbedComponent* tabs)
    {
        if (auto* settings = host.settings(); settings != nullptr && window != nullptr)
        {
            settings->windowPosTree.setProperty (SettingsKeys::SettingsDlg, window->getWindowStateAsString(), nullptr);
            settings->windowPosTree.setProperty (SettingsKeys::SettingsDlg_ActiveTab,
                                                 tabs != nullptr ? tabs->getCurrentTabIndex() : 0, nullptr);
        }
        setDeviceSetupOpen (host, false);
        // The pages go before the window, while the window is still whole.
        if (window != nullptr)
            window->clearContentComponent();
    }
}

juce::DialogWindow* SettingsDialog::getOpenDialog()
{
    return openDialog.getComponent();
}

// Deleting the window empties the safe pointers to it. The modal callback then returns early, so
// position and page are not stored on this path, and a second call finds nothing to delete.
void SettingsDialog::closeOpenDialog()
{
    if (openDialog != nullptr)
        delete openDialog.getComponent();
}

void SettingsDialog::showSettings (SettingsDialogHost& host)
{
    auto* settings = host.settings();
    auto* mainWindow = host.dialogParent();

    // The pages must be added in the order of the Tab enum, since the stored page is a plain
    // index. The true passed to addTab hands each page to the tab component for deletion.
    auto* tabs = new juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop);
    tabs->setSize (500, 600);
    const auto noColour = juce::Colours::transparentBlack;

    auto* general = new GeneralSettingsComponent (host);
    general->setSize (400, 400);
    tabs->addTab ("General", noColour, general, true);

    juce::Component* themes = nullptr;
    if (auto* theme = host.theme())
        themes = new ThemeSettings (host, *theme);
    else
        themes = new juce::Component();
    themes->setSize (400, 400);
    tabs->addTab ("Themes", noColour, themes, true);

    juce::Component* keys = nullptr;
    if (auto* mappings = host.keyMappings())
        keys = new KeystrokSettingsComponent (*mappings);
    else
        keys = new juce::Component();
    keys->setSize (400, 400);
    tabs->addTab ("Key Commands", noColour, keys, true);

    setDeviceSetupOpen (host, true);
    auto* audio = createAudioPage (host);
    audio->setBounds (10, 30, 400, 400);
    tabs->addTab ("Audio", noColour, audio, true);

    auto* panel = new DialogPanelWithOkClose (tabs, 0, tabs->findColour (ThemeColourTable::colourId (ThemeColourTable::surface2)),
                                              false, true);

    auto* window = host.createWindow ("Settings", panel, false);
    window->setResizeLimits (300, 300, 800, 1000);

    juce::String state;
    int tab = 0;
    if (settings != nullptr)
    {
        state = settings->windowPosTree[SettingsKeys::SettingsDlg].toString();
        tab = (int) settings->windowPosTree.getProperty (SettingsKeys::SettingsDlg_ActiveTab, 0);
    }
    // A stored page that does not exist would leave the window without a page.
    if (! juce::isPositiveAndBelow (tab, (int) numTabs))
        tab = generalTab;
    // With four pages a stored 3 selects Audio, while a stored 7 or -1 has become 0, General, by
    // now.
    tabs->getTabbedButtonBar().setCurrentTabIndex (tab);

    if (state.isEmpty() || ! window->restoreWindowStateFromString (state))
        window->centreAroundComponent (mainWindow, 500, 600);

    panel->onButtonClicked = [&host, tabs] (bool ok) { return okOrCancel (host, *tabs, ok); };
    // Modal over the main window, so kept above it (and the dialogs opened
    // from it above this one).
    if (mainWindow != nullptr)
        WindowManagerHints::keepAboveOwner (*window, *mainWindow->getTopLevelComponent());

    openDialog = window;
    juce::Component::SafePointer<juce::DialogWindow> safeWindow (window);
    juce::Component::SafePointer<juce::TabbedComponent> safeTabs (tabs);
    // The final true makes JUCE delete the window once its modal state ends, so nothing here
    // deletes it after a normal close.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([&host, safeWindow, safeTabs] (int)
    {
        // Told after the window was deleted, as the application closes: the
        // host may be gone by now, and there is nothing left to store.
        if (safeWindow == nullptr)
            return;
        dismissed (host, safeWindow.getComponent(), safeTabs.getComponent());
    }), true);
}
