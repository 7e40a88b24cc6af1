/*
 * Checks that createLegalFileName drops forbidden characters, turns line breaks and tabs into
 * spaces and limits the result to 128 characters.
 */
#include "library/LegalFileName.h"

#include <gtest/gtest.h>

TEST (LegalFileName, RemovesForbiddenCharactersAndKeepsAShortExtensionWhenCut)
{
    EXPECT_EQ (createLegalFileName ("a:b/c?d"), "abcd");
    EXPECT_EQ (createLegalFileName ("a,b;c"), "a,b;c");
    EXPECT_EQ (createLegalFileName ("\"#@:<>*^|?\\/x"), "x");
    EXPECT_EQ (createLegalFileName ("two\nlines\there"), "two lines here");

    // 140 characters come in; the result is 124 times "n" plus the four of ".mp3".
    const auto withMp3 = createLegalFileName (juce::String::repeatedString ("n", 136) + ".mp3");
    EXPECT_EQ (withMp3.length(), 128);
    EXPECT_TRUE (withMp3.endsWith (".mp3"));

    // The tail of 19 letters is too long to be kept as an extension, so the name is simply cut:
    // 120 "a", the dot and 7 "b".
    const auto longTail = juce::String::repeatedString ("a", 120) + "." + juce::String::repeatedString ("b", 19);
    ASSERT_EQ (longTail.length(), 140);
    EXPECT_EQ (createLegalFileName (longTail), longTail.substring (0, 128));

    const auto wide = juce::String::repeatedString (juce::String::charToString (0x00e9), 130);
    EXPECT_EQ (createLegalFileName (wide).length(), 128); // characters, not bytes
}
