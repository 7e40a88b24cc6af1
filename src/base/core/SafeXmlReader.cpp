/*
 * Checks XML text with a non-recursive walk before the framework's recursive parser may see it.
 * The walk goes from prolog to root element, then reads content step by step, with a stack of open
 * element names standing in for the call stack. The first failure sets the verdict and unwinds as
 * false through every reader. Parsing from text, file or stored property passes through this one
 * check, and the explanation for the user repeats the same stages to find which one refused.
 */
#include "core/SafeXmlReader.h"
#include "core/BoundedFileReader.h"

#include <cstring>
#include <vector>

namespace
{
    using Ptr = juce::String::CharPointerType;

    // The framework parser's own test for a character of a tag or attribute name.
    bool isNameChar (juce::juce_wchar c) noexcept
    {
        // One bit for each code below 160, in five 32-bit words: the code's upper bits pick the
        // word and its low five bits the position, so 'A' (65) is word 2, bit 1.
        static const juce::uint32 legal[] = { 0, 0x7ff6000, 0x87fffffe, 0x7fffffe, 0 };
        if ((juce::uint32) c < 32 * 5)
            return (legal[(juce::uint32) c >> 5] & (1u << ((juce::uint32) c & 31))) != 0;
        return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
    }

    bool startsWith (Ptr p, const char* ascii) noexcept
    {
        // The comparison stops at the text's terminating null, so a remainder shorter than the
        // prefix simply does not match.
        return std::strncmp (p.getAddress(), ascii, std::strlen (ascii)) == 0;
    }

    // Walks a document as the framework's parser reads it, with an explicit
    // stack of open elements in place of its recursion. Wherever that parser
    // would skip, guess or carry on past an error, the walk stops and refuses.
    class Walker
    {
    public:
        explicit Walker (const juce::String& text) : p (text.getCharPointer()) {}

        // Each readContent call pops or pushes one element or fails, so the loop ends when the
        // root closes. A root that closes itself leaves the stack empty and skips the loop. Text
        // after the root is not examined.
        SafeXmlReader::Verdict run()
        {
            if (p.isEmpty())
                return fail ("not enough input"), verdict;
            if (! skipMisc())
                return verdict;
            if (startsWith (p, "<!DOCTYPE") && ! skipDocumentType())
                return verdict;
            if (! skipMisc())
                return verdict;
            if (p.isEmpty() || *p != '<')
                return fail ("no document element"), verdict;
            if (! openElement())
                return verdict;
            while (! open.empty())
                if (! readContent())
                    return verdict;
            return verdict;
        }

    private:
        struct Name
        {
            // Points into the walked text instead of copying it, so the text must outlive the
            // walker. The length is in bytes, which differs from the character count for non-ASCII
            // names.
            const char* start;
            size_t bytes;
        };

        bool fail (const juce::String& reason)
        {
            // Only the first reason is kept, so a caller failing in turn cannot overwrite the more
            // precise cause.
            if (verdict.kind == SafeXmlReader::Verdict::fine)
            {
                verdict.kind = SafeXmlReader::Verdict::malformed;
                verdict.reason = reason;
            }
            return false;
        }

        // Past text up to and including the terminator; false when it never comes.
        bool skipPast (const char* terminator)
        {
            const auto at = p.indexOf (juce::CharPointer_ASCII (terminator));
            if (at < 0)
                return false;
            // The index counts characters, as does advancing the pointer; the terminators are
            // ASCII, so their byte length is also their character count.
            p += at + (int) std::strlen (terminator);
            return true;
        }

        // Blanks, comments and processing instructions, as the parser skips them between markup.
        bool skipMisc()
        {
            for (;;)
            {
                p.incrementToEndOfWhitespace();
                if (startsWith (p, "<!--"))
                {
                    // The opener is stepped over first so that its own dashes cannot serve as part
                    // of the terminator.
                    p += 4;
                    if (! skipPast ("-->"))
                        return fail ("unterminated comment");
                }
                else if (startsWith (p, "<?"))
                {
                    p += 2;
                    if (! skipPast ("?>"))
                        return fail ("unterminated processing instruction");
                }
                else
                {
                    return true;
                }
            }
        }

        // The parser ends a document type declaration where its angle brackets balance.
        bool skipDocumentType()
        {
            // Steps over the nine characters of the keyword, whose opening bracket is the initial
            // depth of 1. One nested declaration takes the depth through 1, 2, 1, 0. Brackets
            // inside quotes or comments count as well.
            p += 9;
            for (int depth = 1; depth > 0;)
            {
                const auto c = p.getAndAdvance();
                if (c == 0)
                    return fail ("malformed DTD");
                if (c == '<')
                    ++depth;
                else if (c == '>')
                    --depth;
            }
            return true;
        }

