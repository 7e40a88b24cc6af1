/*
 * Creates the native window around the main component, restores its saved place, registers the
 * commands, applies the key mappings and attaches OpenGL if the settings ask for it. Closing goes
 * through requestQuit(), which dismisses open dialogs and asks again before it really quits. The
 * destructor takes back the listeners, stores the window's place and deletes the content.
 */
#include "app/MainWindow.h"
#include "app/MainComponent.h"
#include "app/TheApp.h"

#include "document/AppSettings.h"
#include "document/DspDataModel.h"
#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "models/BeatsDataModel.h"

// The final false given to the base class keeps it from creating the native window; addToDesktop()
// does that further down.
MainWindow::MainWindow (juce::String name, juce::ApplicationCommandManager& manager, SongAudioPlayer* songPlayer)
    : juce::DocumentWindow (name,
                            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::allButtons, false),
      commandManager (&manager),
      player (songPlayer)
{
    auto* settings = TheApp::GetAppSettings();
    if (settings != nullptr)
    {
        settingsTree = settings->settingsTree;
        settingsTree.addListener (this);
    }
    setOpaque (true);
    setUsingNativeTitleBar (true);
    setResizable (true, false);
    setResizeLimits (500, 400, 10000, 10000);

    auto& models = TheApp::getModels();
    mainComponent = new MainComponent (manager, player, models.Get<TransportModel> ("Transport"),
                                       models.Get<BeatsDataModel> ("Bars"), models.Get<DspDataModel> ("Dsp"),
                                       models.Get<ViewAreaDataModel> ("ViewArea"));
    // The window owns and deletes the component from here on, and mainComponent is just a shortcut
    // to it. With true the window fits itself to the content, whose constructor has already chosen
    // a size.
    setContentOwned (mainComponent, true);

    // The native window is made only now, at its real size: one made earlier
    // could be told its first, smaller size by the window manager after the
    // content had set the real one.
    addToDesktop (getDesktopWindowStyleFlags());

    const auto position = settings != nullptr ? settings->windowPosTree.getProperty (IDs::MainWindowPosition).toString()
                                              : juce::String();
    // The string is empty without settings or a stored position; the window is then centred at its
    // present size.
    if (position.isNotEmpty())
        restoreWindowStateFromString (position);
    else
        centreWithSize (getWidth(), getHeight());

    setVisible (true);

    // The default key presses come from the registered commands, so both targets are registered
    // before the reset. The saved mappings follow, since the reset would wipe them.
    commandManager->registerAllCommandsForTarget (this);
    commandManager->registerAllCommandsForTarget (mainComponent);
    auto* mappings = commandManager->getKeyMappings();
    mappings->resetToDefaultMappings();
    if (settings != nullptr && settings->getPropertiesFile() != nullptr)
        if (auto xml = settings->getPropertiesFile()->getXmlValue (SettingsKeys::KeyMappings))
            mappings->restoreFromXml (*xml);
    addKeyListener (mappings);

    setWantsKeyboardFocus (false);
    getLookAndFeel().setColour (juce::ColourSelector::backgroundColourId, juce::Colours::transparentBlack);

    // Without settings the tree is invalid and the default decides.
    if ((bool) settingsTree.getProperty (IDs::UseOpenGL, SettingsDefaults::UseOpenGL))
        attachOpenGL();
}

MainWindow::MainWindow (const juce::String& name, juce::Colour background, int buttons)
    : juce::DocumentWindow (name, background, buttons)
{
}

MainWindow::~MainWindow()
{
    // A null manager marks a bare window from the second constructor: it has no listeners to
    // remove and must not overwrite the stored position.
    if (commandManager == nullptr)
        return;
    removeKeyListener (commandManager->getKeyMappings());
    settingsTree.removeListener (this);
    if (auto* settings = TheApp::GetAppSettings())
        settings->windowPosTree.setProperty (IDs::MainWindowPosition, getWindowStateAsString(), nullptr);
    // Deletes the owned component, so the shortcut is cleared right after it.
    clearContentComponent();
    mainComponent = nullptr;
    if (openGLContext.isAttached())
        openGLContext.detach();
}

void MainWindow::closeButtonPressed()
{
    requestQuit();
}

// Quits at once only when no modal component is open. Otherwise the later request goes through the
// same check again, so a dialog opened in the meantime is dismissed too. The delayed call captures
// nothing and looks the application up afresh, so it does not depend on this window still
// existing.
void MainWindow::requestQuit()
{
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        // Ask again once the dismissed dialogs have gone.
        juce::Timer::callAfterDelay (500, []
        {
            if (auto* app = juce::JUCEApplication::getInstance())
                app->systemRequestedQuit();
        });
        return;
    }
    juce::JUCEApplicationBase::quit();
}

void MainWindow::attachOpenGL()
{
    // Already attached to this window, so there is nothing to do.
    if (openGLContext.getTargetComponent() == this)
        return;
    try
    {
        openGLContext.attachTo (*this);
    }
    catch (...)
    {
        juce::Logger::writeToLog ("Exception caught attempting initialize OpenGL");
        openGLContext.detach();
    }
    // Reached when attaching left no context behind. Switching the setting off calls
    // valueTreePropertyChanged() on this window, which finds nothing attached and a false value,
    // so it does not try again.
    if (openGLContext.getRawContext() == nullptr && ! openGLContext.isAttached())
    {
        juce::Logger::writeToLog ("Attempted to use OpenGL but failed to initialize properly");
        settingsTree.setProperty (IDs::UseOpenGL, false, nullptr);
    }
}

juce::ApplicationCommandTarget* MainWindow::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

// Only the first dropped file is used. An empty list gives an empty File, which openFiles()
// ignores.
void MainWindow::filesDropped (const juce::StringArray& files, int, int)
{
    if (auto* app = TheApp::getInstance())
        app->openFiles (juce::File (files.isEmpty() ? juce::String() : files[0]));
}

void MainWindow::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property != IDs::UseOpenGL)
        return;
    // Detaches whichever way the setting went, so switching it on starts from a fresh attachment.
    if (openGLContext.isAttached())
        openGLContext.detach();
    if ((bool) tree.getProperty (IDs::UseOpenGL, false))
        attachOpenGL();
}
