/*
 * Cuts typed or pasted text to the room the selection leaves: in a field of 8 characters with 3
 * selected, 10 - 5 = 5 may enter.
 */
#include "markers/ChordNameFilter.h"

juce::String ChordNameFilter::filterNewText (juce::TextEditor& editor, const juce::String& newInput)
{
    auto input = newInput;
    const int total = editor.getTotalNumChars();
    const int highlighted = editor.getHighlightedRegion().getLength();
    if (total == highlighted)
        input = input.toUpperCase().retainCharacters (m_allowedFirstCharacters);
    const int room = m_maxLength - (total - highlighted);
    return room < 1 ? juce::String() : input.substring (0, room);
}