        Name readName()
        {
            const auto start = p;
            while (isNameChar (*p))
                ++p;
            return { start.getAddress(), (size_t) (p.getAddress() - start.getAddress()) };
        }

        // Only the predefined entities and character references: a document
        // type's own entities may expand into elements the walk never saw.
        bool readEntity()
        {
            ++p;
            for (const char* predefined : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            {
                const int n = (int) std::strlen (predefined);
                // Case is ignored, so an upper-case spelling of a predefined entity passes too.
                // The semicolon is part of each entry, so a longer name with the same beginning
                // does not match.
                if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (predefined), n) == 0)
                {
                    p += n;
                    return true;
                }
            }
            if (*p != '#')
                return fail ("unknown entity");
            ++p;
            const bool hex = *p == 'x' || *p == 'X';
            if (hex)
                ++p;
            juce::int64 code = 0;
            int digits = 0;
            for (; *p != ';'; ++p)
            {
                const int value = hex ? juce::CharacterFunctions::getHexDigitValue (*p)
                                      : (*p >= '0' && *p <= '9' ? (int) (*p - '0') : -1);
                // The digit limit, which counts leading zeros, keeps the code far inside 64 bits.
                // The end of the text is no digit either, so an unterminated reference fails here.
                // For x41 the code becomes 4, then 4 * 16 + 1 = 65.
                if (value < 0 || ++digits > (hex ? 8 : 12))
                    return fail ("illegal escape sequence");
                code = code * (hex ? 16 : 10) + value;
            }
            ++p;
            // Refuses a reference without digits, the null character, codes beyond the Unicode
            // range and the surrogate halves, none of which stands for a character.
            if (digits == 0 || code <= 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                return fail ("illegal escape sequence");
            return true;
        }

        // At '<' of a start tag: reads the tag, and pushes the element unless it closes itself.
        bool openElement()
        {
            ++p;
            const auto name = readName();
            if (name.bytes == 0)
                return fail ("tag name missing");
            for (;;)
            {
                p.incrementToEndOfWhitespace();
                const auto c = *p;
                if (c == '/' && p[1] == '>')
                {
                    p += 2;
                    // A self-closing element is not pushed, so it is counted as one level below
                    // those open: inside two open elements it gives depth 3.
                    verdict.depth = juce::jmax (verdict.depth, (int) open.size() + 1);
                    return checkDepth();
                }
                if (c == '>')
                {
                    ++p;
                    open.push_back (name);
                    verdict.depth = juce::jmax (verdict.depth, (int) open.size());
                    return checkDepth();
                }
                if (! isNameChar (c))
                    return fail (c == 0 ? juce::String ("unexpected end of input")
                                        : "illegal character found in " + juce::String (name.start, name.bytes) + ": '"
                                              + juce::String::charToString (c) + "'");
                const auto attribute = readName();
                p.incrementToEndOfWhitespace();
                if (*p != '=')
                    return fail ("expected '=' after attribute '" + juce::String (attribute.start, attribute.bytes) + "'");
                ++p;
                p.incrementToEndOfWhitespace();
                const auto quote = *p;
                if (quote != '"' && quote != '\'')
                    return fail ("unquoted value of attribute '" + juce::String (attribute.start, attribute.bytes) + "'");
                ++p;
                for (;;)
                {
                    // Inside quotes only the same quote, an ampersand or the end of the text
                    // matters; angle brackets and the other kind of quote are ordinary characters.
                    const auto v = *p;
                    if (v == 0)
                        return fail ("unmatched quotes");
                    if (v == quote)
                    {
                        ++p;
                        break;
                    }
                    if (v == '&')
                    {
                        if (! readEntity())
                            return false;
                    }
                    else
                    {
                        ++p;
                    }
                }
            }
        }

        bool checkDepth()
        {
            // Runs after every element opened, so the walk stops at the first one past the limit
            // and the stack cannot grow further. Exactly the limit is still accepted.
            if (verdict.depth <= SafeXmlReader::maxNestingDepth)
                return true;
            // Set directly and not through fail, because callers tell excess depth apart from
            // malformed text.
            verdict.kind = SafeXmlReader::Verdict::tooDeep;
            verdict.reason = "elements nested more than " + juce::String (SafeXmlReader::maxNestingDepth) + " deep";
            return false;
        }

