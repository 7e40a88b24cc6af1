/*
 * Sets up a centred, pick-only combo box that stays blank while nothing is selected.
 */
#include "practice/ComboBoxNoButton.h"

ComboBoxNoButton::ComboBoxNoButton (const juce::String& name) : juce::ComboBox (name)
{
    setEditableText (false);
    setJustificationType (juce::Justification::centred);
    setTextWhenNothingSelected ({});
    setTextWhenNoChoicesAvailable ({});
}
