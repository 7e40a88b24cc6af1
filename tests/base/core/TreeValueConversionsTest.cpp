/*
 * Pins how ranges and enums are stored as properties of a ValueTree. A range becomes its start and
 * end as text, joined by a bar, and the reader accepts much looser text than the writer produces.
 * The first tests call the juce::VariantConverter specialisations directly; the last two reach
 * them through juce::CachedValue, where the tree and the cached value have to agree.
 */
#include "core/Identifiers.h"
#include "core/TreeValueConversions.h"

#include <gtest/gtest.h>
#include <clocale>

namespace
{
    juce::Range<double> readD (const juce::var& v) { return juce::VariantConverter<juce::Range<double>>::fromVar (v); }
    juce::Range<float> readF (const juce::var& v) { return juce::VariantConverter<juce::Range<float>>::fromVar (v); }
}

TEST (TreeValueConversions, RangeTextIsWrittenWithSixDecimals)
{
    EXPECT_EQ (juce::VariantConverter<juce::Range<double>>::toVar ({ 1.5, 3.25 }).toString(), "1.500000|3.250000");
    EXPECT_EQ (juce::VariantConverter<juce::Range<double>>::toVar ({ 0.0, 0.0 }).toString(), "0.000000|0.000000");
    EXPECT_EQ (juce::VariantConverter<juce::Range<double>>::toVar ({ -0.25, 2.0 }).toString(), "-0.250000|2.000000");
    // 0.0000004 rounds to zero at the sixth decimal, so a start this small is lost once written.
    EXPECT_EQ (juce::VariantConverter<juce::Range<double>>::toVar ({ 0.0000004, 1.0 }).toString(), "0.000000|1.000000");
    EXPECT_EQ (juce::VariantConverter<juce::Range<float>>::toVar ({ 0.1f, 0.1f }).toString(), "0.100000|0.100000");
}

TEST (TreeValueConversions, RangeTextReadingTable)
{
    struct Case { const char* text; double start, end; };
    // A missing end takes the start, so "7" reads as 7 to 7. An end before the start collapses
    // onto it: "3|1" gives 3 to 3. A third part is ignored, text that is no number counts as 0,
    // and letters after a number are dropped, as in "2.5x".
    const Case cases[] = {
        { "1.500000|3.250000", 1.5, 3.25 },
        { "", 0.0, 0.0 },
        { "7", 7.0, 7.0 },
        { "3|1", 3.0, 3.0 },
        { "1|2|3", 1.0, 2.0 },
        { "abc|4", 0.0, 4.0 },
        { " 2.5x|4", 2.5, 4.0 },
        { "5|", 5.0, 5.0 },
        { "-1.25|-0.5", -1.25, -0.5 },
    };
    for (const auto& c : cases)
    {
        const auto r = readD (juce::String (c.text));
        EXPECT_DOUBLE_EQ (r.getStart(), c.start) << c.text;
        EXPECT_DOUBLE_EQ (r.getEnd(), c.end) << c.text;
    }
    // A property may hold a plain number instead of text; it reads as an empty range at that
    // position.
    const auto fromNumber = readD (2.5);
    EXPECT_DOUBLE_EQ (fromNumber.getStart(), 2.5);
    EXPECT_DOUBLE_EQ (fromNumber.getEnd(), 2.5);
    EXPECT_TRUE (readD (juce::var()).isEmpty());
}

TEST (TreeValueConversions, SinglePrecisionRoundTrip)
{
    // 0.1f has no exact binary form, yet its text 0.100000 reads back to the very same float, so
    // the ranges compare equal.
    const juce::Range<float> r { 0.1f, 12.5f };
    EXPECT_EQ (readF (juce::VariantConverter<juce::Range<float>>::toVar (r)), r);
}

TEST (TreeValueConversions, IndependentOfTheProcessLocale)
{
    // A locale with a decimal comma must change neither writing nor reading.
    const char* previous = std::setlocale (LC_NUMERIC, nullptr);
    // Copied because later setlocale calls may overwrite the string behind the returned pointer.
    const std::string saved = previous != nullptr ? previous : "C";
    // A failed setlocale leaves the locale as it was, so the skip has nothing to restore.
    if (std::setlocale (LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale (LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no decimal-comma locale installed";
    // Formatting that followed the locale would write 1,500000 here, and parsing that followed it
    // would stop at the point and read 2.25 as 2.
    EXPECT_EQ (TreeValueConversions::rangeToText (1.5, 2.0), "1.500000|2.000000");
    EXPECT_DOUBLE_EQ (readD (juce::String ("1.5|2.25")).getEnd(), 2.25);
    std::setlocale (LC_NUMERIC, saved.c_str());
}

TEST (TreeValueConversions, CachedEnumsKeepOutOfTableValuesAndFallBackToDefault)
{
    juce::ValueTree tree ("Transport");
    tree.setProperty (IDs::loopMode, 9, nullptr);
    tree.setProperty (IDs::playState, "2", nullptr);
    juce::CachedValue<LoopMode> loopMode (tree, IDs::loopMode, nullptr, LoopMode::byBeats);
    juce::CachedValue<PlayState> playState (tree, IDs::playState, nullptr, PlayState::stopped);
    // Compared as a number because 9 matches no entry of the table; it comes through unchanged
    // instead of turning into the default byBeats.
    EXPECT_EQ ((int) loopMode.get(), 9);
    // The property holds the text "2", not a number, and still converts to the enum.
    EXPECT_EQ (playState.get(), PlayState::paused);

    tree.removeProperty (IDs::playState, nullptr);
    EXPECT_EQ (playState.get(), PlayState::stopped);
}

TEST (TreeValueConversions, WritingAnEqualCachedRangeSendsNoChange)
{
    juce::ValueTree tree ("Transport");
    juce::CachedValue<juce::Range<float>> loop (tree, IDs::loopRegion, nullptr, {});
    // Counts the property changes that the tree announces, which tells a real write from one that
    // was skipped.
    struct Counter : juce::ValueTree::Listener
    {
        int changes = 0;
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++changes; }
    } counter;
    tree.addListener (&counter);

    // The new value equals the cached default, but a default is not stored in the tree, so
    // setValue still has to write it.
    loop.setValue ({ 0.0f, 0.0f }, nullptr); // property absent: written
    EXPECT_TRUE (tree.hasProperty (IDs::loopRegion));
    EXPECT_EQ (counter.changes, 1);
    loop.setValue ({ 0.0f, 0.0f }, nullptr); // equal: nothing happens
    EXPECT_EQ (counter.changes, 1);
    loop.setValue ({ 1.0f, 2.0f }, nullptr);
    EXPECT_EQ (counter.changes, 2);
    EXPECT_EQ (tree[IDs::loopRegion].toString(), "1.000000|2.000000");
    // The tree keeps only a pointer to the listener, and counter is destroyed before tree at the
    // end of the scope.
    tree.removeListener (&counter);
}
