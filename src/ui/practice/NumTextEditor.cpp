/*
 * Extends the JUCE label with a themed number font, a character filter for its editor and a commit
 * callback. The label itself opens and closes the editor; the overrides here let it do so first
 * and then run onEditCommitted, so the callback finds the edit finished.
 */
#include "practice/NumTextEditor.h"

#include "look/AppLookAndFeel.h"
#include "look/ThemeColourTable.h"

NumTextEditor::NumTextEditor (const juce::String& name, const juce::String& text, int maxLengthIn, bool allowDecimalIn,
                              float fontHeightIn)
    : juce::Label (name, text), maxLength (maxLengthIn), allowDecimal (allowDecimalIn), fontHeight (fontHeightIn)
{
    setJustificationType (juce::Justification::centred);
    setEditable (true, true, false);
    lookAndFeelChanged();
}

void NumTextEditor::lookAndFeelChanged()
{
    // Font and colours are stored on the label as fixed values, so they must be set again on each
    // change of look. Without the app's look or its condensed typeface the default font is used.
    juce::Label::lookAndFeelChanged();
    juce::Font numberFont (fontHeight);
    if (auto* app = dynamic_cast<AppLookAndFeel*> (&getLookAndFeel()); app != nullptr && app->condensedTypeface != nullptr)
        numberFont = juce::Font (app->condensedTypeface).withHeight (fontHeight);
    setFont (numberFont);

    const auto onScreen = findColour (ThemeColourTable::colourId (ThemeColourTable::onDisplayScreen));
    const auto screen = findColour (ThemeColourTable::colourId (ThemeColourTable::displayScreen));
    setColour (juce::Label::textColourId, onScreen);
    setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::backgroundWhenEditingColourId, screen);
    setColour (juce::Label::textWhenEditingColourId, onScreen);
    setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
}

juce::TextEditor* NumTextEditor::createEditorComponent()
{
    auto* field = juce::Label::createEditorComponent();
    // Filters single characters and the length, not the form of the number; a minus sign is
    // accepted in both modes. A maxLength of 0 means no length limit in JUCE.
    field->setInputRestrictions (maxLength, allowDecimal ? "-0123456789." : "-0123456789");
    return field;
}

void NumTextEditor::textEditorReturnKeyPressed (juce::TextEditor& textEditor)
{
    // Stays true until this method returns, callback included, so a focus loss arriving meanwhile
    // doesn't run the callback from textEditorFocusLost. The callback runs even if the text is
    // unchanged.
    const juce::ScopedValueSetter<bool> inReturn (returnPressed, true);
    juce::Label::textEditorReturnKeyPressed (textEditor);
    if (onEditCommitted)
        onEditCommitted();
}

void NumTextEditor::textEditorFocusLost (juce::TextEditor& textEditor)
{
    // Must be read before the base call, which may close the editor. If the editor stays open,
    // nothing counts as committed here.
    const bool wasEditing = isBeingEdited();
    juce::Label::textEditorFocusLost (textEditor);
    if (! returnPressed && wasEditing && ! isBeingEdited() && onEditCommitted)
        onEditCommitted();
}