        // Reads the innermost open element's content until its end tag (then
        // pops it) or the start of a child that stays open (then pushes it).
        bool readContent()
        {
            for (;;)
            {
                if (! skipMisc())
                    return false;
                if (p.isEmpty())
                    return fail ("unmatched tags");
                if (*p == '<')
                {
                    if (p[1] == '/')
                    {
                        p += 2;
                        const auto name = readName();
                        const auto& expected = open.back();
                        // Lengths are compared first, so memcmp stays within both names. The match
                        // is by exact bytes and therefore case-sensitive.
                        if (name.bytes != expected.bytes || std::memcmp (name.start, expected.start, name.bytes) != 0)
                            return fail ("end tag </" + juce::String (name.start, name.bytes) + "> does not match <"
                                         + juce::String (expected.start, expected.bytes) + ">");
                        p.incrementToEndOfWhitespace();
                        if (*p != '>')
                            return fail ("malformed end tag");
                        ++p;
                        open.pop_back();
                        return true;
                    }
                    // Must be tested before openElement, which would find no tag name after the
                    // bracket and refuse the section.
                    if (startsWith (p, "<![CDATA["))
                    {
                        p += 9;
                        if (! skipPast ("]]>"))
                            return fail ("unterminated CDATA section");
                        continue;
                    }
                    // Both outcomes of openElement return true, so the stack size tells them
                    // apart. A child left open hands control back to run, whose next call reads
                    // that child's content; a self-closed one lets this loop continue with the
                    // same parent.
                    const auto depthBefore = open.size();
                    if (! openElement())
                        return false;
                    if (open.size() > depthBefore)
                        return true;
                    continue;
                }

                // Character data up to the next markup.
                for (;;)
                {
                    const auto c = *p;
                    if (c == 0)
                        return fail ("unmatched tags");
                    if (c == '<')
                    {
                        // A comment is skipped within the run of text. Other markup leaves the
                        // pointer on its bracket for the outer loop to sort out.
                        if (! startsWith (p, "<!--"))
                            break;
                        p += 4;
                        if (! skipPast ("-->"))
                            return fail ("unterminated comment");
                    }
                    else if (c == '&')
                    {
                        if (! readEntity())
                            return false;
                    }
                    else
                    {
                        ++p;
                    }
                }
            }
        }

        Ptr p;
        std::vector<Name> open;
        SafeXmlReader::Verdict verdict;
    };
}

SafeXmlReader::Verdict SafeXmlReader::check (const juce::String& text)
{
    return Walker (text).run();
}

std::unique_ptr<juce::XmlElement> SafeXmlReader::parse (const juce::String& text)
{
    // The check has to come first: the framework's parser recurses for nested elements, so depth
    // must be bounded before it starts. Null means that either the check or the parser refused.
    if (! check (text).ok())
        return {};
    return juce::XmlDocument::parse (text);
}

// A failed read and refused XML both give null; whyUnreadable tells them apart.
std::unique_ptr<juce::XmlElement> SafeXmlReader::parse (const juce::File& file, juce::int64 maxBytes)
{
    auto read = BoundedFileReader::readText (file, maxBytes);
    if (! read.ok())
        return {};
    // Parsed from text, the document has no file to resolve external entities against.
    return parse (read.text);
}

std::unique_ptr<juce::XmlElement> SafeXmlReader::getXmlValue (const juce::PropertiesFile& props, const juce::String& key)
{
    // A key without a value yields empty text, which the check refuses, so the result is null as
    // for damaged XML.
    return parse (props.getValue (key));
}

// Follows the order in which parse works, so the message names the first stage that failed. An
// empty result means that none did.
juce::String SafeXmlReader::whyUnreadable (const juce::File& file, juce::int64 maxBytes)
{
    const auto read = BoundedFileReader::readText (file, maxBytes);
    if (! read.ok())
        return read.error + ".";
    const auto& text = read.text;
    // Tested before the check, which would otherwise report an empty file as malformed.
    if (text.isEmpty())
        return "the file is empty.";
    const auto verdict = check (text);
    if (verdict.kind == Verdict::tooDeep)
        return "its XML is nested far too deeply.";
    if (verdict.kind == Verdict::malformed)
        return "it is not well-formed XML (" + verdict.reason + ").";
    // The framework's parser has the last word on text the walk accepted. Its error text is filled
    // in by the parsing attempt, so it is read only afterwards.
    juce::XmlDocument document (text);
    if (document.getDocumentElement() == nullptr)
        return "it is not well-formed XML (" + document.getLastParseError() + ").";
    return {};
}
