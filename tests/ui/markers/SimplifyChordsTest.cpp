/*
 * Checks chord simplification first as a plain mapping from label to label, then as an edit of a
 * whole marker track. For the track tests the fixture turns a list of labels into adjoining
 * markers, puts the level and bass choice in the settings tree the host shares, and reads the
 * outcome back from the marker tree as one line of text. A test calls makeTrack, then setLevel,
 * then select if it needs a selection, and SimplifyChords last.
 */
#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "core/Identifiers.h"
#include "look/AppLookAndFeel.h"
#include "markers/SimplifyChords.h"
#include "music/BeatsDataModel.h"
#include "views/MarkerTrack.h"
#include "support/TestTransportHost.h"
#include "support/TestViewSettings.h"
#include "support/TestMarkerTrackHost.h"

#include "MarkerTimeline.h"

#include <gtest/gtest.h>

TEST (SimplifyChordLabel, OutcomePerLevel)
{
    // Expected labels for levels 0 to 2. Level 3 has no column because it must return the label
    // unchanged.
    struct Row
    {
        const char* label;
        const char* level0;
        const char* level1;
        const char* level2;
    };
    // For example, D:min9 is D:m at levels 0 and 1 and D:m7 at level 2: the ninth goes, but the
    // seventh it implies stays. In C:7(b9,#11,b7) level 2 drops only the items beyond the octave
    // and leaves (b7).
    const Row rows[] = {
        { "C:maj7", "C", "C", "C:maj7" },       { "A:min7", "A:m", "A:m", "A:m7" },
        { "D:min9", "D:m", "D:m", "D:m7" },     { "C:maj13", "C", "C", "C:maj7" },
        { "E:dim7", "E:m", "E:dim", "E:dim7" }, { "F:sus4(b7)", "F", "F:sus4", "F:sus4(b7)" },
        { "C:aug", "C", "C:aug", "C:aug" },     { "G:5", "G", "G", "G" },
        { "G:1", "G", "G", "G" },               { "G:7(b9)", "G", "G", "G:7" },
        { "C:min11", "C:m", "C:m", "C:m7" },    { "C:69", "C", "C", "C:69" },
        { "C:7b5", "C", "C", "C:7b5" },         { "N", "N", "N", "N" },
        { "%", "%", "%", "%" },                 { "C:maj/5", "C/5", "C/5", "C/5" },
        { "C:7(b9,#11,b7)", "C", "C", "C:7(b7)" },
        // Suspended sevenths keep their suspension and their order.
        { "C:7sus4", "C", "C:sus4", "C:7sus4" },
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ (simplifyChordLabel (row.label, 0, true), juce::String (row.level0)) << row.label;
        EXPECT_EQ (simplifyChordLabel (row.label, 1, true), juce::String (row.level1)) << row.label;
        EXPECT_EQ (simplifyChordLabel (row.label, 2, true), juce::String (row.level2)) << row.label;
        EXPECT_EQ (simplifyChordLabel (row.label, 3, true), juce::String (row.label)) << row.label;
    }
    // Without the bass; out-of-range levels act as the nearest one.
    for (int level : { -3, 0, 1, 2 })
        EXPECT_EQ (simplifyChordLabel ("C:maj/5", level, false), "C") << level;
    // Level 3 drops only the bass and keeps the written quality, so this is C:maj and not the C of
    // the lower levels.
    EXPECT_EQ (simplifyChordLabel ("C:maj/5", 3, false), "C:maj");
    EXPECT_EQ (simplifyChordLabel ("C:maj/5", 9, false), "C:maj");
    // A bass on degree 1 is the root itself, so it disappears even though the bass is asked for.
    EXPECT_EQ (simplifyChordLabel ("C:maj/1", 0, true), "C");
}

TEST (SimplifyChordLabel, ExtensionsBeyondTheOctave)
{
    for (const char* item : { "9", "b9", "#9", "11", "#11", "13", "b13", "8" })
        EXPECT_TRUE (isExtensionBeyondOctave (item)) << item;
    // Being a number above 7 is not enough: 99 is refused, and so is the bare word add.
    for (const char* item : { "7", "b7", "6", "5", "b5", "#5", "3", "2", "4", "add", "99" })
        EXPECT_FALSE (isExtensionBeyondOctave (item)) << item;
}

// A tiled chord track over 40 s with one chord every 5 s.
class SimplifyChordsTest : public ::testing::Test, protected MarkerTimeline
{
protected:
    SimplifyChordsTest() : MarkerTimeline (40.0)
    {
        // A ValueTree is a handle to shared data, so what setLevel writes later is seen through
        // the host as well.
        host.appTree = settings;
    }

    ~SimplifyChordsTest() override
    {
        track.reset();
    }

