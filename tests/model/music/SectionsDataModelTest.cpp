/*
 * Checks the song's main and sub section lists and the hierarchy of levels they are built from.
 * The fixture feeds the model song length, audio length, bar lines, snapping and colours through
 * its neighbours, so a test changes one of these and then calls the model or edits a marker
 * directly. A level stores its sections as text; switching levels writes the current list back
 * into its level and builds the new list from the chosen one. Tree comparisons matter throughout:
 * two handles are equal only when they refer to the same tree, which is how the tests detect
 * shared and restored lists. The last tests use a real bars model and the static label and
 * snapping functions.
 */
#include "music/SectionsDataModel.h"
#include "support/TestModelNeighbours.h"
#include "core/Identifiers.h"

#include <gtest/gtest.h>

namespace
{
    // Builds a list of markers, one per span. Texts are handed out in order, and a span without
    // one gets "A".
    juce::ValueTree makeList (const juce::Identifier& type, std::initializer_list<std::pair<double, double>> spans,
                              std::initializer_list<const char*> texts = {})
    {
        juce::ValueTree list (type);
        auto text = texts.begin();
        for (auto [start, end] : spans)
        {
            juce::ValueTree m (IDs::Marker);
            m.setProperty (IDs::startTime, start, nullptr);
            m.setProperty (IDs::endTime, end, nullptr);
            m.setProperty (IDs::markerText, text != texts.end() ? *text++ : "A", nullptr);
            list.appendChild (m, nullptr);
        }
        return list;
    }

    // Bar lines every two seconds from 0, bar numbers equal to their index.
    BeatTimingsPtr barsEveryTwoSeconds (int count)
    {
        auto bars = std::make_shared<BeatTimings>();
        // The last line lies at 2 * (count - 1) seconds, so 11 entries reach exactly 20 s.
        for (int i = 0; i < count; ++i)
            bars->push_back ({ 2.0f * (float) i, i, 1, i * 88200 });
        return bars;
    }

    // Start times are separated by commas and labels by "|". The counts have to agree for the
    // level to be readable; the defaults describe one section "A" from 0.
    juce::ValueTree makeLevel (int id, const char* times = "0", const char* labels = "A")
    {
        juce::ValueTree level (IDs::Level);
        level.setProperty (IDs::Id, id, nullptr);
        level.setProperty (IDs::Times, times, nullptr);
        level.setProperty (IDs::Labels, labels, nullptr);
        return level;
    }

    // The levels differ only in their "Id", which is enough for tests about choosing, pruning or
    // replacing levels.
    juce::ValueTree makeHierarchy (std::initializer_list<int> ids)
    {
        juce::ValueTree h (IDs::Hierarchy);
        for (int id : ids)
            h.appendChild (makeLevel (id), nullptr);
        return h;
    }

    // Notices about whole lists are logged in order, while edits of single markers are only
    // counted.
    struct Recorder : SectionsDataModel::Listener
    {
        std::vector<std::string> calls;
        void sectionsChanged (juce::ValueTree&, juce::UndoManager*) override { calls.push_back ("sections"); }
        void subSectionsChanged (juce::ValueTree&, juce::UndoManager*) override { calls.push_back ("sub"); }
        void hierarchyChanged (juce::ValueTree&, juce::UndoManager*) override { calls.push_back ("hierarchy"); }
        void sectionMarkerChanged (const juce::ValueTree&) override { ++markerChanges; }
        int markerChanges = 0;
    };

    class SectionsFixture : public ::testing::Test
    {
    protected:
        SectionsFixture()
        {
            auto& n = model.neighbours;
            // Looks the grid up at each call, so a test can replace the fixture's pointer later.
            // It is null at first, which stands for a song without bars.
            n.bars = [this] { return bars; };
            n.snap = [this] (juce::ValueTree&) { ++snapCalls; };
            // Stamps one recognisable colour on each marker, so a test can tell a recoloured list
            // from one with stored colours.
            n.colour = [this] (juce::ValueTree& list) {
                ++colourCalls;
                for (auto m : list)
                    m.setProperty (IDs::markerColor, "ff112233", nullptr);
            };
            // The two lengths differ by half a second on purpose: an expected 180 or 180.5 shows
            // which one the model used.
            songLength = 180.0;
            audioLength = 180.5;
        }

