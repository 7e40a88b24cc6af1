// A label in a list row that hands presses, drags and moves to the row, so a
// click selects the row, leaves the keyboard with the list and a drag moves
// it; a double-click still edits.
#pragma once

#include <JuceHeader.h>

class LabelInListBox : public juce::Label
{
public:
    LabelInListBox() { setMouseClickGrabsKeyboardFocus (false); }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
};
