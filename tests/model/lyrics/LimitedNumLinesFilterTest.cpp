/*
 * Checks that a line limit turns surplus line breaks in new text into blanks, first through the
 * static function, then in a JUCE text editor.
 */
#include "lyrics/LimitedNumLinesFilter.h"

#include <gtest/gtest.h>

TEST (LimitedNumLinesFilter, LineBreaksBeyondTheLimitBecomeBlanks)
{
    struct Case
    {
        const char* present;
        const char* input;
        int limit;
        const char* expected;
    };
    // "one\ntwo" already uses two of three lines, so only the first break of "\nthree\nfour"
    // stays.
    const Case cases[] = {
        { "", "a\nb\nc\nd\ne\nf", 3, "a\nb\nc d e f" }, // five breaks into three lines: two stay
        { "one\ntwo", "\nthree\nfour", 3, "\nthree four" },
        { "one\ntwo\nthree", "\n", 3, " " },
        { "", "plain text", 2, "plain text" },
        { "", "a\nb", 2, "a\nb" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (LimitedNumLinesFilter::limitLines (c.present, c.input, c.limit), juce::String (c.expected))
            << c.present << " + " << c.input;
}

TEST (LimitedNumLinesFilter, FiltersTypingInAField)
{
    juce::TextEditor field;
    field.setMultiLine (true);
    field.setReturnKeyStartsNewLine (true);
    // The editor owns the filter because of the true argument.
    field.setInputFilter (new LimitedNumLinesFilter (2), true);
    field.insertTextAtCaret ("first\nsecond\nthird");
    EXPECT_EQ (field.getText(), "first\nsecond third");
}
