/*
 * Checks the two text splitters and the typed view over a section marker. splitString returns a
 * field for each gap between delimiters, while tokenizeString drops empty ones and fills a vector
 * passed in. The view holds no copy: reads and writes go through to the marker's tree.
 */
#include "music/SectionTimingVT.h"
#include "music/StringSplitting.h"
#include "core/Identifiers.h"

#include <gtest/gtest.h>

using Fields = std::vector<std::string>;

TEST (StringSplitting, SplitKeepsEmptyFields)
{
    struct Case { std::string text; char d; Fields out; };
    // There is one more field than there are delimiters, so an empty text still gives one empty
    // field.
    const Case cases[] = {
        { "a,,b,", ',', { "a", "", "b", "" } },
        { "", ',', { "" } },
        { "4/4", '/', { "4", "4" } },
        { "abc", ',', { "abc" } },
        { ",", ',', { "", "" } },
        { "0.5,1.5,2", ',', { "0.5", "1.5", "2" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (splitString (c.text, c.d), c.out) << c.text;
}

TEST (StringSplitting, TokenizeDropsEmptyFields)
{
    struct Case { std::string text; char d; Fields out; };
    const Case cases[] = {
        { ",,a,,b,", ',', { "a", "b" } },
        { "", ',', {} },
        { ",,,", ',', {} },
        { "A|B", '|', { "A", "B" } },
        { "solo", '|', { "solo" } },
    };
    for (const auto& c : cases)
    {
        // The vector starts out filled to show that old contents are cleared, even when the text
        // yields no tokens.
        Fields tokens { "left", "over" };
        tokenizeString (c.text, c.d, tokens);
        EXPECT_EQ (tokens, c.out) << c.text;
    }
}

TEST (SectionTimingView, ReadsAndWritesTheMarkerTree)
{
    juce::ValueTree m (IDs::Marker);
    m.setProperty (IDs::startTime, 1.25, nullptr);
    m.setProperty (IDs::markerText, "Verse", nullptr);
    SectionTimingVT::Ptr view = new SectionTimingVT (m);
    EXPECT_FLOAT_EQ (view->startTime.get(), 1.25f);
    // Missing properties read as defaults: 0 for a time and transparent black for the colour.
    EXPECT_FLOAT_EQ (view->endTime.get(), 0.0f);
    EXPECT_EQ (view->markerText.get(), "Verse");
    EXPECT_EQ (view->markerColor.get().getARGB(), 0u);

    view->startTime = 2.5f;
    EXPECT_DOUBLE_EQ ((double) m.getProperty (IDs::startTime), 2.5);
    m.setProperty (IDs::endTime, 4.0, nullptr);
    EXPECT_FLOAT_EQ (view->endTime.get(), 4.0f);
    view->markerColor = juce::Colour (0xff00ff00);
    EXPECT_EQ (m.getProperty (IDs::markerColor).toString(), "ff00ff00");

    // A view on an invalid tree can still be read and gives the defaults.
    SectionTimingVT detached { juce::ValueTree() };
    EXPECT_EQ (detached.markerText.get(), "");
}
