/*
 * Builds the settings window around a tabbed component and launches it without waiting for it to
 * close. The window is remembered in a safe pointer, through which shut-down can delete it while
 * the device manager its audio page refers to still exists.
 */
#include "settings/SettingsDialog.h"

#include "audio/AudioEngine.h"
#include "settings/myAudioDeviceSelectorComponent.h"

namespace
{
    // The open dialog: its device page must go before the audio engine does.
    juce::Component::SafePointer<juce::DialogWindow> openDialog;
}

void SettingsDialog::closeOpenDialog()
{
    // The pointer turns null once the window has been deleted, so a call after the user closed it
    // does nothing.
    if (openDialog != nullptr)
        delete openDialog.getComponent();
}

void SettingsDialog::showSettings()
{
    auto* engine = AudioEngine::getInstance();
    auto* deviceManager = engine != nullptr ? engine->getDeviceManager() : nullptr;

    auto* tabs = new juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop);
    tabs->setSize (420, 470);
    if (deviceManager != nullptr)
    {
        // If the page throws a C string, the window still opens, without the "Audio" tab.
        try
        {
            auto* audioPage = new myAudioDeviceSelectorComponent (*deviceManager, 4);
            audioPage->setBounds (10, 30, 400, 400);
            tabs->addTab ("Audio", juce::Colours::transparentBlack, audioPage, true);
        }
        catch (const char* error)
        {
            juce::Logger::writeToLog (error);
        }
    }

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Settings";
    options.content.setOwned (tabs);
    options.dialogBackgroundColour = juce::LookAndFeel::getDefaultLookAndFeel().findColour (
        juce::ResizableWindow::backgroundColourId);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    openDialog = options.launchAsync();
}
