// The content of the colour cell's pop-up: lends the cell's picker and keeps
// the picker and the cell's colour value in step.
#pragma once

#include "look/ColorPicker.h"

#include <JuceHeader.h>
#include <functional>

class PopupColorPicker : public juce::Component, public juce::ChangeListener, public juce::Value::Listener
{
public:
    PopupColorPicker (const juce::Value& value, juce::uint32 defaultColour, ColorPicker* picker);
    ~PopupColorPicker() override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void valueChanged (juce::Value&) override;
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;

    juce::Colour getColour() const;
    void setColour (juce::Colour colour);
    // Hands the borrowed picker back (its owner is going) and stops following it.
    void releasePicker();

    // The pop-up's size for a picker's options and swatch count.
    static juce::Point<int> sizeFor (int pickerFlags, int edgeGap, int numSwatches);

    // Optional: told when the picker closes and when a colour is picked.
    std::function<void()> onClosed;
    std::function<void()> onColourPicked;
    ColorPicker* m_picker = nullptr;   // borrowed from the cell that opened the pop-up until it hands it back
    juce::Value m_value;
    juce::uint32 m_defaultColour = 0xffffffff;
};

// Colour texts: hexadecimal ARGB, non-hex characters skipped, the last 32 bits kept.
juce::uint32 parseColourText (const juce::String& text);
// Eight upper-case hexadecimal digits.
juce::String colourToUpperHex (juce::uint32 argb);