        BeatTimingsPtr bars;
        int snapCalls = 0, colourCalls = 0;
        // Declared before the model that is constructed on it. The handle shares its data with the
        // model, so tests can read and write the tree from outside.
        juce::ValueTree sections { IDs::Sections };
        TestSectionsModel model { sections };
        double& songLength = model.neighbours.length;
        double& audioLength = model.neighbours.audio;
    };
}

TEST_F (SectionsFixture, LookupsByTimeFollowTheToleranceRules)
{
    model.setSectionTimings (makeList (IDs::SectionTimings, { { 0, 10 }, { 10, 20 }, { 20, 30 } }), nullptr);

    // A time on a section's start counts as being in that section, but its previous start is the
    // one before: 10.0 gives 0, while 15.0 gives 10. A time before the song belongs to the first
    // section.
    struct Case { double t; int index; float previous; float next; };
    const Case cases[] = {
        { -3.0, 0, 0.0f, 10.0f },
        { 0.0, 0, 0.0f, 10.0f },
        { 9.999995, 1, 0.0f, 20.0f },  // within 1e-5 s of a start belongs to that section
        { 10.0, 1, 0.0f, 20.0f },
        { 15.0, 1, 10.0f, 20.0f },
        { 25.0, 2, 20.0f, 180.5f },    // last section: the next start is the audio length
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.t);
        EXPECT_EQ (model.getSectionIndexAt (c.t), c.index);
        EXPECT_FLOAT_EQ (model.getPreviousSectionStart (c.t), c.previous);
        EXPECT_FLOAT_EQ (model.getNextSectionStart (c.t), c.next);
    }
    // The list was built with an end of 30; installing it stretched the last section to the song
    // length.
    EXPECT_EQ (model.getSectionRange (2), std::make_pair (20.0f, 180.0f)); // fitted to the song
    // An index outside the list, on either side, gives an empty range instead of failing.
    EXPECT_EQ (model.getSectionRange (3), std::make_pair (0.0f, 0.0f));
    EXPECT_EQ (model.getSectionRange (-1), std::make_pair (0.0f, 0.0f));

    // The sub list is empty: no index, and the next start is the audio length.
    EXPECT_EQ (model.getSubSectionIndexAt (5.0), -1);
    EXPECT_FLOAT_EQ (model.getNextSubSectionStart (5.0), 180.5f);
}

TEST_F (SectionsFixture, NumBarsFollowsMarkerEditsAndTheBarGrid)
{
    bars = barsEveryTwoSeconds (100);
    model.setSectionTimings (makeList (IDs::SectionTimings, { { 0, 8 }, { 8, 20 } }), nullptr);
    // Counts the whole list once. The edits below recount their marker without another call.
    model.updateNumBars (model.getSectionTimings());
    auto first = model.getSectionTimings().getChild (0);
    EXPECT_EQ ((int) first[IDs::numBars], 4);

    first.setProperty (IDs::endTime, 10.0, nullptr);
    EXPECT_EQ ((int) first[IDs::numBars], 5);
    first.setProperty (IDs::endTime, 8.9, nullptr);
    EXPECT_EQ ((int) first[IDs::numBars], 4);
    first.setProperty (IDs::endTime, 9.0, nullptr); // halfway: the later bar line wins
    EXPECT_EQ ((int) first[IDs::numBars], 5);

    model.setSubSectionTimings (makeList (IDs::SubSectionTimings, { { 0, 4 }, { 4, 9 } }), nullptr);
    auto sub = model.getSubSectionTimings().getChild (1);
    sub.setProperty (IDs::endTime, 12.0, nullptr);
    // Bar counts belong to the main list only; an edited sub section gets none.
    EXPECT_FALSE (sub.hasProperty (IDs::numBars));

    // A new bar grid recounts the main sections unless the call asks to be ignored.
    bars = std::make_shared<BeatTimings> (BeatTimings { { 0.0f, 0, 1, 0 }, { 4.0f, 1, 1, 0 }, { 8.0f, 2, 1, 0 }, { 12.0f, 3, 1, 0 } });
    // With the second argument true the old count of 5 stays, although the grid has changed.
    model.barTimingsChanged (bars, true, false);
    EXPECT_EQ ((int) first[IDs::numBars], 5);
    model.barTimingsChanged (bars, false, false);
    // On the new grid the end at 9.0 is nearest to the line at 8 s, number 2, and the start is on
    // number 0.
    EXPECT_EQ ((int) first[IDs::numBars], 2);
}

