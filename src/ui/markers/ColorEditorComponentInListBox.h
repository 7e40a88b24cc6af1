// The colour cell of a row of the label-colour set editor: presses, moves and
// releases go to the row first (so the row selects), and its picker shows
// only swatches in every pop-up.
#pragma once

#include "markers/ColorEditorComponent.h"

class ColorEditorComponentInListBox : public ColorEditorComponent
{
public:
    ColorEditorComponentInListBox (const juce::Value& value, juce::uint32 defaultColour, ColorPicker* pickerToOwn);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
};
