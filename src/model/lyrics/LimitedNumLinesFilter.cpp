/*
 * Counts the lines already in the field, then copies the new input and checks each break against
 * the limit.
 */
#include "lyrics/LimitedNumLinesFilter.h"

juce::String LimitedNumLinesFilter::limitLines (const juce::String& presentText, const juce::String& newInput, int lineLimit)
{
    int lines = 1;
    for (auto p = presentText.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p == '\n')
            ++lines;

    juce::String out;
    out.preallocateBytes (newInput.getNumBytesAsUTF8());
    for (auto p = newInput.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == '\n')
        {
            ++lines;
            out << (lines > lineLimit ? juce::String (" ") : juce::String ("\n"));
        }
        else
        {
            out << juce::String::charToString (c);
        }
    }
    return out;
}

juce::String LimitedNumLinesFilter::filterNewText (juce::TextEditor& editor, const juce::String& newInput)
{
    return limitLines (editor.getText(), newInput, maxLines);
}
