/*
 * Checks that the identifiers listed in IDs::all have distinct texts and the expected number.
 */
#include "core/Identifiers.h"

#include <gtest/gtest.h>
#include <set>

TEST (Identifiers, EveryTextIsUniqueAndTheSchemaIsComplete)
{
    std::set<juce::String> texts;
    for (const auto* id : IDs::all)
        EXPECT_TRUE (texts.insert (id->toString()).second) << "duplicate: " << id->toString();
    // Adding an identifier to the list, or removing one, means changing this number too.
    EXPECT_EQ (texts.size(), 381u);
}

TEST (Identifiers, ConstantsEqualIdentifiersMadeAtRunTime)
{
    EXPECT_EQ (IDs::startTime, juce::Identifier ("startTime"));
    EXPECT_EQ (IDs::largeThumnail.toString(), "largeThumnail"); // spelling is part of the file format
    EXPECT_NE (IDs::SongData, IDs::songName);
}

