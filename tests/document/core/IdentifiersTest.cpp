/*
 * Guards the names used in saved documents and the shared volume curve. The identifier tests walk
 * the full list for duplicates and compare constants with identifiers made from text; the fader
 * test checks fixed points in both directions.
 */
#include "document/core/Identifiers.h"
#include "document/core/VolumeFader.h"

#include <gtest/gtest.h>
#include <set>

TEST (Identifiers, EveryTextIsUniqueAndTheSchemaIsComplete)
{
    std::set<juce::String> texts;
    // The second part of the insert result is false when the text is already in the set.
    for (const auto* id : IDs::all)
        EXPECT_TRUE (texts.insert (id->toString()).second) << "duplicate: " << id->toString();
    // A fixed count, so adding or removing an identifier means changing this number too.
    EXPECT_EQ (texts.size(), 381u);
}

TEST (Identifiers, ConstantsEqualIdentifiersMadeAtRunTime)
{
    EXPECT_EQ (IDs::startTime, juce::Identifier ("startTime"));
    EXPECT_EQ (IDs::largeThumnail.toString(), "largeThumnail"); // spelling is part of the file format
    EXPECT_NE (IDs::SongData, IDs::songName);
}

TEST (VolumeFader, SharedRangeMapsProportionsAndValues)
{
    const auto& r = VolumeFader::sharedVolumeRange();
    // The curve is not linear: halfway gives 0.667, where a straight line from 0 to 2 would give
    // 1.0.
    const std::pair<double, double> toValue[] = { { 0.0, 0.0 }, { 0.25, 0.27614236 }, { 0.5, 0.6666667 },
                                                  { 0.75, 1.2189513 }, { 1.0, 2.0 } };
    for (auto [p, v] : toValue)
        EXPECT_NEAR (r.convertFrom0to1 (p), v, 1e-6) << "p=" << p;

    const std::pair<double, double> toProportion[] = { { 1.0, 0.66096407 }, { 0.5, 0.40367746 }, { 2.0, 1.0 } };
    for (auto [v, p] : toProportion)
        EXPECT_NEAR (r.convertTo0to1 (v), p, 1e-6) << "v=" << v;
    // The same address twice: callers share one range object.
    EXPECT_EQ (&r, &VolumeFader::sharedVolumeRange());
}
