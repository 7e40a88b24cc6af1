/*
 * Covers the label sets themselves: reading and writing colour text, matching marker names against
 * wildcard labels, editing labels, notifying listeners, and replacing or repairing the whole
 * collection. A lookup goes through the labels in order and takes the first pattern that fits,
 * then the default label, then the colour passed by the caller. Tests use either the default sets
 * or a small set built on a local ValueTree; such a tree is a shared handle, so edits through the
 * set show up in the test's own variable and the other way round.
 */
#include "core/Identifiers.h"
#include "document/MarkerLabelSets.h"
#include "support/ScriptedPrompt.h"
#include "support/TestEnvironment.h"
#include "support/MarkerLabelSetFixture.h"

#include <gtest/gtest.h>

namespace
{
    // Counts the two callbacks separately, since a bulk edit is expected to trigger each of them
    // once.
    struct CountingListener : MarkerLabelSet::Listener
    {
        int changed = 0, updated = 0;
        void labelSetChanged (juce::ValueTree&) override { ++changed; }
        void labelSetUpdated (juce::ValueTree&) override { ++updated; }
    };

    using labelsets::DefaultSets;
    using labelsets::markers;
    using labelsets::colourTextOf;
}

TEST (MarkerLabelSet, ColourTextTable)
{
    // Characters that are not hex digits are skipped, which lets "0x" prefixes, spaces and dashes
    // through; text without a single digit gives 0. Alpha is not filled in: "ff00" is transparent
    // green, 0x0000FF00.
    const std::pair<const char*, juce::uint32> reads[] = {
        { "FFE4E4E4", 0xFFE4E4E4 }, { "ffe4e4e4", 0xFFE4E4E4 }, { "0xFFE4E4E4", 0xFFE4E4E4 },
        { "ff 3b-b8 eb", 0xFF3BB8EB }, { "", 0 }, { "zz", 0 }, { "ff00", 0x0000FF00 },
    };
    for (auto [text, argb] : reads)
        EXPECT_EQ (MarkerLabelSet::colourFromText (text).getARGB(), argb) << text;

    // Output is lower case without leading zeros, so an alpha of 0A shortens the text to seven
    // digits.
    const std::pair<juce::uint32, const char*> writes[] = {
        { 0xFF3BB8EB, "ff3bb8eb" }, { 0x0000FF00, "ff00" }, { 0, "0" }, { 0x0A000001, "a000001" },
    };
    for (auto [argb, text] : writes)
        EXPECT_EQ (MarkerLabelSet::colourToText (juce::Colour (argb)), text);
}

TEST (MarkerLabelSet, SectionMatchingTable)
{
    // The default sets supply the labels, so this table depends on their order and colours.
    DefaultSets d;
    auto& s = *d.sets.sectionLabelSet;
    // Matching ignores case, and blank or unmatched text gets the default label's colour. Black is
    // passed as the fallback and expected nowhere, so falling through to it would show.
    const std::pair<const char*, juce::uint32> table[] = {
        { "Interlude 2", 0xFFFFD27A }, // the earlier "Interlude*" beats "I*"
        { "Intro", 0xFFFFD66B },       { "Outro 2", 0xFFE4E4E4 }, // "Outro" has no wildcard
        { "Outro", 0xFFE8E8E8 },       { "verse 1", 0xFF64C864 },   { "Verse", 0xFF64C864 },
        { "  ", 0xFFE4E4E4 },          { "Zebra", 0xFFE4E4E4 },     { "Guitar Solo 2", 0xFFFF8BEA },
    };
    for (auto [text, argb] : table)
        EXPECT_EQ (s.getColourForText (text, juce::Colours::black).getARGB(), argb) << text;

    EXPECT_EQ (s.indexOfLabel ("Verse 3"), 3);
    EXPECT_EQ (s.indexOfLabel ("<default>"), 0); // the default label is a pattern for indexOfLabel
    // Unlike the colour lookup, indexOfLabel does not fall back to the default label.
    EXPECT_EQ (s.indexOfLabel ("Zebra"), -1);
}

