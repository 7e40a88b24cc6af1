// The one door through which XML from disk or the network is parsed: it
// refuses text nested deeper than any of our files needs before the
// framework's recursive parser can run out of stack on it.
#pragma once

#include <JuceHeader.h>

class SafeXmlReader
{
public:
    // Our deepest files (settings holding label sets) nest about six levels.
    static constexpr int maxNestingDepth = 256;

    // The document element, or nullptr when the text is not well-formed XML
    // or nests deeper than maxNestingDepth.
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
    static std::unique_ptr<juce::XmlElement> parse (const juce::File& file);

    // An XML value stored in a properties file, under the same rule.
    static std::unique_ptr<juce::XmlElement> getXmlValue (const juce::PropertiesFile& props, const juce::String& key);

    // Why parse (file) gives nothing, in words for a message to the user; empty
    // when the file parses.
    static juce::String whyUnreadable (const juce::File& file);

    // False when the file's text nests deeper than the limit (a missing or
    // unreadable file counts as within it: the caller's own error path sees to it).
    static bool isWithinNestingLimit (const juce::File& file);

    // The deepest element nesting of the text, counted without parsing; counting
    // stops at limit + 1.
    static int nestingDepth (const juce::String& text, int limit = maxNestingDepth);
};
