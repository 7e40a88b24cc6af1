#include "look/KeyboardFocusOnOpen.h"

namespace
{
    constexpr int intervalMs = 15;
    // Held this long, the focus is the field's: a late activation of the
    // window would have taken it back by then.
    constexpr int steadyTicks = 10;

    class FocusTaker : private juce::Timer
    {
    public:
        FocusTaker (juce::Component& f, juce::Component* focusedBefore) : field (&f), before (focusedBefore)
        {
            startTimer (intervalMs);
        }

    private:
        void timerCallback() override
        {
            ticks += 1;
            if (field == nullptr || ticks * intervalMs > KeyboardFocusOnOpen::giveUpAfterMs)
                return finish();

            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            auto* window = field->getTopLevelComponent();
            if (focused == field.getComponent())
            {
                // Its text selected once, a field that selects all when focused
                // must not do so again when a late activation of its window
                // hands it the keyboard anew: the next key would replace what
                // the user has typed meanwhile.
                if (auto* editor = dynamic_cast<juce::TextEditor*> (field.getComponent()))
                    editor->setSelectAllWhenFocused (false);
                if (++steady >= steadyTicks)
                    finish();
                return;
            }
            steady = 0;
            // Only while the focus is nowhere, on the window itself or still
            // where it was before: anywhere else the user has put it.
            if (focused != nullptr && focused != window && focused != before.getComponent())
                return finish();
            KeyboardFocusOnOpen::keepOffTheWindow (*field);
            if (field->isShowing() && field->isEnabled())
                field->grabKeyboardFocus();
        }

        void finish()
        {
            stopTimer();
            delete this;
        }

        juce::Component::SafePointer<juce::Component> field, before;
        int ticks = 0, steady = 0;
    };
}

void KeyboardFocusOnOpen::keepOffTheWindow (juce::Component& field)
{
    // A window activated later would otherwise take the keyboard for itself,
    // away from the field; not wanting it, it leaves the keyboard with the
    // field, or hands it to its first component, which the field is made.
    auto* window = field.getTopLevelComponent();
    if (window == &field || ! window->isOnDesktop())
        return;
    window->setWantsKeyboardFocus (false);
    for (auto* c = &field; c != nullptr && c != window; c = c->getParentComponent())
        if (c->getExplicitFocusOrder() == 0)
            c->setExplicitFocusOrder (1);
}

void KeyboardFocusOnOpen::give (juce::Component& field)
{
    keepOffTheWindow (field);
    auto* before = juce::Component::getCurrentlyFocusedComponent();
    if (field.isShowing())
        field.grabKeyboardFocus();
    new FocusTaker (field, before);
}