TEST (MarkerLabelSet, WildcardsIgnoreCharactersAndDefaultLabels)
{
    juce::ValueTree setTree (IDs::ChordLabelSet);
    MarkerLabelSet s (setTree);
    // Has to come before addLabel, which strips these characters from the name it stores.
    s.setIgnoreCharacters (":");
    s.addLabel ("A:min*", "ff0000ff", false); // stored without the colon
    // Written straight into the tree to get past addLabel, so the colon stays in the stored name.
    setTree.appendChild (juce::ValueTree (IDs::Label).setProperty (IDs::name, "B:m*", nullptr).setProperty (IDs::color, "ff00ff00", nullptr), nullptr);
    s.addLabel ("C?", "ffff0000", false);
    s.addLabel ("  <Default> ", "ff111111", false);
    // A second default label, spelled exactly, lets the checks below tell which of the two a
    // method uses.
    s.addLabel ("<default>", "ff222222", false);

    EXPECT_EQ (setTree.getChild (0).getProperty (IDs::name).toString(), "Amin*");
    // The searched text loses its colon as well: "B:m7" is compared as "Bm7", which does not fit
    // the stored "B:m*" and falls to the first default label.
    const std::pair<const char*, juce::uint32> table[] = {
        { "A:min7", 0xFF0000FF },  // matched as "Amin7"
        { "B:m7", 0xFF111111 },    // a stored name with a colon never matches
        { "C#", 0xFFFF0000 },      { "C", 0xFF111111 }, // "?" needs one character
        { "c7", 0xFFFF0000 },
    };
    for (auto [text, argb] : table)
        EXPECT_EQ (s.getColourForText (text, juce::Colours::black).getARGB(), argb) << text;

    // "<Default>" counts only for getColourForText; the marker colouring wants the exact name.
    auto ms = markers ({ { "C", "ffabcdef" } });
    s.applyColoursToMarkers (ms);
    EXPECT_EQ (colourTextOf (ms, 0), "ff222222");

    juce::ValueTree emptyTree (IDs::NoteLabelSet);
    MarkerLabelSet empty (emptyTree);
    // With no labels at all, the caller's own colour comes back.
    EXPECT_EQ (empty.getColourForText ("x", juce::Colours::red), juce::Colours::red);
    juce::String name, colour;
    empty.getFirstLabel (name, colour);
    EXPECT_EQ (name, "");
    // An empty set still yields a usable colour text, opaque white, next to the empty name.
    EXPECT_EQ (colour, "0xFFFFFFFF");
}

TEST (MarkerLabelSet, ApplyColoursToMarkersFirstLabelWinsAndDefaultsFillTheRest)
{
    DefaultSets d;
    // "Interlude" fits both "Interlude*" and "I*" and must take the earlier one; "Outro 2" fits no
    // pattern and gets the default colour in place of its black.
    auto ms = markers ({ { "Intro", nullptr }, { "Interlude", "ff000000" }, { "Outro 2", "ff000000" }, { "Chorus", nullptr } });
    d.sets.sectionLabelSet->applyColoursToMarkers (ms);
    EXPECT_EQ (colourTextOf (ms, 0), "ffffd66b");
    EXPECT_EQ (colourTextOf (ms, 1), "ffffd27a");
    EXPECT_EQ (colourTextOf (ms, 2), "ffe4e4e4");
    EXPECT_EQ (colourTextOf (ms, 3), "ff5a9fe8");

    // Without a default label, unmatched markers keep their colour.
    auto ws = markers ({ { "vocals 1", "ff000000" }, { "kazoo", "ff123456" } });
    d.sets.waveformLabelSet->applyColoursToMarkers (ws);
    EXPECT_EQ (colourTextOf (ws, 0), "ff48cae4");
    EXPECT_EQ (colourTextOf (ws, 1), "ff123456");

    // A list without markers must pass through and gain no children.
    juce::ValueTree none ("Markers");
    d.sets.sectionLabelSet->applyColoursToMarkers (none);
    EXPECT_EQ (none.getNumChildren(), 0);
}

TEST (MarkerLabelSet, QueriesAndNames)
{
    juce::ValueTree t (IDs::SectionLabelSet);
    MarkerLabelSet s (t);
    s.addLabel ("<default>", "FFE4E4E4", false);
    s.addLabel ("<red>", "ffff0000", false);
    s.addLabel ("Chorus*", "ff5a9fe8", false);

    // With false, a name in angle brackets comes back empty, except the default label; with true
    // it is kept. Both forms drop the trailing "*".
    EXPECT_EQ (s.getLabelNames (false), (std::vector<juce::String> { "<default>", "", "Chorus" }));
    EXPECT_EQ (s.getLabelNames (true), (std::vector<juce::String> { "<default>", "<red>", "Chorus" }));

    juce::String name, colour;
    s.getDisplayLabelAt (2, name, colour);
    EXPECT_EQ (name, "Chorus");
    EXPECT_EQ (colour, "ff5a9fe8");
    // Both strings still hold the values from the call above, so this also shows that an index out
    // of range clears them.
    s.getLabelAt (7, name, colour);
    EXPECT_TRUE (name.isEmpty() && colour.isEmpty());
    EXPECT_EQ (s.getColourAt (7).getARGB(), 0u);
    EXPECT_EQ (s.getColours().size(), 3u);

    // The colour is stored as text in the short form, without the zero alpha.
    s.setColourAt (1, juce::Colour (0x0000FF00));
    s.setColourAt (9, juce::Colours::red); // out of range: nothing
    EXPECT_EQ (t.getChild (1).getProperty (IDs::color).toString(), "ff00");
    EXPECT_TRUE (MarkerLabelSet::isDefaultLabelName (" <default> "));
    // Spaces around the name are accepted here but other capitals are not, which is stricter than
    // getColourForText.
    EXPECT_FALSE (MarkerLabelSet::isDefaultLabelName ("<Default>"));
}

