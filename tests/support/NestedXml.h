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
