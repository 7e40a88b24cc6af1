// The floating window that shows a marker track's edit panel: titled with the
// track's marker name, not resizable, its position remembered in the settings.
#pragma once

#include <JuceHeader.h>

class MarkerEditControl;

class EditMarkerDialogWindow : public juce::DocumentWindow
{
public:
    static constexpr const char* positionKey = "MarkerEditorPosition";

    // windowPos: the settings' "WindowPos" tree (may be invalid: nothing is remembered).
    EditMarkerDialogWindow (const juce::String& title, MarkerEditControl* control, juce::ValueTree windowPos);
    ~EditMarkerDialogWindow() override;

    void closeButtonPressed() override;
    MarkerEditControl* getControl() const;

    // Places the panel's children for its current width.
    static void layoutEditControl (MarkerEditControl& control);

private:
    juce::ValueTree windowPosTree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditMarkerDialogWindow)
};
