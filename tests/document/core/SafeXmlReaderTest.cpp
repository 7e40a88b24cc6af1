#include "document/core/SafeXmlReader.h"

#include <gtest/gtest.h>

namespace
{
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
    EXPECT_NE (SafeXmlReader::parse (nested (limit)), nullptr);
    EXPECT_EQ (SafeXmlReader::parse (nested (limit + 1)), nullptr);
    // Far beyond what the framework's recursive parser survives.
    EXPECT_EQ (SafeXmlReader::parse (nested (200000)), nullptr);
    EXPECT_EQ (SafeXmlReader::parse (juce::String ("not xml")), nullptr);
    EXPECT_EQ (SafeXmlReader::parse (juce::File ("/nonexistent/file.xml")), nullptr);
}