TEST_F (SectionsFixture, WithoutBarsMarkerEditsNotifyNobody)
{
    Recorder rec;
    model.setSectionTimings (makeList (IDs::SectionTimings, { { 0, 10 } }), nullptr);
    model.addListener (&rec);
    // With no bar grid an edit is neither counted in bars nor announced.
    model.getSectionTimings().getChild (0).setProperty (IDs::markerText, "B", nullptr);
    EXPECT_EQ (rec.markerChanges, 0);
    EXPECT_FALSE (model.getSectionTimings().getChild (0).hasProperty (IDs::numBars));

    // From here on the same kind of edit is announced, which shows that the missing grid was what
    // kept it quiet.
    bars = barsEveryTwoSeconds (10);
    model.getSectionTimings().getChild (0).setProperty (IDs::markerText, "C", nullptr);
    model.getSectionTimings().getChild (0).setProperty (IDs::endTime, 12.0, nullptr); // end alone: no notice
    EXPECT_EQ (rec.markerChanges, 1);
    model.removeListener (&rec);
}

TEST_F (SectionsFixture, InstallingAndClearingFitsListsToTheSong)
{
    model.setSectionTimings (makeList (IDs::SectionTimings, { { 3, 50 }, { 50, 100 } }), nullptr);
    // The first start is pulled from 3 to 0 and the last end pushed from 100 to 180, so the list
    // covers the song without a gap at either side.
    EXPECT_EQ ((double) model.getSectionTimings().getChild (0)[IDs::startTime], 0.0);
    EXPECT_EQ ((double) model.getSectionTimings().getChild (1)[IDs::endTime], 180.0);

    // A song length of zero would leave a section with no extent, so the list ends at 1 second
    // instead.
    songLength = 0.0;
    model.setSubSectionTimings (makeList (IDs::SubSectionTimings, { { 3, 50 } }), nullptr);
    EXPECT_EQ ((double) model.getSubSectionTimings().getChild (0)[IDs::endTime], 1.0);

    songLength = 240.0;
    // Clearing does not leave the main list empty: one section "A" over the whole song takes its
    // place.
    model.clearSections (true, nullptr);
    const auto& list = model.getSectionTimings();
    ASSERT_EQ (list.getNumChildren(), 1);
    EXPECT_EQ (list.getChild (0)[IDs::markerText].toString(), "A");
    EXPECT_EQ ((double) list.getChild (0)[IDs::endTime], 240.0);
    // One main and one sub list under "Sections", the main one first.
    EXPECT_EQ (sections.getChild (0), list);
    EXPECT_EQ (sections.getChildWithName (IDs::SubSectionTimings), model.getSubSectionTimings());
    EXPECT_EQ (sections.getNumChildren(), 2);
}

TEST_F (SectionsFixture, UndoingAReplacementBringsTheOldListBack)
{
    juce::UndoManager undo;
    // Installed without an undo manager, so this list is the state that the single undo step below
    // returns to.
    model.setSectionTimings (makeList (IDs::SectionTimings, { { 0, 10 }, { 10, 20 } }, { "Verse", "Chorus" }), nullptr);
    undo.beginNewTransaction();
    model.setSectionTimings (makeList (IDs::SectionTimings, { { 0, 20 } }, { "Solo" }), &undo);
    EXPECT_EQ (model.getSectionTimings().getChild (0)[IDs::markerText].toString(), "Solo");

    undo.undo();
    // The model has to follow the tree here: a handle kept from before the undo would still show
    // the one "Solo" section.
    EXPECT_EQ (model.getSectionTimings().getNumChildren(), 2);
    EXPECT_EQ (model.getSectionTimings().getChild (1)[IDs::markerText].toString(), "Chorus");
    EXPECT_EQ (model.getSectionTimings().getParent(), sections);
}

