// Hands the key presses of a tool window on to another component (the main
// window), so the program's shortcut keys work while the tool has the focus.
#pragma once

#include "application/AppWindowHost.h"

#include <JuceHeader.h>

class KeyListenerForwarder : public juce::KeyListener
{
public:
    explicit KeyListenerForwarder (AppWindowHost& windowHost) : host (windowHost) {}
    ~KeyListenerForwarder() override;

    bool keyPressed (const juce::KeyPress& key, juce::Component* originator) override;
    bool keyStateChanged (bool isKeyDown, juce::Component* originator) override;

    juce::Component* target = nullptr;

private:
    AppWindowHost& host;
};
