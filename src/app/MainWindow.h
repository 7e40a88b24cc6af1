// The application's one document window.
// STAND-IN: the application shell replaces this with the real window.
#pragma once

#include <JuceHeader.h>

class MainWindow : public juce::DocumentWindow
{
public:
    MainWindow (const juce::String& name, juce::Colour background, int buttons)
        : juce::DocumentWindow (name, background, buttons)
    {
    }
};