TEST_F (SectionsFixture, AutoExpandOffForgetsTheFoldState)
{
    // Written straight into the tree, as a fold state stored with the song would be.
    sections.setProperty (IDs::RestoreCollapsed, 3, nullptr);
    model.setAutoExpand (true);
    EXPECT_EQ (model.getRestoreCollapsed(), 3);
    model.setAutoExpand (false);
    EXPECT_FALSE (model.getAutoExpand());
    // Switching the setting on keeps the stored 3; switching it off resets it to -1.
    EXPECT_EQ (model.getRestoreCollapsed(), -1);
}

TEST_F (SectionsFixture, AnOlderSongGainsThreeLevelsOnActivation)
{
    juce::ValueTree song (IDs::Sections);
    // The song has a section list but no hierarchy, which is the case that makes the model create
    // levels.
    song.appendChild (makeList (IDs::SectionTimings, { { 0, 30 }, { 30, 60 } }, { "Intro", "Verse" }), nullptr);
    Recorder rec;
    model.addListener (&rec);
    model.LoadFromSong (song, nullptr);

    const auto h = song.getChildWithName (IDs::Hierarchy);
    ASSERT_EQ (h.getNumChildren(), 3);
    // All three levels start as copies of the same list, so switching between them shows the same
    // sections until one is edited.
    for (const auto& level : h)
    {
        EXPECT_EQ (level[IDs::Times].toString(), "0,30");
        EXPECT_EQ (level[IDs::Labels].toString(), "Intro|Verse");
        EXPECT_EQ ((int) level[IDs::Id], 3);
    }
    EXPECT_EQ (model.getMainIndex(), 0);
    // Main and sub point at different levels from the start, so editing one list does not change
    // the other.
    EXPECT_EQ (model.getSubIndex(), 1);
    ASSERT_EQ (model.getSubSectionTimings().getNumChildren(), 2);
    EXPECT_EQ (model.getSubSectionTimings().getChild (1)[IDs::markerText].toString(), "Verse");
    // The stored end of 60 is stretched to the song length.
    EXPECT_EQ ((double) model.getSectionTimings().getChild (1)[IDs::endTime], 180.0);
    EXPECT_EQ (rec.calls.back(), "sub");
    // Only the last three notices are compared, so earlier ones don't matter. The hierarchy has to
    // be announced before the lists that are built from it.
    EXPECT_EQ (std::vector<std::string> (rec.calls.end() - 3, rec.calls.end()),
               (std::vector<std::string> { "hierarchy", "sections", "sub" }));
    model.removeListener (&rec);
}

TEST_F (SectionsFixture, ASharedLevelLoadsAsOneTree)
{
    juce::ValueTree song (IDs::Sections);
    song.setProperty (IDs::MainIndex, 2, nullptr);
    // Main and sub both name level 2, which has to win over the separate sub list stored in the
    // song.
    song.setProperty (IDs::SubIndex, 2, nullptr);
    song.appendChild (makeHierarchy ({ 2, 3, 4 }), nullptr);
    song.appendChild (makeList (IDs::SubSectionTimings, { { 0, 5 } }), nullptr);
    model.LoadFromSong (song, nullptr);
    // Checked first because two invalid trees would also compare equal in the next line.
    EXPECT_TRUE (model.getSectionTimings().isValid());
    // Compares identity, not contents: an edit through either handle has to show in both.
    EXPECT_EQ (model.getSectionTimings(), model.getSubSectionTimings());
    EXPECT_EQ (song.getChildWithName (IDs::Hierarchy).getNumChildren(), 3); // levels left alone
}

