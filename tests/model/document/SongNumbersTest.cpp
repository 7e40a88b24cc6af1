/*
 * Checks that repair replaces or removes bad numbers in a song tree and leaves good ones as they
 * were written. The first test goes through the rule table, giving each ruled key the same text.
 * The second builds a song by hand, with markers, bars, ranges and lists below the root. Both then
 * read the tree that repair changed in place, along with its list of changed names.
 */
#include "document/SongNumbers.h"
#include "core/Identifiers.h"

#include <gtest/gtest.h>

namespace
{
    // A song tree whose every ruled number, in trees of the rule's type, holds text.
    juce::ValueTree songWithEveryNumberAs (const juce::String& text)
    {
        juce::ValueTree song (IDs::SongData);
        for (const auto& rule : SongNumbers::rules())
        {
            // Rules for SongData sit on the root itself, the others on a direct child of their
            // type, which is reused when several rules share it. A ValueTree is a handle to shared
            // data, so setting a property on holder changes song.
            auto holder = rule.tree == IDs::SongData ? song : song.getOrCreateChildWithName (rule.tree, nullptr);
            holder.setProperty (rule.key, text, nullptr);
        }
        return song;
    }
}

TEST (SongNumbers, EveryRuledNumberFallsBackToItsDefaultOnNonFiniteOrHugeValues)
{
    for (const auto* bad : { "nan", "-nan", "inf", "-Infinity", "1e308", "-1e9", "2147483648", "1e400", "abc", "" })
    {
        SCOPED_TRACE (bad);
        auto song = songWithEveryNumberAs (bad);
        const auto changed = SongNumbers::repair (song);
        // The sizes match only if each rule reports its number as changed, so these texts have to
        // be bad for all the rules. 2147483648 is one more than a 32-bit int can hold.
        EXPECT_EQ (changed.size(), (int) SongNumbers::rules().size());
        for (const auto& rule : SongNumbers::rules())
        {
            const auto holder = rule.tree == IDs::SongData ? song : song.getChildWithName (rule.tree);
            EXPECT_EQ ((double) holder[rule.key], rule.defaultValue) << rule.tree.toString() << "." << rule.key.toString();
        }
    }

    // Values within their ranges stay as written.
    auto song = songWithEveryNumberAs ("1");
    const auto before = song.createCopy();
    SongNumbers::repair (song);
    for (const auto& rule : SongNumbers::rules())
    {
        // The text 1 is a fair test only for rules whose range includes 1. Comparing text, not
        // numbers, shows that a good value is not rewritten, for instance as 1.0.
        if (rule.minimum <= 1.0 && rule.maximum >= 1.0)
        {
            const auto holder = rule.tree == IDs::SongData ? song : song.getChildWithName (rule.tree);
            EXPECT_EQ (holder[rule.key].toString(), "1") << rule.key.toString();
        }
    }
}

TEST (SongNumbers, MarkersBarsRangesAndListsAtAnyDepthAreRepaired)
{
    juce::ValueTree song (IDs::SongData);
    auto sections = song.getOrCreateChildWithName (IDs::Sections, nullptr).getOrCreateChildWithName (IDs::SectionTimings, nullptr);
    juce::ValueTree marker (IDs::Marker);
    // One time is text and the other a real double, and both must be caught. 1.0e308 is finite, so
    // a test for infinity alone would let it through.
    marker.setProperty (IDs::startTime, "-1e9", nullptr).setProperty (IDs::endTime, 1.0e308, nullptr)
          .setProperty (IDs::markerText, "Verse", nullptr).setProperty (IDs::markerColor, "ff102030", nullptr);
    // The handle still refers to the node now inside song, so the checks below can read the
    // repaired values through marker.
    sections.appendChild (marker, nullptr);
    juce::ValueTree good (IDs::Marker);
    good.setProperty (IDs::startTime, 12.5, nullptr).setProperty (IDs::endTime, "30", nullptr);
    sections.appendChild (good, nullptr);

    auto bars = song.getOrCreateChildWithName (IDs::Beats, nullptr).getOrCreateChildWithName (IDs::BeatTimings, nullptr);
    juce::ValueTree bar (IDs::BarBeat);
    // Properties are repaired one by one: bar is too large for an int and becomes 0, while time in
    // the same node keeps 2.0.
    bar.setProperty (IDs::time, 2.0, nullptr).setProperty (IDs::bar, "2147483648", nullptr).setProperty (IDs::beat, 1, nullptr);
    bars.appendChild (bar, nullptr);

    auto transport = song.getOrCreateChildWithName (IDs::Transport, nullptr);
    // A range with a bad half is removed as a whole, not reset to a default. In nan|2 the second
    // half is good, yet the property still goes.
    transport.setProperty (IDs::loopRegion, "1e308|1e309", nullptr)
             .setProperty (IDs::loopInnerRegion, "1.500000|3.250000", nullptr)
             .setProperty (IDs::selectedRange, "nan|2", nullptr);
    juce::ValueTree level ("Level");
    // One infinite entry costs the level its whole list; the two good times are not kept.
    level.setProperty (IDs::Times, "0,12.5,inf", nullptr);
    juce::ValueTree keep ("Level");
    keep.setProperty (IDs::Times, "0,12.5,30", nullptr);
    auto hierarchy = song.getOrCreateChildWithName (IDs::Sections, nullptr).getOrCreateChildWithName (IDs::Hierarchy, nullptr);
    hierarchy.appendChild (level, nullptr);
    hierarchy.appendChild (keep, nullptr);
    // These keys are not known to the table. The NaN is dropped, but Nancy stays although it
    // begins with the same letters, so the whole text has to match.
    song.getOrCreateChildWithName (IDs::PitchViewer, nullptr).setProperty ("FutureNumber", "NaN", nullptr)
        .setProperty ("FutureText", "Nancy", nullptr);

    const auto changed = SongNumbers::repair (song);

    EXPECT_EQ ((double) marker[IDs::startTime], 0.0);
    EXPECT_EQ ((double) marker[IDs::endTime], 0.0);
    EXPECT_EQ (marker[IDs::markerText].toString(), "Verse");
    EXPECT_EQ (marker[IDs::markerColor].toString(), "ff102030");
    EXPECT_EQ ((double) good[IDs::startTime], 12.5);
    EXPECT_EQ (good[IDs::endTime].toString(), "30");
    EXPECT_EQ ((int) bar[IDs::bar], 0);
    EXPECT_EQ ((double) bar[IDs::time], 2.0);
    EXPECT_FALSE (transport.hasProperty (IDs::loopRegion));
    EXPECT_FALSE (transport.hasProperty (IDs::selectedRange));
    EXPECT_EQ (transport[IDs::loopInnerRegion].toString(), "1.500000|3.250000");
    EXPECT_FALSE (level.hasProperty (IDs::Times));
    EXPECT_EQ (keep[IDs::Times].toString(), "0,12.5,30");
    const auto viewer = song.getChildWithName (IDs::PitchViewer);
    EXPECT_FALSE (viewer.hasProperty ("FutureNumber"));
    EXPECT_EQ (viewer["FutureText"].toString(), "Nancy");
    // Names in the list have the form tree type, dot, property.
    EXPECT_TRUE (changed.contains ("Marker.startTime"));
    EXPECT_TRUE (changed.contains ("Transport.loopRegion"));
}