TEST (MarkerLabelSet, AddLabelUpdatesAMatchingPatternOrAppends)
{
    DefaultSets d;
    auto& s = *d.sets.sectionLabelSet;
    const int before = s.tree.getNumChildren();
    // With true, "Verse 2" finds the pattern "Verse*" at index 3 and only recolours it, so the
    // count stays the same. With false the same name is added as a label of its own at the end.
    s.addLabel ("Verse 2", "ff010203", true);
    EXPECT_EQ (s.tree.getNumChildren(), before);
    EXPECT_EQ (s.tree.getChild (3).getProperty (IDs::color).toString(), "ff010203");

    s.addLabel ("Verse 2", "ff040506", false);
    EXPECT_EQ (s.tree.getNumChildren(), before + 1);
    EXPECT_EQ (s.tree.getChild (before).getProperty (IDs::name).toString(), "Verse 2");

    // The last argument is the position to insert at; 0 puts the label ahead of all others, where
    // it is also matched first.
    s.addLabel ("First", "ff000000", false, 0);
    EXPECT_EQ (s.tree.getChild (0).getProperty (IDs::name).toString(), "First");
}

TEST (MarkerLabelSet, BulkUpdatesNotifyOnce)
{
    DefaultSets d;
    auto& s = *d.sets.sectionLabelSet;
    CountingListener l;
    s.addListener (&l);

    // Three labels change colour, yet each callback is expected once. The list is shorter than the
    // set, so labels from index 3 on keep their colours.
    s.setColours ({ juce::Colours::red, juce::Colours::green, juce::Colours::blue });
    EXPECT_EQ (l.changed, 1);
    EXPECT_EQ (l.updated, 1);
    EXPECT_EQ (s.getColourAt (2), juce::Colours::blue);
    EXPECT_EQ (s.getColourAt (3).getARGB(), 0xFF64C864u); // beyond the list: unchanged

    // Resets the counters in place; the object's address stays the same, so it remains registered.
    l = {};
    s.setColourAt (4, juce::Colours::white); // a plain edit is heard at once
    EXPECT_EQ (l.changed, 1);

    l = {};
    juce::ValueTree src (IDs::NoteLabelSet);
    // An extra property shows that copyFrom carries over the properties of the source as well as
    // its children.
    src.setProperty ("x", 1, nullptr);
    src.appendChild (juce::ValueTree (IDs::Label).setProperty (IDs::name, "n", nullptr), nullptr);
    s.copyFrom (src);
    EXPECT_EQ (l.changed, 1);
    EXPECT_TRUE (s.tree.hasType (IDs::SectionLabelSet)); // keeps its own type
    EXPECT_EQ (s.tree.getNumChildren(), 1);
    EXPECT_TRUE (s.tree.hasProperty ("x"));
    // An invalid tree as the source clears both children and properties.
    s.copyFrom ({});
    EXPECT_EQ (s.tree.getNumChildren(), 0);
    EXPECT_EQ (s.tree.getNumProperties(), 0);

    juce::XmlElement wrong ("ChordLabelSet");
    // The tag must match the set's own type; there is no question to override that, as there is
    // with a file import.
    EXPECT_FALSE (s.loadFromXml (wrong));
    // The counter is destroyed before the sets, so it must be taken off their list first.
    s.removeListener (&l);
}

