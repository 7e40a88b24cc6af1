#include "application/KeypadKeys.h"

juce::KeyPress KeypadKeys::fromKeypad (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code < '0' || code > '9')
        return key;
    // The digit row and the keypad are different physical keys: the one held
    // down now is the one that sent this digit.
    const int pad = juce::KeyPress::numberPad0 + (code - '0');
    if (! juce::KeyPress::isKeyCurrentlyDown (pad))
        return key;
    return juce::KeyPress (pad, key.getModifiers(), key.getTextCharacter());
}

bool KeypadKeys::keyPressed (const juce::KeyPress& key, juce::Component* originator)
{
    const auto pad = fromKeypad (key);
    return pad != key && mappings.keyPressed (pad, originator);
}
