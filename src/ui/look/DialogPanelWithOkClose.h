// The panel that modal dialogs are built from: the dialog's content with an
// "Ok" and an optional "Cancel" button below it; the owner may veto closing.
#pragma once

#include <JuceHeader.h>

class DialogPanelWithOkClose : public juce::Component
{
public:
    DialogPanelWithOkClose (juce::Component* content, int margin, juce::Colour backgroundColour, bool unused,
                            bool showCancel);
    ~DialogPanelWithOkClose() override;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    // Button texts are set after construction: the buttons are laid out again
    // for them when the panel goes into its window.
    void parentHierarchyChanged() override;

    // A resizable window with the framework's title bar that owns the panel,
    // centred on centreAround (the screen without one).
    static juce::DialogWindow* createWindow (const juce::String& title, DialogPanelWithOkClose* panel,
                                             juce::Component* centreAround, juce::Colour background, bool escapeCloses);

    // Optional: told Ok (true) or Close; false keeps the dialog open.
    std::function<bool (bool)> onButtonClicked;
    std::unique_ptr<juce::Component> content;
    juce::TextButton okButton { "Ok" };
    juce::TextButton cancelButton { "Cancel" };
    juce::Colour backgroundColour;
    int margin = 0;

private:
    void buttonClicked (bool ok);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogPanelWithOkClose)
};
