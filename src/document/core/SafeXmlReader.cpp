/*
 * Parses XML only after a scan of the raw text has shown that its elements do not nest beyond
 * maxNestingDepth. The scan counts opening and closing tags in a flat loop, without recursion or a
 * tree, so its own stack use does not grow with the input. The file and settings forms of parse
 * both go through the text form, and whyUnreadable repeats the steps to name the one that failed.
 */
#include "document/core/SafeXmlReader.h"

#include <cstring>

namespace
{
    // Skips to just past the first occurrence of the terminator, or to the end.
    const char* skipPast (const char* p, const char* end, const char* terminator)
    {
        const auto n = std::strlen (terminator);
        for (; p + n <= end; ++p)
            if (std::memcmp (p, terminator, n) == 0)
                return p + n;
        // An unterminated section swallows the rest of the text, which also ends the caller's
        // loop.
        return end;
    }

    // Skips a tag body to just past its '>', stepping over quoted attribute
    // values; sets selfClosing when the tag ends in "/>".
    const char* skipTag (const char* p, const char* end, bool& selfClosing)
    {
        selfClosing = false;
        char quote = 0;
        char previous = 0;
        for (; p < end; ++p)
        {
            const char c = *p;
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
                continue;
            }
            if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
            {
                selfClosing = previous == '/';
                return p + 1;
            }
            // Quoted characters never get here, so a slash inside an attribute value is not taken
            // for a closing one. Skipping white space lets a slash followed by blanks before '>'
            // still count.
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
                previous = c;
        }
        return end;
    }

    // A DOCTYPE may hold an internal subset in brackets with '>' inside it.
    const char* skipDeclaration (const char* p, const char* end)
    {
        // A '>' ends the declaration only at bracket count zero and outside quotes. The count is
        // kept from going negative, as a stray ']' would otherwise stop the later '>' from
        // matching.
        int brackets = 0;
        char quote = 0;
        for (; p < end; ++p)
        {
            const char c = *p;
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '[')
                ++brackets;
            else if (c == ']')
                brackets = std::max (0, brackets - 1);
            else if (c == '>' && brackets == 0)
                return p + 1;
        }
        return end;
    }
}

int SafeXmlReader::nestingDepth (const juce::String& text, int limit)
{
    const char* p = text.toRawUTF8();
    const char* const end = p + std::strlen (p);
    int depth = 0, deepest = 0;

    while (p < end)
    {
        p = static_cast<const char*> (std::memchr (p, '<', (size_t) (end - p)));
        if (p == nullptr)
            break;
        const auto rest = (size_t) (end - p);

        // Comments and CDATA must be tested before the general '!' case, which they would also
        // match. Tags inside them are plain text and add no depth.
        if (rest >= 4 && std::memcmp (p, "<!--", 4) == 0)
            p = skipPast (p + 4, end, "-->");
        else if (rest >= 9 && std::memcmp (p, "<![CDATA[", 9) == 0)
            p = skipPast (p + 9, end, "]]>");
        else if (rest >= 2 && p[1] == '?')
            p = skipPast (p + 2, end, "?>");
        else if (rest >= 2 && p[1] == '!')
            p = skipDeclaration (p + 2, end);
        else if (rest >= 2 && p[1] == '/')
        {
            bool ignored = false;
            p = skipTag (p + 2, end, ignored);
            // Held at zero, so surplus closing tags cannot offset elements opened later.
            depth = std::max (0, depth - 1);
        }
        else
        {
            bool selfClosing = false;
            p = skipTag (p + 1, end, selfClosing);
            if (! selfClosing)
            {
                // Counting past the limit is pointless: with a limit of 100 the scan stops at the
                // opening tag that reaches 101.
                deepest = std::max (deepest, ++depth);
                if (deepest > limit)
                    return deepest;
            }
            else
            {
                // A self-closing element counts as one level itself but leaves depth alone, as no
                // closing tag follows.
                deepest = std::max (deepest, depth + 1);
            }
        }
    }
    return deepest;
}

std::unique_ptr<juce::XmlElement> SafeXmlReader::parse (const juce::String& text)
{
    // Null stands for empty, too deep and malformed text alike; whyUnreadable tells them apart.
    if (text.isEmpty() || nestingDepth (text) > maxNestingDepth)
        return {};
    return juce::XmlDocument::parse (text);
}

std::unique_ptr<juce::XmlElement> SafeXmlReader::parse (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};
    // Parsed from text, the document has no file to resolve external entities against.
    return parse (file.loadFileAsString());
}

std::unique_ptr<juce::XmlElement> SafeXmlReader::getXmlValue (const juce::PropertiesFile& props, const juce::String& key)
{
    return parse (props.getValue (key));
}

bool SafeXmlReader::isWithinNestingLimit (const juce::File& file)
{
    // A missing file counts as within the limit, so true does not mean that the file exists.
    if (! file.existsAsFile())
        return true;
    return nestingDepth (file.loadFileAsString()) <= maxNestingDepth;
}

juce::String SafeXmlReader::whyUnreadable (const juce::File& file)
{
    if (! file.existsAsFile())
        return "the file does not exist.";
    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return "the file cannot be read.";
    const auto text = in.readEntireStreamAsString();
    if (text.isEmpty())
        return "the file is empty.";
    // The depth is tested before the parser runs, because the parser recurses into nested
    // elements.
    if (nestingDepth (text) > maxNestingDepth)
        return "its XML is nested far too deeply.";
    juce::XmlDocument document (text);
    if (document.getDocumentElement() == nullptr)
        return "it is not well-formed XML (" + document.getLastParseError() + ").";
    // An empty result means that no problem was found.
    return {};
}
