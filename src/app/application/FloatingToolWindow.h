// A free-floating window for a tool panel: owns its content, remembers its
// bounds under a key of the settings' "WindowPos" tree, can hand key presses
// on to the main window, and deletes itself through its owner's slot on close.
#pragma once

#include <JuceHeader.h>

#include "application/AppWindowHost.h"
#include "application/KeyListenerForwarder.h"

class FloatingToolWindow : public juce::DialogWindow, private juce::FocusChangeListener
{
public:
    // settingsKey: empty means the bounds are neither restored nor stored.
    // alwaysOnTop: above the main window, but below the application's other
    // windows (dialogs, help) while one of them has the keyboard.
    // position: top-left corner when nothing is stored; null centres the
    // window over the main window.
    // closeAction: optional, run when the user closes the window.
    FloatingToolWindow (AppWindowHost& host, const juce::String& name, const juce::String& settingsKey, juce::Component* content,
                        std::unique_ptr<FloatingToolWindow>& ownerSlot, bool resizable, int width, int height,
                        int minWidth, int minHeight, int maxWidth, int maxHeight, bool nativeTitleBar,
                        std::function<void()> closeAction, bool alwaysOnTop, bool forwardKeys,
                        const juce::Point<int>* position);
    ~FloatingToolWindow() override;

    void paint (juce::Graphics&) override;
    void lookAndFeelChanged() override;
    void closeButtonPressed() override;
    bool escapeKeyPressed() override;
    // Above the main window now (false while another of the application's
    // windows has the keyboard).
    bool isKeptAbove() const { return keptAbove; }

private:
    void globalFocusChanged (juce::Component* focused) override;

    AppWindowHost& host;
    bool aboveMainWindow = false;
    bool keptAbove = false;
    juce::String settingsKey;
    std::unique_ptr<FloatingToolWindow>* ownerSlot;
    std::function<void()> closeAction;
    KeyListenerForwarder keyForwarder { host };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatingToolWindow)
};
