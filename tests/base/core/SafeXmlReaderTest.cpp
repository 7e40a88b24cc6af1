#include "core/SafeXmlReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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

// The walk reads a document as the framework's parser does: what it accepts,
// that parser reads to a document of the same depth; whatever the parser would
// misread, skip or read on past is refused before it runs.
TEST (SafeXmlReader, ReadsNestingAsTheParserDoesAndRefusesWhatItWouldMisread)
{
    struct Case { const char* text; int depth; };   // depth 0: refused
    const Case cases[] {
        { "<r/>", 1 },
        { "<?xml version=\"1.0\"?><r><a/><b><c/></b></r>", 3 },
        { "<r><!-- <a><b><c> --></r>", 1 },
        { "<r><![CDATA[<a><b><c>]]></r>", 1 },
        { "<r a=\"<x>\" b='/>'><s/></r>", 2 },
        { "<!DOCTYPE r [ <!ELEMENT r ANY> ]><r><s></s></r>", 2 },
        { "<r><s>text &amp; &#x41; &#65; &LT;</s><s>more<?pi x?></s></r>", 2 },
        { "<r a=\"\xc3\xa9\">\xc3\xa9t\xc3\xa9 <s/></r>", 2 },
        // An apostrophe in a tag: the parser stops reading the tag there and
        // reads what follows as content, so the old counter saw one level.
        { "<SongData><x'><a><a><a></a></a></a></x></SongData>", 0 },
        { "<r><x a=1><a/></x></r>", 0 },
        { "<r><x a><a/></x></r>", 0 },
        { "<r><x <!-- c --> a=\"1\"/></r>", 0 },
        { "< r/>", 0 },
        { "<r><a></b></r>", 0 },
        { "<r><a>", 0 },
        { "<r a=\"1/>", 0 },
        { "<r>&unknown;</r>", 0 },
        { "<r>&#0;</r>", 0 },
        { "<r>&#xD800;</r>", 0 },
        { "<!DOCTYPE r [ <!ENTITY e \"<a><a></a></a>\"> ]><r>&e;</r>", 0 },
        { "<r><!DOCTYPE x></r>", 0 },
        { "<r><!-- open", 0 },
        { "text only", 0 },
        { "", 0 },
    };
    for (const auto& c : cases)
    {
        const auto verdict = SafeXmlReader::check (juce::String::fromUTF8 (c.text));
        EXPECT_EQ (verdict.ok(), c.depth > 0) << c.text << ": " << verdict.reason;
        if (c.depth > 0)
        {
            EXPECT_EQ (verdict.depth, c.depth) << c.text;
            EXPECT_NE (juce::XmlDocument::parse (juce::String::fromUTF8 (c.text)), nullptr) << c.text;
        }
    }
}

TEST (SafeXmlReader, RefusesOnlyTextNestedBeyondTheLimit)
{
    const auto limit = SafeXmlReader::maxNestingDepth;
    EXPECT_NE (SafeXmlReader::parse (nested (limit)), nullptr);
    EXPECT_EQ (SafeXmlReader::parse (nested (limit + 1)), nullptr);
    // Far beyond what the framework's recursive parser survives, also behind
    // a tag the parser reads only up to an apostrophe.
    EXPECT_EQ (SafeXmlReader::parse (nested (200000)), nullptr);
    EXPECT_EQ (SafeXmlReader::parse ("<SongData><x'>" + nested (200000) + "</SongData>"), nullptr);
    EXPECT_EQ (SafeXmlReader::parse (juce::String ("not xml")), nullptr);
    EXPECT_EQ (SafeXmlReader::parse (juce::File ("/nonexistent/file.xml"), 1 << 20), nullptr);
}

TEST (SafeXmlReader, SaysWhyAFileGivesNoDocument)
{
    const auto dir = juce::File::createTempFile ("why-unreadable");
    ASSERT_TRUE (dir.createDirectory());
    enum Make { none, text, pipe };
    struct Case
    {
        const char* name;
        juce::String text;
        Make make;
        const char* why;     // empty when the file parses
    };
    constexpr juce::int64 bound = 4096;
    const Case cases[] {
        { "missing", {}, none, "does not exist" },
        { "empty", {}, text, "is empty" },
        { "nested", nested (SafeXmlReader::maxNestingDepth + 1), text, "nested far too deeply" },
        { "garbage", "\x01 <<< not xml", text, "not well-formed XML" },
        { "cut short", "<r><s a=\"1\"", text, "not well-formed XML" },
        { "larger than its kind holds", "<r>" + juce::String::repeatedString ("<s/>", 1024) + "</r>", text, "larger than 4096 bytes" },
        { "named pipe", {}, pipe, "named pipe, not a regular file" },
        { "fine", "<r><s/></r>", text, "" },
    };
    for (const auto& c : cases)
    {
        const auto file = dir.getChildFile (c.name);
        if (c.make == text)
        {
            ASSERT_TRUE (file.replaceWithText (c.text));
        }
        if (c.make == pipe)
        {
            ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
        }
        const auto why = SafeXmlReader::whyUnreadable (file, bound);
        if (juce::String (c.why).isEmpty())
        {
            EXPECT_TRUE (why.isEmpty()) << c.name << ": " << why;
        }
        else
        {
            EXPECT_TRUE (why.contains (c.why)) << c.name << ": " << why;
        }
        EXPECT_EQ (why.isEmpty(), SafeXmlReader::parse (file, bound) != nullptr) << c.name;
    }
    dir.deleteRecursively();
}
