// A colour cell: shows the colour held as hexadecimal text in a value, with
// its hex code, and opens a pop-up picker beside itself on a click.
#pragma once

#include "look/ColorPicker.h"

#include <JuceHeader.h>
#include <memory>

class PopupColorPicker;

class ColorEditorComponent : public juce::Component, public juce::Value::Listener
{
public:
    ColorEditorComponent (const juce::Value& value, juce::uint32 defaultColour, ColorPicker* pickerToOwn);
    ~ColorEditorComponent() override;

    void valueChanged (juce::Value&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    juce::Colour getColour() const;
    void showPopupIfNotActive();
    void showPopup();
    void hidePopup();

    juce::Value& getValue() noexcept { return m_value; }
    void setDefaultColour (juce::uint32 colour);
    ColorPicker* getPicker() const noexcept { return m_picker.get(); }
    bool isPopupActive() const noexcept { return m_popupActive; }
    juce::CallOutBox* getCallOutBox() const noexcept { return m_callOutBox.getComponent(); }

    juce::Value m_value;
    juce::uint32 m_lastColour = 0;
    juce::uint32 m_defaultColour = 0xffffffff;
    std::unique_ptr<ColorPicker> m_picker;
    bool m_resetPickerOnShow = false;
    bool m_popupActive = false;

protected:
    bool acceptsClick (const juce::MouseEvent&) const;

private:
    juce::Component::SafePointer<juce::CallOutBox> m_callOutBox;
    PopupColorPicker* m_popup = nullptr; // owned by the open box

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorEditorComponent)
};