TEST (MarkerLabelSets, ValidityReplaceAllAndFallbackToDefaults)
{
    // A valid collection needs the right root and the time signature, section, chord and note
    // sets. Lyrics are optional and do not stand in for the missing notes in the second row.
    const std::pair<const char*, bool> validity[] = {
        { "<MarkerLabelSets><TimeSigLabelSet/><SectionLabelSet/><ChordLabelSet/><NoteLabelSet/></MarkerLabelSets>", true },
        { "<MarkerLabelSets><TimeSigLabelSet/><SectionLabelSet/><ChordLabelSet/><LyricLabelSet/></MarkerLabelSets>", false },
        { "<Other><TimeSigLabelSet/><SectionLabelSet/><ChordLabelSet/><NoteLabelSet/></Other>", false },
        { "<MarkerLabelSets><TimeSigLabelSet/><SectionLabelSet/><ChordLabelSet/></MarkerLabelSets>", false },
    };
    for (auto [xml, valid] : validity)
        EXPECT_EQ (MarkerLabelSets::isValidLabelSets (juce::ValueTree::fromXml (xml)), valid) << xml;
    EXPECT_FALSE (MarkerLabelSets::isValidLabelSets ({}));

    DefaultSets d;
    const auto before = d.settingsTree.toXmlString();
    auto missingNotes = juce::parseXML ("<MarkerLabelSets version='5'><TimeSigLabelSet/><SectionLabelSet/><ChordLabelSet/></MarkerLabelSets>");
    EXPECT_FALSE (d.sets.replaceAll (*missingNotes)); // nothing replaced is a failure
    EXPECT_FALSE (d.sets.replaceAll (juce::XmlElement ("SectionLabelSet")));
    // A rejected document must leave the settings exactly as they were, including the sets it did
    // contain.
    EXPECT_EQ (d.settingsTree.toXmlString(), before);

    auto noLyric = juce::parseXML ("<MarkerLabelSets version='6'><TimeSigLabelSet/><SectionLabelSet>"
                                   "<Label name='X*' color='ff00ff00'/></SectionLabelSet><ChordLabelSet/><NoteLabelSet/></MarkerLabelSets>");
    EXPECT_TRUE (d.sets.replaceAll (*noLyric));
    EXPECT_EQ ((int) d.settingsTree.getProperty (IDs::version), 6);
    // A set missing from an accepted document ends up empty instead of keeping its old labels.
    EXPECT_EQ (d.sets.lyricLabelSet->tree.getNumChildren(), 0);
    EXPECT_EQ (d.sets.sectionLabelSet->getColourForText ("x1", {}).getARGB(), 0xFF00FF00u);
    EXPECT_EQ (d.settingsTree.getChildWithName (IDs::SectionLabelSet).getNumChildren(), 1); // edits land in the settings

    // Stored sets that fail the check: the settings tree gets the defaults, never empty sets.
    juce::ValueTree broken (IDs::MarkerLabelSets);
    broken.appendChild (juce::ValueTree (IDs::SectionLabelSet), nullptr);
    MarkerLabelSets fallback { broken };
    // Comparing ValueTrees tests for the same underlying object, so the defaults must be filled
    // into the caller's tree and not into a replacement.
    EXPECT_EQ (fallback.tree, broken);
    for (auto* set : { fallback.timeSigLabelSet.get(), fallback.sectionLabelSet.get(), fallback.chordLabelSet.get(),
                       fallback.noteLabelSet.get(), fallback.lyricLabelSet.get(), fallback.extControllersLabelSet.get(),
                       fallback.waveformLabelSet.get() })
    {
        ASSERT_NE (set, nullptr);
        EXPECT_GT (set->tree.getNumChildren(), 0) << set->tree.getType().toString();
        // A set whose tree hung elsewhere would take edits that never reach the settings.
        EXPECT_EQ (set->tree.getParent(), broken);
    }
    // The stored section set was empty, so 29 labels show that the defaults replaced it as well.
    EXPECT_EQ (fallback.sectionLabelSet->tree.getNumChildren(), 29);
    // The chord set is given its ignored character by the collection, even on this fallback path.
    EXPECT_EQ (fallback.chordLabelSet->getIgnoreCharacters(), ":");
}

TEST (MarkerLabelSets, DefaultDocumentHasTheSevenSetsInOrder)
{
    auto xml = MarkerLabelSets::createDefaultXml();
    EXPECT_EQ (xml->getIntAttribute ("version"), 5);
    juce::StringArray types, counts;
    for (auto* set : xml->getChildIterator())
    {
        types.add (set->getTagName());
        counts.add (juce::String (set->getNumChildElements()));
    }
    // Order counts here, with the lyric set last; the label counts further down follow the same
    // order.
    EXPECT_EQ (types.joinIntoString (","), "TimeSigLabelSet,SectionLabelSet,ChordLabelSet,NoteLabelSet,"
                                           "ExtControllersLabelSet,WaveformLabelSet,LyricLabelSet");
    EXPECT_EQ (counts.joinIntoString (","), "6,29,1,2,2,6,5");

    const auto text = MarkerLabelSets::getDefaultXmlText();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<MarkerLabelSets"));
    EXPECT_TRUE (text.contains ("name=\"&lt;default&gt;\""));
    // Lower-case and upper-case colours stand side by side, so the text must keep each one as
    // written.
    EXPECT_TRUE (text.contains ("color=\"ffbd73ef\""));
    EXPECT_TRUE (text.contains ("color=\"FFE4E4E4\""));
}