TEST_F (SectionsFixture, DefaultLevelsFollowTheLabelCounts)
{
    // The expected values are positions in the hierarchy, not ids. For 2 to 8 the main default is
    // position 2, "Id" 4, and the sub default position 4, "Id" 6. With {2, 3, 6, 8} they are
    // position 1, "Id" 3, and position 2, "Id" 6. With one or two levels both stop at the last
    // position.
    struct Case { std::initializer_list<int> ids; int main; int sub; };
    const Case cases[] = {
        { { 2, 3, 4, 5, 6, 7, 8 }, 2, 4 },
        { { 2, 3, 5, 7 }, 2, 3 },
        { { 2, 3, 6, 8 }, 1, 2 },
        { { 4, 6, 9 }, 1, 2 },
        { { 2, 3 }, 1, 1 },
        { { 4 }, 0, 0 },  // a lone level with four labels cannot point past itself
    };
    for (const auto& c : cases)
    {
        // A new song per case, without stored indices, so nothing chosen in the case before can
        // carry over.
        juce::ValueTree song (IDs::Sections);
        song.appendChild (makeHierarchy (c.ids), nullptr);
        model.LoadFromSong (song, nullptr);
        SCOPED_TRACE (::testing::PrintToString (std::vector<int> (c.ids)));
        EXPECT_EQ (model.getDefaultMainLevel(), c.main);
        EXPECT_EQ (model.getDefaultSubLevel(), c.sub);
    }
}

TEST_F (SectionsFixture, InstallingAHierarchyPrunesFineLevels)
{
    juce::ValueTree h (IDs::Hierarchy);
    const int ids[] = { 2, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13 }; // main 3 ("Id" 5), sub 5 ("Id" 7)
    for (int i = 0; i < 12; ++i)
    {
        auto level = makeLevel (ids[i]);
        // Records the original position, because "Id" can't tell the levels apart: 2 occurs twice.
        level.setProperty ("tag", i, nullptr);
        h.appendChild (level, nullptr);
    }
    // A leftover index that would point into the old levels. Installing a new hierarchy has to
    // reset it to -1, meaning that no level is chosen.
    sections.setProperty (IDs::MainIndex, 4, nullptr);
    model.setHierarchy (h, nullptr);
    EXPECT_EQ (model.getMainIndex(), -1);
    EXPECT_EQ (model.getSubIndex(), -1);
    std::vector<int> kept;
    for (const auto& level : model.getHierarchy())
        kept.push_back (level["tag"]);
    // Positions 0 to 6 stay, which is up to one past the sub default of 5. Of the five finer
    // levels after them only position 10 is kept.
    EXPECT_EQ (kept, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 10 }));
    // The tree passed in becomes the model's own and is pruned in place; it also goes in front of
    // the section lists.
    EXPECT_EQ (sections.getChild (0), h);
}

