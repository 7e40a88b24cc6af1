// The one door through which XML from disk or the network is parsed. The
// framework's parser recurses once per element and reads on past many errors,
// so a document is walked first, without recursion and the way that parser
// reads it, and handed over only when it is well-formed and nests no deeper
// than any of our files needs.
#pragma once

#include <JuceHeader.h>

class SafeXmlReader
{
public:
    // Our deepest files (settings holding label sets) nest about six levels.
    static constexpr int maxNestingDepth = 256;

    struct Verdict
    {
        enum Kind
        {
            fine,
            tooDeep,
            malformed
        };
        Kind kind = fine;
        juce::String reason;   // what is wrong, for a malformed text
        int depth = 0;         // the deepest element nesting reached

        bool ok() const noexcept { return kind == fine; }
    };

    // Reads the text as the parser does, refusing at the first error: a tag or
    // attribute the parser would skip or misread, an entity other than the five
    // predefined ones and character references (a document type's entities
    // could expand into further elements), an end tag that does not match, a
    // text cut short, or nesting past maxNestingDepth.
    static Verdict check (const juce::String& text);

    // The document element, or nullptr when the text fails check().
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
    // A file is read through BoundedFileReader: nothing that is not a regular
    // file, nor more than maxBytes, the most its kind of file holds.
    static std::unique_ptr<juce::XmlElement> parse (const juce::File& file, juce::int64 maxBytes);

    // An XML value stored in a properties file, under the same rule.
    static std::unique_ptr<juce::XmlElement> getXmlValue (const juce::PropertiesFile& props, const juce::String& key);

    // Why parse (file, maxBytes) gives nothing, in words for a message to the
    // user; empty when the file parses.
    static juce::String whyUnreadable (const juce::File& file, juce::int64 maxBytes);
};
