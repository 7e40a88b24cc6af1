// The floating, always-on-top window of the bar editor; its close button
// counts as "Cancel". It remembers its place in the settings.
#pragma once

#include <JuceHeader.h>

class BarEditorInLoopRegion;

class BarEditorDialogWindow : public juce::DialogWindow
{
public:
    BarEditorDialogWindow (const juce::String& title, const juce::String& positionKey, BarEditorInLoopRegion& editor,
                           int width, int height, juce::ValueTree windowPositions);
    ~BarEditorDialogWindow() override;

    void closeButtonPressed() override;
    bool escapeKeyPressed() override;

private:
    juce::String positionKey;
    juce::ValueTree windowPositions;  // the settings' window places; invalid: the place is not remembered
    BarEditorInLoopRegion& editor;   // the content, owned by the window

    JUCE_DECLARE_NON_COPYABLE (BarEditorDialogWindow)
};
