/*
 * Passes each mouse event overridden here to the parent component, with its position converted to
 * the parent's coordinates, so the row behaves as if it had been hit directly. Only a press goes
 * on to the base class afterwards.
 */
#include "markers/ColorEditorComponentInListBox.h"

ColorEditorComponentInListBox::ColorEditorComponentInListBox (const juce::Value& value, juce::uint32 defaultColour,
                                                              ColorPicker* pickerToOwn)
    : ColorEditorComponent (value, defaultColour, pickerToOwn)
{
    m_resetPickerOnShow = true;
}

namespace
{
    void pass (juce::Component& c, const juce::MouseEvent& e, void (juce::Component::*handler) (const juce::MouseEvent&))
    {
        if (auto* parent = c.getParentComponent())
            (parent->*handler) (e.getEventRelativeTo (parent));
    }
}

void ColorEditorComponentInListBox::mouseMove (const juce::MouseEvent& e) { pass (*this, e, &juce::Component::mouseMove); }
void ColorEditorComponentInListBox::mouseEnter (const juce::MouseEvent& e) { pass (*this, e, &juce::Component::mouseEnter); }
void ColorEditorComponentInListBox::mouseExit (const juce::MouseEvent& e) { pass (*this, e, &juce::Component::mouseExit); }
void ColorEditorComponentInListBox::mouseUp (const juce::MouseEvent& e) { pass (*this, e, &juce::Component::mouseUp); }

void ColorEditorComponentInListBox::mouseDown (const juce::MouseEvent& e)
{
    // The row's handler may delete this cell, for example if selecting rebuilds the row. The safe
    // pointer then turns null and the base handler is skipped.
    juce::Component::SafePointer<ColorEditorComponentInListBox> safe (this);
    pass (*this, e, &juce::Component::mouseDown);
    if (safe != nullptr)
        ColorEditorComponent::mouseDown (e);
}
