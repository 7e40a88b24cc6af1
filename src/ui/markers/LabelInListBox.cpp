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
void LabelInListBox::mouseDown (const juce::MouseEvent& e) { pass (*this, e, &juce::Component::mouseDown); }
void LabelInListBox::mouseDrag (const juce::MouseEvent& e) { pass (*this, e, &juce::Component::mouseDrag); }
void LabelInListBox::mouseUp (const juce::MouseEvent& e) { pass (*this, e, &juce::Component::mouseUp); }
