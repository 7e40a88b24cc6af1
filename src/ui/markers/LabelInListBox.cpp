#include "markers/LabelInListBox.h"

namespace
{
    void pass (juce::Component& c, const juce::MouseEvent& e, void (juce::Component::*handler) (const juce::MouseEvent&))
    {
        if (auto* parent = c.getParentComponent())
            (parent->*handler) (e.getEventRelativeTo (parent));
    }
}

void LabelInListBox::mouseMove (const juce::MouseEvent& e) { pass (*this, e, &juce::Component::mouseMove); }
void LabelInListBox::mouseEnter (const juce::MouseEvent& e) { pass (*this, e, &juce::Component::mouseEnter); }
void LabelInListBox::mouseExit (const juce::MouseEvent& e) { pass (*this, e, &juce::Component::mouseExit); }
void LabelInListBox::mouseDown (const juce::MouseEvent& e)
{
    pass (*this, e, &juce::Component::mouseDown);
    // The keyboard goes to the list, as a click elsewhere on the row gives it:
    // its keys (Ctrl+Z undoes the list's last edit) work after the click.
    if (auto* list = findParentComponentOfClass<juce::ListBox>())
        list->grabKeyboardFocus();
}
void LabelInListBox::mouseDrag (const juce::MouseEvent& e) { pass (*this, e, &juce::Component::mouseDrag); }
void LabelInListBox::mouseUp (const juce::MouseEvent& e) { pass (*this, e, &juce::Component::mouseUp); }
