/*
 * Checks the XML reader that measures nesting before it hands text to the parser. One test
 * compares measured depths, one tries the limit from both sides, and the last writes files to disk
 * and checks that the stated reason and the parse result agree.
 */
#include "document/core/SafeXmlReader.h"

#include <gtest/gtest.h>

namespace
{
    // Builds one element inside another: two levels give two opening tags followed by two closing
    // tags, a depth of 2. Zero levels give an empty text.
    juce::String nested (int levels)
    {
        juce::MemoryOutputStream out;
        for (int i = 0; i < levels; ++i)
            out << "<a x=\"1\">";
        for (int i = 0; i < levels; ++i)
            out << "</a>";
        return out.toString();
    }
}

TEST (SafeXmlReader, CountsNestingPastCommentsQuotesAndDeclarations)
{
    struct Case { const char* text; int depth; };
    // Tags inside comments, CDATA, quoted values and declarations must not count. The fifth case
    // would go wrong if the > or /> in its quotes ended the tag early. Siblings do not add up
    // either: two s elements in r still make 2.
    const Case cases[] {
        { "<r/>", 1 },
        { "<?xml version=\"1.0\"?><r><a/><b><c/></b></r>", 3 },
        { "<r><!-- <a><b><c> --></r>", 1 },
        { "<r><![CDATA[<a><b><c>]]></r>", 1 },
        { "<r a=\"<x>\" b='/>'><s/></r>", 2 },
        { "<!DOCTYPE r [ <!ELEMENT r ANY> ]><r><s></s></r>", 2 },
        { "<r><s>text</s><s>more</s></r>", 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SafeXmlReader::nestingDepth (c.text), c.depth) << c.text;
}

TEST (SafeXmlReader, RefusesOnlyTextNestedBeyondTheLimit)
{
    const auto limit = SafeXmlReader::maxNestingDepth;
    // The limit itself is still accepted; the first refusal comes one level deeper.
    EXPECT_NE (SafeXmlReader::parse (nested (limit)), nullptr);
    EXPECT_EQ (SafeXmlReader::parse (nested (limit + 1)), nullptr);
    // Far beyond what the framework's recursive parser survives.
    EXPECT_EQ (SafeXmlReader::parse (nested (200000)), nullptr);
    // Text that is no XML and a file that does not exist give the same null as text nested too
    // deeply, so null alone does not tell the reason.
    EXPECT_EQ (SafeXmlReader::parse (juce::String ("not xml")), nullptr);
    EXPECT_EQ (SafeXmlReader::parse (juce::File ("/nonexistent/file.xml")), nullptr);
}

TEST (SafeXmlReader, SaysWhyAFileGivesNoDocument)
{
    // This only picks an unused name; the folder itself is made on the next line.
    const auto dir = juce::File::createTempFile ("why-unreadable");
    ASSERT_TRUE (dir.createDirectory());
    struct Case
    {
        // Serves both as the file name and as the label in a failure message.
        const char* name;
        juce::String text;   // no file when null
        bool write;
        const char* why;     // empty when the file parses
    };
    // The write flag, not the text, decides whether a file is made: the first two cases have the
    // same blank text and differ only in that flag.
    const Case cases[] {
        { "missing", {}, false, "does not exist" },
        { "empty", {}, true, "is empty" },
        { "nested", nested (SafeXmlReader::maxNestingDepth + 1), true, "nested far too deeply" },
        { "garbage", "\x01 <<< not xml", true, "not well-formed XML" },
        { "cut short", "<r><s a=\"1\"", true, "not well-formed XML" },
        { "fine", "<r><s/></r>", true, "" },
    };
    for (const auto& c : cases)
    {
        const auto file = dir.getChildFile (c.name);
        if (c.write)
        {
            ASSERT_TRUE (file.replaceWithText (c.text));
        }
        const auto why = SafeXmlReader::whyUnreadable (file);
        if (juce::String (c.why).isEmpty())
        {
            EXPECT_TRUE (why.isEmpty()) << c.name << ": " << why;
        }
        else
        {
            // Looks for a part of the message, so the words around it may change.
            EXPECT_TRUE (why.contains (c.why)) << c.name << ": " << why;
        }
        // Ties the two functions together: the reason must be empty exactly when parse returns a
        // document.
        EXPECT_EQ (why.isEmpty(), SafeXmlReader::parse (file) != nullptr) << c.name;
    }
    dir.deleteRecursively();
}
