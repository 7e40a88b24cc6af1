#include "application/FloatingToolWindow.h"
#include "look/WindowManagerHints.h"

#include "document/AppSettings.h"
#include "look/ThemeColourTable.h"

namespace
{
const int surface2ColourId = ThemeColourTable::colourId (ThemeColourTable::surface2);

juce::Colour surface2Of (juce::Component* c)
{
    return c != nullptr ? c->findColour (surface2ColourId) : juce::Colours::darkgrey;
}

juce::ValueTree windowPosTree (AppWindowHost& host)
{
    auto* settings = host.settings();
    return settings != nullptr ? settings->windowPosTree : juce::ValueTree();
}
} // namespace

FloatingToolWindow::FloatingToolWindow (AppWindowHost& windowHost, const juce::String& name, const juce::String& key, juce::Component* content,
                                        std::unique_ptr<FloatingToolWindow>& slot, bool resizable, int width,
                                        int height, int minWidth, int minHeight, int maxWidth, int maxHeight,
                                        bool nativeTitleBar, std::function<void()> onClose, bool alwaysOnTop,
                                        bool forwardKeys, const juce::Point<int>* position)
    : juce::DialogWindow (name, surface2Of (content), true, true, 1.0f),
      host (windowHost),
      settingsKey (key),
      ownerSlot (&slot),
      closeAction (std::move (onClose))
{
    setUsingNativeTitleBar (nativeTitleBar);
    setResizable (resizable, false);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    setContentOwned (content, false);

    bool placed = false;
    if (settingsKey.isNotEmpty())
    {
        const auto state = windowPosTree (host).getProperty (juce::Identifier (settingsKey)).toString();
        // A damaged entry falls back to the default placement rather than a zero-sized window.
        placed = state.isNotEmpty() && restoreWindowStateFromString (state);
    }
    if (! placed)
    {
        if (position != nullptr)
            setBounds (position->x, position->y, width, height);
        else
        {
            auto* main = host.mainWindow();
            centreAroundComponent (main != nullptr ? main->getContentComponent() : nullptr, width, height);
        }
    }

    if (alwaysOnTop)
    {
        aboveMainWindow = true;
        keptAbove = true;
        setAlwaysOnTop (true);
        juce::Desktop::getInstance().addFocusChangeListener (this);
    }

    setVisible (true);

    // Replaces (and so deletes) whatever the slot held before.
    slot.reset (this);

    if (forwardKeys)
    {
        keyForwarder.target = host.mainWindow();
        addKeyListener (&keyForwarder);
    }
}

FloatingToolWindow::~FloatingToolWindow()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    removeKeyListener (&keyForwarder);
    if (settingsKey.isNotEmpty())
    {
        auto tree = windowPosTree (host);
        if (tree.isValid())
            tree.setProperty (juce::Identifier (settingsKey), getWindowStateAsString(), nullptr);
    }
}

void FloatingToolWindow::globalFocusChanged (juce::Component* focused)
{
    // Kept above every window it would hide another of the application's
    // windows (Keyboard Help, a dialog) opened after it. Focus outside the
    // application, or in a pop-up menu, changes nothing.
    if (! aboveMainWindow || focused == nullptr)
        return;
    auto* top = focused->getTopLevelComponent();
    auto* peer = top->getPeer();
    if (peer == nullptr || (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0)
        return;
    const bool above = top == this || top == host.mainWindow();
    if (above == keptAbove)
        return;
    keptAbove = above;
    // Not setAlwaysOnTop: on Linux that rebuilds the window, which then
    // comes back lower and smaller by its frame every time.
    WindowManagerHints::keepAbove (*this, above);
    // Leaving the top layer may put this window at the top of the ordinary
    // one: the window that has the keyboard goes in front of it.
    if (! above)
        top->toFront (false);
}

void FloatingToolWindow::paint (juce::Graphics& g)
{
    g.fillAll (findColour (surface2ColourId));
    juce::DocumentWindow::paint (g);
}

void FloatingToolWindow::lookAndFeelChanged()
{
    juce::DialogWindow::lookAndFeelChanged();
    // The frame's own colour was the theme's when the window opened.
    setBackgroundColour (findColour (surface2ColourId));
}

void FloatingToolWindow::closeButtonPressed()
{
    // The action may itself close or replace this window.
    const juce::Component::SafePointer<FloatingToolWindow> alive (this);
    auto* slot = ownerSlot;
    if (auto action = closeAction)
        action();

    // Emptying the slot deletes this window: nothing may touch it afterwards.
    if (alive != nullptr && slot->get() == this)
        slot->reset();
}

bool FloatingToolWindow::escapeKeyPressed()
{
    closeButtonPressed();
    return true;
}