TEST_F (SectionsFixture, BuildingALevelMakesMarkersAndRejectsMismatchedCounts)
{
    auto h = makeHierarchy ({});
    h.appendChild (makeLevel (2, "0,12.5,30", "A|B|A"), nullptr);
    h.appendChild (makeLevel (3, "0,12.5,30", "A|B|A"), nullptr);
    // Only this level carries colours, one per section, which decides below whether the neighbours
    // are asked to snap and colour.
    h.getChild (1).setProperty (IDs::Colors, "ff0000ff,ff00ff00,0", nullptr);
    // From here on the levels can't be read: two times for one label, then no sections at all,
    // then a time that is not a number.
    h.appendChild (makeLevel (4, "0,12.5", "A"), nullptr);
    h.appendChild (makeLevel (4, "", ""), nullptr);
    h.appendChild (makeLevel (4, "0,abc", "A|B"), nullptr);
    model.setHierarchy (h, nullptr);

    juce::ValueTree target (IDs::SectionTimings);
    // A stray marker in the target shows that building clears it first: three markers are
    // expected, not four.
    target.appendChild (juce::ValueTree (IDs::Marker), nullptr);
    ASSERT_TRUE (model.buildSectionsFromHierarchy (-5, target)); // negative gives level 0
    ASSERT_EQ (target.getNumChildren(), 3);
    EXPECT_EQ ((double) target.getChild (1)[IDs::startTime], 12.5);
    // A level stores starts only. Each end is the start of the next section, 30 here, and the last
    // section ends with the song at 180.
    EXPECT_EQ ((double) target.getChild (1)[IDs::endTime], 30.0);
    EXPECT_EQ ((double) target.getChild (2)[IDs::endTime], 180.0);
    EXPECT_EQ (target.getChild (2)[IDs::markerText].toString(), "A");
    EXPECT_EQ (target.getChild (0)[IDs::markerColor].toString(), "ff112233");
    EXPECT_EQ (snapCalls, 1);

    ASSERT_TRUE (model.buildSectionsFromHierarchy (1, target));
    EXPECT_EQ (target.getChild (1)[IDs::markerColor].toString(), "ff00ff00");
    // Stored colour text is copied as it stands, even the short "0".
    EXPECT_EQ (target.getChild (2)[IDs::markerColor].toString(), "0");
    EXPECT_EQ (snapCalls, 1); // stored colours: no snapping or recolouring
    EXPECT_EQ (colourCalls, 1);

    for (int bad : { 2, 3, 4 })
    {
        EXPECT_FALSE (model.buildSectionsFromHierarchy (bad, target)) << bad;
        // After a failure the target is empty, so the caller can't mistake the previous level's
        // sections for the requested one.
        EXPECT_EQ (target.getNumChildren(), 0);
    }
    EXPECT_FALSE (model.buildSectionsFromHierarchy (99, target)); // clamped to the last, unreadable level
}

TEST_F (SectionsFixture, SwitchingLevelsKeepsEveryLevelsEdits)
{
    auto h = makeHierarchy ({});
    h.appendChild (makeLevel (2, "0,60", "A|B"), nullptr);
    h.appendChild (makeLevel (4, "0,30,60", "A|B|C"), nullptr);
    h.appendChild (makeLevel (6, "0,15,30,45", "A|B|C|D"), nullptr);
    model.setHierarchy (h, nullptr);
    // Main takes the middle level with three sections and sub the last with four, so the counts
    // below tell which level a list came from.
    model.setMainLevel (1, nullptr);
    model.setSubLevel (2, nullptr);
    ASSERT_EQ (model.getSectionTimings().getNumChildren(), 3);

    // The user renames a section with a "|" and moves one on a long song.
    auto edited = model.getSectionTimings();
    // The separator inside a label is the hard case: unescaped, it would split one label in two,
    // and the level would no longer match its three times.
    edited.getChild (1).setProperty (IDs::markerText, "Verse | 2", nullptr);
    edited.getChild (2).setProperty (IDs::startTime, 1234.567, nullptr);
    // The backslash is the escape character itself and has to survive the same round trip.
    edited.getChild (0).setProperty (IDs::markerText, "back\\slash", nullptr);

    // Leaving a level is the moment its markers are written back into the level's text.
    model.setMainLevel (0, nullptr);
    EXPECT_EQ (model.getSectionTimings().getNumChildren(), 2);
    // Coming back builds the list anew from that text, so the edits seen below have really been
    // stored.
    model.setMainLevel (1, nullptr);

    const auto& back = model.getSectionTimings();
    ASSERT_EQ (back.getNumChildren(), 3);
    EXPECT_EQ (back.getChild (1)[IDs::markerText].toString(), "Verse | 2");
    EXPECT_EQ (back.getChild (0)[IDs::markerText].toString(), "back\\slash");
    // Stored start times keep six significant digits, as the section jobs write them.
    EXPECT_EQ (model.getHierarchy().getChild (1)[IDs::Times].toString(), "0,30,1234.57");
    EXPECT_NEAR ((double) back.getChild (2)[IDs::startTime], 1234.57, 1e-3);
    EXPECT_EQ (back.getChild (1)[IDs::markerColor].toString(), "ff112233");

    // The sub level was never touched and keeps its own list.
    EXPECT_EQ (model.getSubSectionTimings().getNumChildren(), 4);
}

