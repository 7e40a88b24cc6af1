// The keyboard help panel: a picture of the keyboard with the main key and
// mouse bindings, a title and a link to the full list of shortcuts.
#pragma once

#include <JuceHeader.h>

#include "application/WebLinks.h"

class KeyboardHelpWindow : public juce::Component
{
public:
    KeyboardHelpWindow();
    ~KeyboardHelpWindow() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::ImageComponent keyboardPicture;
    juce::Label title { "title", "Keyboard Map" };
    WebLinkButton link { "show all shortcuts", WebLinks::keyboardShortcutsPage() };

    // The keyboard map the layout is made for (819 x 347).
    static juce::Image createKeyboardPicture();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardHelpWindow)
};
