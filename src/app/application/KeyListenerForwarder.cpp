#include "application/KeyListenerForwarder.h"
#include "application/KeypadKeys.h"

KeyListenerForwarder::~KeyListenerForwarder() = default;

bool KeyListenerForwarder::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Offered along the target and its parents, as the framework does for the
    // focused component; a handler may delete the component it runs in.
    for (auto* c = target; c != nullptr; c = c->getParentComponent())
    {
        const juce::Component::SafePointer<juce::Component> alive (c);

        if (auto* mappings = host.mainWindowKeyMappings(); mappings != nullptr && c == host.mainWindow())
        {
            // A keypad key without a shortcut of its own goes on as the digit.
            if (const auto pad = KeypadKeys::fromKeypad (key); pad != key && mappings->keyPressed (pad, c))
                return true;
            if (alive == nullptr)
                return false;
            if (mappings->keyPressed (key, c))
                return true;
            if (alive == nullptr)
                return false;
        }

        if (c->keyPressed (key))
            return true;
        if (alive == nullptr)
            return false;
    }
    return false;
}

bool KeyListenerForwarder::keyStateChanged (bool isKeyDown, juce::Component*)
{
    return target != nullptr && target->keyStateChanged (isKeyDown);
}