TEST_F (SectionsFixture, SharingOneLevelAndMovingAwayAgain)
{
    auto h = makeHierarchy ({});
    h.appendChild (makeLevel (2, "0,60", "A|B"), nullptr);
    h.appendChild (makeLevel (4, "0,30,60", "A|B|C"), nullptr);
    model.setHierarchy (h, nullptr);
    model.setMainLevel (0, nullptr);
    model.setSubLevel (1, nullptr);

    // Choosing the level that main already uses joins the two lists into one tree instead of
    // building a second copy.
    model.setSubLevel (0, nullptr);
    EXPECT_EQ (model.getSubSectionTimings(), model.getSectionTimings());
    EXPECT_EQ (model.getSubIndex(), 0);

    model.getSectionTimings().getChild (1).setProperty (IDs::markerText, "Shared edit", nullptr);
    // Moving sub away has to leave the shared tree with main, still attached to the song, and give
    // sub a tree of its own.
    model.setSubLevel (1, nullptr);
    EXPECT_NE (model.getSubSectionTimings(), model.getSectionTimings());
    EXPECT_EQ (model.getSectionTimings().getParent(), sections);
    EXPECT_EQ (model.getSubSectionTimings().getNumChildren(), 3);

    // The main list moves on; the shared edit stays in level 0.
    model.setMainLevel (1, nullptr);
    // Now main has joined the level that sub was using, the same sharing from the other side.
    EXPECT_EQ (model.getSectionTimings(), model.getSubSectionTimings());
    model.setMainLevel (0, nullptr);
    // The edit was made while both lists shared level 0, and it was stored when main left that
    // level.
    EXPECT_EQ (model.getSectionTimings().getChild (1)[IDs::markerText].toString(), "Shared edit");
}

TEST_F (SectionsFixture, UndoingANewHierarchyBringsTheOldLevelsBack)
{
    juce::UndoManager undo;
    auto old = makeHierarchy ({ 2, 4 });
    // Done without an undo manager, so the undo step below covers only the replacement.
    model.setHierarchy (old, nullptr);
    undo.beginNewTransaction();
    model.setHierarchy (makeHierarchy ({ 3, 5, 7 }), &undo);
    EXPECT_EQ (model.getHierarchy().getNumChildren(), 3);

    undo.undo();
    // The very same tree has to return, not a copy with equal contents.
    EXPECT_EQ (model.getHierarchy(), old);
    EXPECT_EQ (sections.getChildWithName (IDs::Hierarchy), old);
    // Level edits now go into the levels the song keeps.
    model.storeHierarchyLevel (2, makeList (IDs::SectionTimings, { { 0, 5 } }));
    // Position 2 is one past the two old levels, so storing there appends a third. The count would
    // stay 2 if the model still wrote into the replaced tree.
    EXPECT_EQ (old.getNumChildren(), 3);
}

TEST (SectionLabels, EscapedJoinAndSplitRoundTrip)
{
    // Covers an empty label, the separator, the escape character, both in a row, and a backslash
    // at the very end, where no character follows it.
    const juce::StringArray labels { "A", "", "x|y", "a\\b", "\\|", "end\\" };
    const auto text = SectionsDataModel::joinLabels (labels);
    EXPECT_EQ (SectionsDataModel::splitLabels (text), labels);
    // Two separators side by side stand for an empty label, which must be kept so that labels stay
    // in step with their times.
    EXPECT_EQ (SectionsDataModel::splitLabels ("A|B||C"), juce::StringArray ({ "A", "B", "", "C" }));
    // Text written by the segmentation job has no escapes and reads as before.
    EXPECT_EQ (SectionsDataModel::splitLabels ("0|1|0").size(), 3);
}