    // Each label gets the next five seconds, so { "C", "G" } gives 0-5 C and 5-10 G. The markers
    // are in the tree before the track is made over it.
    void makeTrack (std::initializer_list<const char*> labels)
    {
        float t = 0.0f;
        for (auto* label : labels)
        {
            juce::ValueTree m (IDs::Marker);
            m.setProperty (IDs::startTime, t, nullptr);
            m.setProperty (IDs::endTime, t + 5.0f, nullptr);
            m.setProperty (IDs::markerText, label, nullptr);
            m.setProperty (IDs::markerColor, "ff5a9fe8", nullptr);
            tree.appendChild (m, nullptr);
            t += 5.0f;
        }
        track = std::make_unique<MarkerTrack> (host, tree, "Chords", MarkerTrack::Timeline { view, bars, transport },
                                               [] (const juce::ValueTree& v, MarkerTrack* owner)
                                               { return std::make_unique<GenericMarker> (v, owner); },
                                               0x2310013, "Chord", true);
        track->setLookAndFeel (&lnf);
        track->setMarkerParentTree (tree, &undo);
        track->initialiseTrack();
        track->setSize (800, 40);
        // Leaves the history empty, so that the first undo in a test can only take back what the
        // test did.
        undo.clearUndoHistory();
    }

    void setLevel (int level, bool bass)
    {
        settings.setProperty (IDs::SimplifyChords, level, nullptr);
        settings.setProperty (IDs::SimplifyChordsShowBass, bass, nullptr);
    }

    // Reads the tree rather than the marker components, so it shows the stored data. A marker from
    // 0 to 15 s labelled C reads "0-15 C".
    juce::String spans() const
    {
        juce::StringArray out;
        for (const auto& m : tree)
            out.add (juce::String ((float) m[IDs::startTime], 0) + "-" + juce::String ((float) m[IDs::endTime], 0) + " "
                     + m[IDs::markerText].toString());
        return out.joinIntoString (", ");
    }

    // Indices count the track's markers from 0, in the order of the labels given to makeTrack.
    void select (std::initializer_list<int> indices)
    {
        for (int i : indices)
            track->getMarker (i)->selected = true;
    }

    AppLookAndFeel lnf;
    juce::ValueTree settings { IDs::AppSettings };
    juce::ValueTree tree { "Chords" };
    TestMarkerTrackHost host;
    std::unique_ptr<MarkerTrack> track;
};

TEST_F (SimplifyChordsTest, EqualNeighboursMergeIntoOneUndoableStep)
{
    makeTrack ({ "C:maj7", "C:maj", "C:7", "G:min7", "G:min", "D" });
    // At level 0 the labels turn into C, C, C, G:m, G:m, D. Each run of equal labels becomes one
    // marker, from the start of its first chord to the end of its last.
    setLevel (0, true);
    SimplifyChords (track.get(), true, true);
    EXPECT_EQ (spans(), "0-15 C, 15-25 G:m, 25-30 D");
    for (int i = 0; i < track->getNumMarkers(); ++i)
        EXPECT_FALSE (track->getMarker (i)->selected);
    EXPECT_EQ (undo.getUndoDescription(), "simplify chords");
    // One undo brings back all six markers, so new labels, longer spans and removed markers belong
    // to a single transaction.
    undo.undo();
    EXPECT_EQ (spans(), "0-5 C:maj7, 5-10 C:maj, 10-15 C:7, 15-20 G:min7, 20-25 G:min, 25-30 D");
}

TEST_F (SimplifyChordsTest, SelectedChordsNeverSwallowAnUnselectedNeighbour)
{
    makeTrack ({ "A:min", "C:maj7", "G", "C:maj", "E:min" });
    setLevel (0, true);
    // Chords 1 and 3 end up with the same label, but merging them would have to cover the G at
    // 10-15 s.
    select ({ 1, 3 });
    SimplifyChords (track.get(), true, false);
    // Both selected chords become C, but G between them stays, and so do their spans.
    EXPECT_EQ (spans(), "0-5 A:min, 5-10 C, 10-15 G, 15-20 C, 20-25 E:min");
}

TEST_F (SimplifyChordsTest, SelectedNeighboursMerge)
{
    makeTrack ({ "A:min", "C:maj7", "C:maj", "E:min" });
    setLevel (0, true);
    select ({ 1, 2 });
    // The last argument limits the work to the selection: A:min and E:min keep their long
    // spelling, which level 0 would otherwise shorten. With the second argument false, no step
    // named "simplify chords" is recorded.
    SimplifyChords (track.get(), false, false);
    EXPECT_EQ (spans(), "0-5 A:min, 5-15 C, 15-20 E:min");
    EXPECT_FALSE (undo.canUndo() && undo.getUndoDescription() == "simplify chords");
}

TEST_F (SimplifyChordsTest, LevelAllWithBassChangesNothing)
{
    makeTrack ({ "C:maj7/3", "C:maj7/3", "N" });
    // No label changes at this setting, and then the two equal neighbours are not merged either.
    setLevel (3, true);
    SimplifyChords (track.get(), true, true);
    EXPECT_EQ (spans(), "0-5 C:maj7/3, 5-10 C:maj7/3, 10-15 N");
    // Dropping the bass changes both labels to C:maj7, and now they do merge, into 0-10.
    setLevel (3, false);
    SimplifyChords (track.get(), true, true);
    EXPECT_EQ (spans(), "0-10 C:maj7, 10-15 N");
}

TEST_F (SimplifyChordsTest, EmptyTrack)
{
    makeTrack ({});
    setLevel (1, true);
    SimplifyChords (track.get(), true, true);
    EXPECT_EQ (spans(), "");
}
