// An editable numeric field of the control bar's display: digits (and
// optionally a decimal point) only, committed on Return or loss of focus.
#pragma once

#include <JuceHeader.h>
#include <functional>

class NumTextEditor : public juce::Label
{
public:
    NumTextEditor (const juce::String& name, const juce::String& text, int maxLength, bool allowDecimal, float fontHeight);

    void lookAndFeelChanged() override;
    void textEditorReturnKeyPressed (juce::TextEditor& textEditor) override;
    // Leaving the field commits the edit too, so the commit action runs then as well.
    void textEditorFocusLost (juce::TextEditor& textEditor) override;

    // Optional: told when an edit is committed.
    std::function<void()> onEditCommitted;
    int maxLength;
    bool allowDecimal;

protected:
    juce::TextEditor* createEditorComponent() override;

private:
    float fontHeight;
    bool returnPressed = false;
};
