// XML nested deeper than the framework's recursive parser survives on an 8 MB
// stack: the hostile-file tests write it into every kind of file the
// application reads as XML.
#pragma once

#include <JuceHeader.h>

inline juce::String nestedXml (const juce::String& openRoot, const juce::String& closeRoot, int levels = 60000)
{
    juce::MemoryOutputStream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << openRoot;
    for (int i = 0; i < levels; ++i)
        out << "<a>";
    for (int i = 0; i < levels; ++i)
        out << "</a>";
    out << closeRoot;
    return out.toString();
}

// The same behind a tag holding an apostrophe: the parser stops reading that
// tag at it, reports an error and reads on into the nesting, while a counter
// that takes the apostrophe for the start of a quoted value sees none of it.
inline juce::String nestedXmlBehindApostrophe (const juce::String& openRoot, const juce::String& closeRoot,
                                               int levels = 200000)
{
    return nestedXml (openRoot + "<x'>", "</x>" + closeRoot, levels);
}