TEST (SectionsWithBars, FollowsTheBarsModel)
{
    TimeSignatureDataModel signatures;
    BeatsDataModel bars { signatures };
    juce::ValueTree sections (IDs::Sections);
    // The bars model is passed in and must outlive this one, hence the order of the declarations.
    TestSectionsModel model (sections, &bars);
    model.neighbours.length = 20.0;
    model.setSectionTimings (makeList (IDs::SectionTimings, { { 0, 8 }, { 8, 20 } }), nullptr);

    auto list = std::make_shared<BeatTimings>();
    for (int i = 0; i < 12; ++i)
        list->push_back ({ 2.0f * (float) i, i, 1, i * 88200 });
    // Replacing the grid is enough to fill in the counts; the test never asks for them itself.
    bars.replaceBarTimings (list, false, nullptr, true);
    EXPECT_EQ ((int) model.getSectionTimings().getChild (0)[IDs::numBars], 4);
    EXPECT_EQ ((int) model.getSectionTimings().getChild (1)[IDs::numBars], 6);
}

// Section starts go onto the nearest bar lines; starts that meet on one make
// one section, and no section is left spanning no bar.
TEST (SectionsWithBars, SnappedStartsMergeAndNoSectionSpansNoBar)
{
    TimeSignatureDataModel signatures;
    BeatsDataModel bars { signatures };
    bars.replaceBarTimings (barsEveryTwoSeconds (11), false, nullptr, false);   // 0, 2, ... 20 s

    // The expected result is written as one text, start, end and label per section, so a wrong
    // merge is readable in the failure message.
    struct Case
    {
        const char* what;
        std::vector<std::pair<double, double>> spans;
        std::vector<const char*> texts;
        juce::String expected;
    };
    // 4.7 goes to 4 and 11.2 to 12. With 5.7 and 6.2 both starts land on 6, and the later label C
    // stays while B is dropped. In the same way 0.9 lands on 0, where A replaces "Intro". At the
    // end it is the other way round: 19.16 lands on 20, the end of the list, so C spans nothing
    // and B takes over its time.
    const Case cases[] = {
        { "starts on their nearest bar lines", { { 0, 4.7 }, { 4.7, 11.2 }, { 11.2, 20 } }, { "A", "B", "C" },
          "0-4 A, 4-12 B, 12-20 C" },
        { "two starts on one bar line are one section", { { 0, 5.7 }, { 5.7, 6.2 }, { 6.2, 20 } }, { "A", "B", "C" },
          "0-6 A, 6-20 C" },
        { "a start before the one before is merged", { { 0, 8.1 }, { 8.1, 7.9 }, { 7.9, 20 } }, { "A", "B", "C" },
          "0-8 A, 8-20 C" },
        { "a last section short of a bar goes into the one before", { { 0, 10 }, { 10, 19.16 }, { 19.16, 20 } },
          { "A", "B", "C" }, "0-10 A, 10-20 B" },
        { "a first section short of a bar goes into the next", { { 0, 0.9 }, { 0.9, 12 }, { 12, 20 } },
          { "Intro", "A", "B" }, "0-12 A, 12-20 B" },
        { "a single section stays", { { 0, 20 } }, { "A" }, "0-20 A" },
    };
    for (const auto& c : cases)
    {
        juce::ValueTree list (IDs::SectionTimings);
        for (size_t i = 0; i < c.spans.size(); ++i)
        {
            juce::ValueTree m (IDs::Marker);
            m.setProperty (IDs::startTime, c.spans[i].first, nullptr);
            m.setProperty (IDs::endTime, c.spans[i].second, nullptr);
            m.setProperty (IDs::markerText, c.texts[i], nullptr);
            list.appendChild (m, nullptr);
        }
        // A deep copy, needed because the snapping changes the list in place.
        const auto original = list.createCopy();
        juce::UndoManager undo;
        // All moves and removals go through one undo manager without a new transaction between
        // them, so a single undo has to revert them together.
        SectionsDataModel::snapStartsToBars (list, bars, &undo);
        juce::StringArray got;
        for (const auto& m : list)
            got.add (juce::String ((double) m[IDs::startTime]) + "-" + juce::String ((double) m[IDs::endTime]) + " "
                     + m[IDs::markerText].toString());
        EXPECT_EQ (got.joinIntoString (", "), c.expected) << c.what;
        // One step back to the sections as they were.
        undo.undo();
        // Compares properties and children; the equality operator would only ask whether both
        // handles refer to the same tree.
        EXPECT_TRUE (list.isEquivalentTo (original)) << c.what;
    }
}
