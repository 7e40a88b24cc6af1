// The close, minimise and maximise buttons of a document window's title bar,
// painted in the theme's colours.
#pragma once

#include <JuceHeader.h>

class AppLnF_DocWindowButton : public juce::Button
{
public:
    AppLnF_DocWindowButton (const juce::String& name, juce::Colour colour, const juce::Path& normal,
                            const juce::Path& toggled);
    ~AppLnF_DocWindowButton() override;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    juce::Colour colour;
    juce::Path normalShape, toggledShape;
    bool isOnMainWindow = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppLnF_DocWindowButton)
};
