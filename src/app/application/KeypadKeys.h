// The keypad's digit keys as their own keys. On Linux the framework hands a
// keypad digit over as the plain digit, so a shortcut on a keypad key never
// runs and the keypad runs the digit row's shortcuts instead.
#pragma once

#include <JuceHeader.h>

class KeypadKeys : public juce::KeyListener
{
public:
    explicit KeypadKeys (juce::KeyPressMappingSet& keyMappings) : mappings (keyMappings) {}

    // The keypad key a digit came from, when that key is the one held down;
    // otherwise the key unchanged.
    static juce::KeyPress fromKeypad (const juce::KeyPress& key);

    // Offers a keypad digit to the mappings as the keypad key; a keypad key
    // without a shortcut of its own goes on as the digit.
    bool keyPressed (const juce::KeyPress& key, juce::Component* originator) override;

private:
    juce::KeyPressMappingSet& mappings;
};
