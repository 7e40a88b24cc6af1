// Hands the key presses of a tool window on to another component (the main
// window), so the program's shortcut keys work while the tool has the focus.
#pragma once

#include <JuceHeader.h>

class KeyListenerForwarder : public juce::KeyListener
{
public:
    ~KeyListenerForwarder() override;

    bool keyPressed (const juce::KeyPress& key, juce::Component* originator) override;
    bool keyStateChanged (bool isKeyDown, juce::Component* originator) override;

    juce::Component* target = nullptr;
};
